# The libraries of the desktop build, all Debian packages (scripts/setup.sh): the window system
# (SDL2, and X11 for the few things SDL does not do), OpenGL's entry points (libepoxy), fonts (FreeType,
# fontconfig), image decoders (libpng, libjpeg-turbo), and the header-only Highway, GLM, Boost, stb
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
# Highway is used for its headers only: its vector ops and its compilation of a file once per
# processor target. The target is chosen by gfx/simd_target.h, so nothing links its library.
pkg_check_modules(HWY REQUIRED libhwy)
add_library(hwy_headers INTERFACE)
target_include_directories(hwy_headers SYSTEM INTERFACE ${HWY_INCLUDE_DIRS})
find_package(glm REQUIRED)
find_package(Boost REQUIRED)
find_package(Threads REQUIRED)
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
