// The framework's error reporter: maps a status to an exit code and a message, writes one line
// to stderr and, when asked, shows a message box through the platform's (platform.h).
// Does not store the exit code; the caller (the main loop) keeps it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include "framework/platform.h"
#include "image/status.h"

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
// "wangtiles: <message, line breaks as spaces>[ <note>] (status 0x80040903)". A `message` given
// stands in place of the status's own and is written whole.
std::string ErrorLogLine(gfx::Status status, const char* note = nullptr, const char* message = nullptr);

// Widest line a message box is given, in characters: longer lines are broken at the last space
// before the limit (a longer word is broken inside), so a box never runs wider than a small screen.
inline constexpr std::size_t kMaxBoxLineLength = 60;

// `text` with every line longer than `columns` characters (UTF-8 code points) broken into lines
// of at most `columns`; the breaks replace spaces, so no character but those spaces is lost.
std::string BreakLongLines(std::string_view text, std::size_t columns = kMaxBoxLineLength);

// Shows a box: the platform's ShowMessageBox (over the window or not, as the caller knows), or a
// test's recorder.
using ShowMessageBoxFn = std::function<void(MessageBoxIcon icon, const char* caption, const char* text)>;

struct ReportOptions {
  bool showMessageBox = false;    // false when "noerrormsgboxes" was given
  const char* caption = nullptr;  // null or empty: kDefaultReportCaption; else the window title
  ShowMessageBoxFn showBox;       // empty: no box can be shown
  std::FILE* log = nullptr;            // null: stderr
  const char* note = nullptr;          // what follows, after the message (a line of its own in the box)
  const char* message = nullptr;       // null or empty: the status's own message; else this one
};

// Reports a status: writes ErrorLogLine() to the log, shows a box (error icon; warning icon for
// the reference-rasterizer warning; the message with BreakLongLines) when asked and the status has
// a message, and returns
// ExitCodeForStatus(). A status without a message never shows a box. The warning returns 0: the
// caller should not let it overwrite an exit code that an earlier failure set.
int ReportError(gfx::Status status, const ReportOptions& options);

}  // namespace fw
