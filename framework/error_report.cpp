// Status -> exit code and message table, the stderr line, and the message box of an error report.
// The box itself is the caller's (the platform's). Does not decide when to report; the device
// lifecycle and the main loop do.
#include "framework/error_report.h"

#include <cinttypes>

#include "framework/termination.h"

namespace fw {
namespace {

struct StatusEntry {
  gfx::Status status;
  int exitCode;
  const char* message;
};

constexpr StatusEntry kStatusTable[] = {
    {gfx::kErrNoVideo, 2,
     "Could not initialize the video system. You may want to check that a display is available "
     "and that a working OpenGL driver is installed on your system."},
    {gfx::kErrNoCompatibleDevice, 3, "Could not find any compatible graphics devices."},
    {gfx::kErrMediaNotFound, 4,
     "Could not find required media. Ensure that the program's media files are correctly "
     "installed."},
    {gfx::kErrNonZeroRefCount, 5,
     "The graphics device has a non-zero reference count, meaning some objects were not "
     "released."},
    {gfx::kErrCreatingDevice, 6, "Failed creating the graphics device."},
    {gfx::kErrResettingDevice, 7, "Failed resetting the graphics device."},
    {gfx::kErrCreatingDeviceObjects, 8, "Failed creating graphics device objects."},
    {gfx::kErrResettingDeviceObjects, 9, "Failed resetting graphics device objects."},
    {gfx::kErrIncorrectVersion, 10, "Incorrect version of the graphics libraries."},
    {gfx::kWarnSwitchedToRef, 0,
     "Switching to the reference rasterizer,\na software device that implements the entire\n"
     "graphics feature set, but runs very slowly."},
};

const StatusEntry* FindStatus(gfx::Status status) {
  for (const StatusEntry& entry : kStatusTable) {
    if (entry.status == status) return &entry;
  }
  return nullptr;
}

// Copies `text` into `out` (capacity `size`, size >= 1), cut to size - 1 characters.
void CopyCut(char* out, std::size_t size, const char* text) {
  std::snprintf(out, size, "%s", text);
}

}  // namespace

std::string BreakLongLines(std::string_view text, std::size_t columns) {
  if (columns == 0) columns = 1;
  std::string out;
  out.reserve(text.size());
  std::size_t lineLength = 0;                 // code points on the current line
  std::size_t lastSpace = std::string::npos;  // position in `out` of the line's last space
  std::size_t afterSpace = 0;                 // code points after that space
  const auto newLine = [&](std::size_t length) {
    lineLength = length;
    lastSpace = std::string::npos;
  };
  for (const char c : text) {
    if (c == '\n') {
      out += c;
      newLine(0);
      continue;
    }
    const bool startsCodePoint = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (startsCodePoint && lineLength == columns) {  // the line is full
      if (c == ' ') {  // a space right at the limit becomes the break
        out += '\n';
        newLine(0);
        continue;
      }
      if (lastSpace != std::string::npos) {
        out[lastSpace] = '\n';
        newLine(afterSpace);
      } else {  // one word fills the whole line: break inside it
        out += '\n';
        newLine(0);
      }
    }
    out += c;
    if (!startsCodePoint) continue;
    ++lineLength;
    if (c == ' ') {
      lastSpace = out.size() - 1;
      afterSpace = 0;
    } else if (lastSpace != std::string::npos) {
      ++afterSpace;
    }
  }
  return out;
}

int ExitCodeForStatus(gfx::Status status) {
  const StatusEntry* entry = FindStatus(status);
  return entry ? entry->exitCode : 1;
}

const char* MessageForStatus(gfx::Status status) {
  const StatusEntry* entry = FindStatus(status);
  return entry ? entry->message : nullptr;
}

std::string ErrorLogLine(gfx::Status status, const char* note, const char* given) {
  if (given != nullptr && given[0] != '\0') {
    std::string text = given;
    if (note != nullptr && note[0] != '\0') text += std::string(" ") + note;
    for (char& c : text) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    char code[32];
    std::snprintf(code, sizeof code, " (status 0x%08" PRIX32 ")", static_cast<std::uint32_t>(status));
    return "wangtiles: " + text + code;
  }
  const char* message = MessageForStatus(status);
  char text[kMaxReportMessageLength + 1];
  if (note != nullptr && note[0] != '\0') {
    std::snprintf(text, sizeof text, "%s %s", message ? message : "unexpected error", note);
  } else {
    CopyCut(text, sizeof text, message ? message : "unexpected error");
  }
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == '\n' || *c == '\r') *c = ' ';
  }
  char line[sizeof text + 64];
  std::snprintf(line, sizeof line, "wangtiles: %s (status 0x%08" PRIX32 ")", text,
                static_cast<std::uint32_t>(status));
  return line;
}

int ReportError(gfx::Status status, const ReportOptions& options) {
  std::FILE* log = options.log ? options.log : stderr;
  std::fprintf(log, "%s\n", ErrorLogLine(status, options.note, options.message).c_str());
  std::fflush(log);

  const bool given = options.message != nullptr && options.message[0] != '\0';
  const char* message = given ? options.message : MessageForStatus(status);
  if (options.showMessageBox && options.showBox && message != nullptr) {
    char text[kMaxReportMessageLength + 1];
    if (options.note != nullptr && options.note[0] != '\0') {
      std::snprintf(text, sizeof text, "%s\n%s", message, options.note);
    } else {
      CopyCut(text, sizeof text, message);
    }
    char caption[kMaxReportCaptionLength + 1];
    const bool hasCaption = options.caption != nullptr && options.caption[0] != '\0';
    CopyCut(caption, sizeof caption, hasCaption ? options.caption : kDefaultReportCaption);
    const MessageBoxIcon icon = status == gfx::kWarnSwitchedToRef ? MessageBoxIcon::Warning : MessageBoxIcon::Error;
    // A box that cannot be shown (no display) is not an error of its own: the line above stands.
    // A termination signal cannot reach the main loop while the box runs its own loop.
    const ModalScope modal(ExitCodeForStatus(status));
    options.showBox(icon, caption, BreakLongLines(text).c_str());
  }
  return ExitCodeForStatus(status);
}

}  // namespace fw
