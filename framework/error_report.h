// The framework's error reporter: maps a status to an exit code and a message, writes one line
// to stderr and, when asked, shows a message box. Relies on SDL2 for the box only.
// Does not store the exit code; the caller (the main loop) keeps it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include "gfx/status.h"

struct SDL_Window;

namespace fw {

// Longest message text a report shows; longer texts are cut.
inline constexpr std::size_t kMaxReportMessageLength = 511;
// Longest caption a box shows (the window title's limit); longer captions are cut.
inline constexpr std::size_t kMaxReportCaptionLength = 255;
// Caption of message boxes shown before the window (and its title) exists.
inline constexpr const char* kDefaultReportCaption = "wangtiles";

// The exit code a reported status leaves: 2..10 for the framework's statuses, 0 for the
// reference-rasterizer warning, 1 for any other status.
int ExitCodeForStatus(gfx::Status status);

// The user-facing message for a status (lines separated by '\n'), or nullptr for a status
// the framework has no message for.
const char* MessageForStatus(gfx::Status status);

// The one stderr line for a status, without the trailing newline:
// "wangtiles: <message, line breaks as spaces> (status 0x80040903)".
std::string ErrorLogLine(gfx::Status status);

// Same signature as SDL_ShowSimpleMessageBox, so a test can put its own recorder in its place.
using ShowMessageBoxFn = int (*)(std::uint32_t flags, const char* title, const char* message,
                                 SDL_Window* parent);

struct ReportOptions {
  bool showMessageBox = false;    // false when "noerrormsgboxes" was given
  const char* caption = nullptr;  // null or empty: kDefaultReportCaption; else the window title
  SDL_Window* parent = nullptr;   // may be null
  ShowMessageBoxFn showBox = nullptr;  // null: SDL_ShowSimpleMessageBox
  std::FILE* log = nullptr;            // null: stderr
};

// Reports a status: writes ErrorLogLine() to the log, shows a box (error icon; warning icon for
// the reference-rasterizer warning) when asked and the status has a message, and returns
// ExitCodeForStatus(). A status without a message never shows a box. The warning returns 0: the
// caller should not let it overwrite an exit code that an earlier failure set.
int ReportError(gfx::Status status, const ReportOptions& options);

}  // namespace fw
