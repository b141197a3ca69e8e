# What an installation holds besides the programs (their install rules sit with their targets):
# the tile set, the licence, the man pages, the desktop file, the icons and the AppStream
# metadata; and CPack's Debian package of it all ("cpack -G DEB" in the build folder).
# The installed tree is relocatable: the program also finds its data at <exe>/../share/wangtiles.

install(FILES media/wang.bmp DESTINATION ${CMAKE_INSTALL_DATADIR}/wangtiles)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
# Man pages and the changelog go compressed, as a distribution ships them (gzip -9n: no name or
# time stamp inside, so the same sources give the same bytes).
set(COMPRESSED_DOCS)
foreach(doc docs/man/wangtiles.1 docs/man/tilegen.1 docs/changelog)
  get_filename_component(name ${doc} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/${doc} ${out}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${doc} VERBATIM)
  list(APPEND COMPRESSED_DOCS ${out})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${COMPRESSED_DOCS})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/wangtiles.1.gz ${CMAKE_CURRENT_BINARY_DIR}/compressed/tilegen.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES res/wangtiles.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/wangtiles.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME io.github.wangtiles.wangtiles.metainfo.xml)
foreach(size 16 32 48 64 128 256)
  install(FILES res/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME wangtiles.png)
endforeach()
install(FILES res/wangtiles.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wangtiles)
set(CPACK_PACKAGE_VENDOR "the wangtiles authors")
set(CPACK_PACKAGE_CONTACT "the wangtiles authors <wangtiles@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time texture synthesis with Wang tiles")
set(CPACK_PACKAGE_DESCRIPTION
    "wangtiles draws a plane whose texture a pixel program builds every frame from\na 4 x 4 Wang tile set and a random edge map, seamless across every tile border;\nwith its own CPU reference rasterizer and tilegen, which makes tile sets from\nexample images.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Stripped programs; the debug information stays in the build tree, not in the package.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/wangtiles/wangtiles")
# The shared libraries the programs link come from dpkg-shlibdeps; what they load at run time is
# named here: the font the overlay asks for ("Arial" resolves to Liberation Sans), and an OpenGL
# driver (Mesa's, with llvmpipe where there is no GPU).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libgl1-mesa-dri, libgl1")
include(CPack)
