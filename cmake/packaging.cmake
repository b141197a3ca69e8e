# What an installation holds besides the programs (their install rules sit with their targets):
# the tile set, the licence, the man pages, the desktop file, the icons and the AppStream
# metadata; and CPack's Debian package of it all ("cpack -G DEB" in the build folder).
# The installed tree is relocatable: the program also finds its data at <exe>/../share/wangtiles.

install(FILES media/wang.bmp DESTINATION ${CMAKE_INSTALL_DATADIR}/wangtiles)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES docs/man/wangtiles.1 docs/man/tilegen.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
    "wangtiles draws a plane whose texture a pixel program builds every frame from a 4 x 4 Wang tile\nset and a random edge map, seamless across every tile border; with its own CPU reference\nrasterizer and tilegen, which makes tile sets from example images.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/wangtiles/wangtiles")
# The shared libraries the programs link come from dpkg-shlibdeps; what they load at run time is
# named here: the font the overlay asks for ("Arial" resolves to Liberation Sans), and an OpenGL
# driver (Mesa's, with llvmpipe where there is no GPU).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libgl1-mesa-dri, libgl1")
include(CPack)
