# The libraries for a WebAssembly build with emscripten (scripts/build_web.sh): the C libraries
# scripts/web_deps.sh builds from Debian's sources (FreeType, libpng, libjpeg, zlib), found by
# their pkg-config files under WANGTILES_WEB_DEPS; the header-only ones (Highway, GLM, Boost, stb,
# fast_float) from Debian's desktop headers, each seen through a folder of its own so that no
# glibc header shadows emscripten's libc. SDL, X11, libepoxy and fontconfig are the desktop's.
set(WANGTILES_WEB_DEPS "" CACHE PATH "Prefix of the libraries scripts/web_deps.sh built for WebAssembly")
if(NOT WANGTILES_WEB_DEPS OR NOT EXISTS ${WANGTILES_WEB_DEPS}/lib/pkgconfig/freetype2.pc)
  message(FATAL_ERROR "WANGTILES_WEB_DEPS must name the prefix scripts/web_deps.sh prints (scripts/build_web.sh passes it)")
endif()
# Nothing is installed: the prefix names the folders of the page's own file system, which
# holds the data the desktop finds installed (the tile set under /usr/share/wangtiles).
set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "The page's file system's prefix for its data" FORCE)
# Threads need the page to be cross-origin isolated, which plain static hosts are not: off unless asked.
option(WANGTILES_WEB_THREADS "Build for WebAssembly with threads (-pthread; the page must be cross-origin isolated)" OFF)

list(APPEND CMAKE_FIND_ROOT_PATH ${WANGTILES_WEB_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${WANGTILES_WEB_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
# libpng and FreeType link zlib, which their pkg-config files name only for static linking.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2 zlib)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng16 zlib)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)

# wt_system_headers(<target> <folder under /usr/include>...): an interface target whose include
# folder holds only links to those folders.
function(wt_system_headers target)
  set(root ${PROJECT_BINARY_DIR}/system_headers/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS /usr/include/${folder})
      message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/setup.sh --web")
    endif()
    file(CREATE_LINK /usr/include/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

wt_system_headers(stb_headers stb)
wt_system_headers(fast_float_headers fast_float)
wt_system_headers(highway hwy)  # one target (WASM): dispatch needs no library
wt_system_headers(boost_headers boost)
wt_system_headers(glm_headers glm)
add_library(glm::glm ALIAS glm_headers)
add_library(Boost::headers ALIAS boost_headers)

# WebAssembly SIMD for Highway's span code: its static target becomes WASM (128-bit vectors).
add_compile_options(-msimd128)
if(WANGTILES_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)

# What the page carries in its own file system: the font (Liberation Sans, regular and bold: the
# overlay's text is bold) at the path Debian's fonts-liberation2 gives it, which is also where the
# tests under node find it; and the default tile set where the media search finds an installed one.
set(WANGTILES_BUNDLED_FONT_DIR /usr/share/fonts/truetype/liberation2)
set(WANGTILES_FONT_FILES LiberationSans-Regular.ttf LiberationSans-Bold.ttf)
