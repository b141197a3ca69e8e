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

std::string UsageText(const char* summary, const char* appOptions, const char* controls, const char* dataDir) {
  auto text = [](const char* part) { return std::string(part ? part : ""); };
  const std::string dataDefault = dataDir ? dataDir : WANGTILES_INSTALLED_DATA_DIR;
  return "Usage: wangtiles [options]\n" + text(summary) +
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
         + text(appOptions) +
         "  -h, --help                          show this help and quit\n"
         "  --version                           show the version and quit\n"
         "\n" + text(controls) +
         "\n"
         "Environment:\n"
         "  WANGTILES_DATA_DIR  folder searched for the tile set wang.bmp\n"
         "                      (default " + dataDefault + ")\n"
         "  WANGTILES_DEBUG     when set, ignored words are also traced to stderr as\n"
         "                      \"Unrecognized flag: WORD\"\n";
}

std::string VersionText() {
  // Adjacent literals merge at compile time, so WANGTILES_VERSION has to be a quoted string: "1.2"
  // gives "wangtiles 1.2" as the first line, while a bare 1.2 would not compile.
  return "wangtiles " WANGTILES_VERSION "\n"
         "Copyright (c) 2026 the wangtiles authors\n"
         "License: MIT <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.";
}

}  // namespace fw
