// The help and version texts shown by "--help" and "--version".
// Relies on WANGTILES_VERSION and WANGTILES_INSTALLED_DATA_DIR from the build.
// Does not parse the command line; command_line.cpp does.
#include "framework/usage.h"

#ifndef WANGTILES_VERSION
#error "WANGTILES_VERSION must be defined by the build"
#endif
#ifndef WANGTILES_INSTALLED_DATA_DIR
#error "WANGTILES_INSTALLED_DATA_DIR must be defined by the build"
#endif

namespace fw {

std::string UsageText() {
  return "Usage: wangtiles [options]\n"
         "Real-time Wang tile texture synthesis on the graphics processor.\n"
         "\n"
         "Options (a leading \"-\" or \"/\" is optional, letter case is ignored; a value runs to\n"
         "the end of its word, so a quoted PATH or FILE may hold spaces; a word that names no\n"
         "option, or an option without a usable value, is ignored with a line on stderr):\n"
         "  adapter:N, --adapter=N              use display adapter N\n"
         "  windowed, --windowed                start in a window (wins over fullscreen)\n"
         "  fullscreen, --fullscreen            start full screen, at the desktop resolution\n"
         "                                      unless width and height are given\n"
         "  forcehal, --forcehal                use the hardware (OpenGL) device\n"
         "  forceref, --forceref                use the reference (CPU) device\n"
         "  forcepurehwvp, --forcepurehwvp      ask for pure hardware vertex processing\n"
         "  forcehwvp, --forcehwvp              ask for hardware vertex processing\n"
         "  forceswvp, --forceswvp              ask for software vertex processing\n"
         "  width:N, --width=N                  back-buffer and window width in pixels\n"
         "  height:N, --height=N                back-buffer and window height in pixels\n"
         "  startx:N, --startx=N                left edge of the window on the screen\n"
         "  starty:N, --starty=N                top edge of the window on the screen\n"
         "  constantframetime[:S],              every frame advances time by exactly S seconds\n"
         "    --constantframetime[=S]           (0.0333 when S is not given)\n"
         "  quitafterframe:N, --quitafterframe=N\n"
         "                                      quit after frame N + 1 (0 = never,\n"
         "                                      below 0: after the first frame)\n"
         "  noerrormsgboxes, --noerrormsgboxes  report errors on stderr only, without message boxes\n"
         "  screenshot:PATH, --screenshot=PATH  write the last presented frame to PATH (PNG) on exit\n"
         "  tileset:FILE, --tileset=FILE        show the tile set FILE instead of the wang.bmp found\n"
         "                                      by the search (exit 4 when missing, 8 when unreadable)\n"
         "  example:FILE, --example=FILE        make the tile set from the picture FILE (a photograph)\n"
         "                                      at start-up; wins over tileset:, which is shown when\n"
         "                                      FILE cannot be used (told on stderr; exit code 0)\n"
         "  mode:NAME, --mode=NAME              texture mode: exact (default), filtered, repeat, hex,\n"
         "                                      stochastic\n"
         "  compare:NAME, --compare=NAME        split view: the right part of the plane in mode NAME\n"
         "  -h, --help                          show this help and quit\n"
         "  --version                           show the version and quit\n"
         "\n"
         "Keys:\n"
         "  Esc          quit\n"
         "  Pause        stop or restart the clock\n"
         "  F1           show or hide the help\n"
         "  F2           show or hide the device settings\n"
         "  F3           switch between the hardware and the reference device\n"
         "  F4           next texture mode (exact, filtered, repeat, hex, stochastic)\n"
         "  Shift+F4     next texture mode of the split view's right part\n"
         "  F5           split view on or off (left drag on the divider moves it)\n"
         "  F8           wireframe on or off\n"
         "  Alt+Enter    full screen or windowed\n"
         "  Home         reset the camera\n"
         "\n"
         "Mouse:\n"
         "  left drag    turns the plane\n"
         "  right drag   turns the camera\n"
         "  wheel        zooms\n"
         "  drop a file  an image file dropped on the window becomes the tile set (one that\n"
         "               cannot be loaded is reported on stderr; the tile set stays); a\n"
         "               photograph (its tiles do not match) is made into a tile set while\n"
         "               the frame goes on, the overlay saying \"Making tiles from NAME...\"\n"
         "\n"
         "Environment:\n"
         "  WANGTILES_DATA_DIR  folder searched for the tile set wang.bmp\n"
         "                      (default " WANGTILES_INSTALLED_DATA_DIR ")\n"
         "  WANGTILES_DEBUG     when set, ignored words are also traced to stderr as\n"
         "                      \"Unrecognized flag: WORD\"\n";
}

std::string VersionText() {
  return "wangtiles " WANGTILES_VERSION "\n"
         "Copyright (c) 2026 the wangtiles authors\n"
         "License: MIT <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.";
}

}  // namespace fw
