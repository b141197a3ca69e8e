# The libraries of the desktop build, all Debian packages (scripts/setup.sh): the window system
# (SDL2, and X11 for the few things SDL does not do), OpenGL's entry points (libepoxy), fonts (FreeType,
# fontconfig), image decoders (libpng, libjpeg-turbo), Highway, and the header-only GLM, Boost, stb
# and fast_float.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# stb's resizer, rectangle packer and noise are used for their headers only: each is compiled in
# one translation unit of ours, so nothing links Debian's libstb.
find_path(STB_INCLUDE_DIR stb/stb_image_resize.h REQUIRED)
# fast_float, header-only, where the standard library cannot read floats (gfx/std_fallbacks.h).
find_path(FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h REQUIRED)
add_library(fast_float_headers INTERFACE)
target_include_directories(fast_float_headers SYSTEM INTERFACE ${FAST_FLOAT_INCLUDE_DIR})
add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE ${STB_INCLUDE_DIR})
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng16)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
# Highway: its vector ops, its compilation of a file once per processor target, and its library's
# choice of the best target the processor runs (HWY_DYNAMIC_DISPATCH). Any version from 1.0.3 on.
pkg_check_modules(HWY REQUIRED IMPORTED_TARGET libhwy>=1.0.3)
add_library(highway INTERFACE)
target_link_libraries(highway INTERFACE PkgConfig::HWY)
include(${CMAKE_CURRENT_LIST_DIR}/highway_targets.cmake)
find_package(glm REQUIRED)
find_package(Boost REQUIRED)
find_package(Threads REQUIRED)
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
