// The program's command line: options that choose the adapter, window mode, device type,
// vertex processing, window size and place, a fixed frame time, a frame limit and error reporting.
// Parsing only; applying the options to the window and device is the caller's job.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "gfx/device_caps.h"

namespace fw {

// Frame time that "constantframetime" uses when no value is given, in seconds.
inline constexpr float kDefaultConstantFrameTime = 0.0333f;

// A word given for one of the application's own options: the option's name as the application
// spells it, and its value (never empty).
struct AppWord {
  std::string name;
  std::string value;
  friend bool operator==(const AppWord&, const AppWord&) = default;
};

struct CommandLine {
  std::optional<int> adapter;           // "adapter:N"
  bool windowed = false;                // raw flags; see ResolvedWindowed()
  bool fullscreen = false;
  bool forceHal = false;                // raw flags; see ResolvedDeviceType()
  bool forceRef = false;
  bool forcePureHwVp = false;           // raw flags; see ResolvedVertexProcessing()
  bool forceHwVp = false;
  bool forceSwVp = false;
  int width = 0;                        // 0 = not given (negative values are kept as typed)
  int height = 0;
  std::optional<int> startX;
  std::optional<int> startY;
  std::optional<float> constantFrameTime;  // seconds per frame, finite and >= 0
  int quitAfterFrame = 0;               // 0 = never; below 0: after the first frame
  bool noErrorMsgBoxes = false;
  std::optional<std::string> screenshotPath;  // never empty when present
  std::vector<AppWord> appWords;              // the application's options, in the order given
  bool showHelp = false;                // "--help" or "-h"
  bool showVersion = false;             // "--version"
  // Tokens that named no option, and options given without a value they need or with a value
  // they cannot take (told to the user, see IgnoredWordWarnings). A value of any length is taken
  // whole.
  std::vector<std::string> unrecognized;
  // For a word of `unrecognized` that is an option's name alone, followed by a word that could
  // have been its value ("width 800"): its index there and what was likely meant ("width:800").
  std::vector<std::pair<std::size_t, std::string>> colonHints;

  // Window mode asked for: true = windowed, false = full screen, empty = not asked.
  // "windowed" wins when both flags are given.
  std::optional<bool> ResolvedWindowed() const;
  // Device type asked for: "forceref" wins over "forcehal"; empty = not asked.
  std::optional<gfx::DeviceType> ResolvedDeviceType() const;
  // Behaviour flags asked for (the kCreate* values of device_settings.h): pure hardware (0x50)
  // before hardware (0x40) before software (0x20); empty = not asked.
  std::optional<std::uint32_t> ResolvedVertexProcessing() const;

  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Parses the text after the program name. `appOptions` are the application's own options, each
// taking a text value as "screenshot" does, tried after the framework's. Tokens are split at every character of code 32 or
// less; a token may start with one "-" or "/"; option names match the start of a token, ignoring
// letter case, and whatever follows a matched name is read as the next token. Options with a
// value take it after ":" ("width:800"); "--name" and "--name=value" are accepted for every option,
// and "--name value" for those that need a value.
CommandLine ParseCommandLine(std::string_view textAfterProgramName, std::span<const std::string_view> appOptions = {});

// Same rules over argv[1..argc-1], each argument one word as the shell split them: a value runs to
// the end of its argument, so "tileset:/tmp/with space.bmp" given in quotes names that file.
CommandLine ParseCommandLine(int argc, char** argv, std::span<const std::string_view> appOptions = {});

// One line for each word of `unrecognized`, as the user is told of it: "wangtiles: ignoring
// unknown option 'bogus' (see --help)" for a word that names no option (shown without its
// leading "--", "-" or "/"), "wangtiles: ignoring option 'width' without a usable value (see
// --help)" for an option whose value is missing or unusable, with "; did you mean width:800?"
// before the parenthesis where a colon was likely left out.
std::vector<std::string> IgnoredWordWarnings(const CommandLine& commandLine,
                                             std::span<const std::string_view> appOptions = {});

// Writes those lines to stderr; the run goes on as before.
void WarnAboutIgnoredWords(const CommandLine& commandLine, std::span<const std::string_view> appOptions = {});

// Writes "Unrecognized flag: <text>" to stderr for each unrecognized token, only when the
// environment variable WANGTILES_DEBUG is set (to anything). Never shown to the user otherwise.
void TraceUnrecognizedFlags(const CommandLine& commandLine);

}  // namespace fw
