// Tests of the command-line parser: one table of inputs and the options they give, the
// window/device resolvers, the argv form, the debug trace and the help text's option list.
// Relies on GoogleTest only; does not start a window or a device.
#include "framework/command_line.h"

#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include "framework/device_settings.h"
#include "framework/usage.h"
#include "src/app_callbacks.h"

namespace fw {

// Readable failure output: every field by name.
void PrintTo(const CommandLine& c, std::ostream* os) {
  auto opt = [](const auto& v) {
    std::string s = v ? std::to_string(*v) : std::string("-");
    return s;
  };
  *os << "{adapter=" << opt(c.adapter) << " windowed=" << c.windowed
      << " fullscreen=" << c.fullscreen << " hal=" << c.forceHal << " ref=" << c.forceRef
      << " purehwvp=" << c.forcePureHwVp << " hwvp=" << c.forceHwVp << " swvp=" << c.forceSwVp
      << " width=" << c.width << " height=" << c.height << " startx=" << opt(c.startX)
      << " starty=" << opt(c.startY) << " cft=" << opt(c.constantFrameTime)
      << " quit=" << c.quitAfterFrame << " nobox=" << c.noErrorMsgBoxes
      << " shot=" << (c.screenshotPath ? *c.screenshotPath : "-") << " help=" << c.showHelp
      << " version=" << c.showVersion << " unrecognized=[";
  for (const std::string& u : c.unrecognized) *os << '"' << u << "\" ";
  *os << "] hints=[";
  for (const auto& [index, meant] : c.colonHints) *os << index << ':' << '"' << meant << "\" ";
  *os << "]}";
}

}  // namespace fw

namespace {

using fw::CommandLine;
using Edit = std::function<void(CommandLine&)>;

// One row of the table. The expected result is written as an edit of a default CommandLine, so a
// row names just the fields its input changes and the rest are still checked to have kept their
// defaults.
struct Case {
  // A std::string and not a C string, because one row has a NUL in the middle of its input. That
  // row passes its length of 33 explicitly, as the literal would otherwise be cut at the NUL.
  std::string input;
  Edit expect;  // applied to a default CommandLine to give the expected result
};

// Builds the long digit runs and paths of the table, so the length under test stands in the row as
// a number.
std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"", [](CommandLine&) {}},
      {"   \t  ", [](CommandLine&) {}},
      // Prefixes and letter case.
      {"fullscreen", [](CommandLine& c) { c.fullscreen = true; }},
      {"-fullscreen", [](CommandLine& c) { c.fullscreen = true; }},
      {"/fullscreen", [](CommandLine& c) { c.fullscreen = true; }},
      {"-FullScreen", [](CommandLine& c) { c.fullscreen = true; }},
      {"/FULLSCREEN", [](CommandLine& c) { c.fullscreen = true; }},
      // Only one prefix character is skipped.
      {"//fullscreen", [](CommandLine& c) { c.unrecognized = {"//fullscreen"}; }},
      // Every flag.
      {"-windowed -forcehal -forceref -forcepurehwvp -forcehwvp -forceswvp -noerrormsgboxes",
       [](CommandLine& c) {
         c.windowed = c.forceHal = c.forceRef = c.forcePureHwVp = c.forceHwVp = c.forceSwVp =
             c.noErrorMsgBoxes = true;
       }},
      // Values.
      {"-width:800 -height:600",
       [](CommandLine& c) {
         c.width = 800;
         c.height = 600;
       }},
      {"adapter:1 startx:-20 starty:+30 quitafterframe:1",
       [](CommandLine& c) {
         c.adapter = 1;
         c.startX = -20;
         c.startY = 30;
         c.quitAfterFrame = 1;
       }},
      {"-Width:800", [](CommandLine& c) { c.width = 800; }},
      // The integer rule: stops at the first non-digit, no digits give 0, clamps to int.
      {"-width:12abc", [](CommandLine& c) { c.width = 12; }},
      // A value that is no usable number is read as before (no digits give 0, and a size of 0
      // or below is "not given") and recorded, so that the user is told.
      {"-width:abc", [](CommandLine& c) { c.unrecognized = {"-width:abc"}; }},
      {"-width:", [](CommandLine& c) { c.unrecognized = {"-width:"}; }},
      {"-width:-", [](CommandLine& c) { c.unrecognized = {"-width:-"}; }},
      {"-width:+-5", [](CommandLine& c) { c.unrecognized = {"-width:+-5"}; }},
      {"width:0", [](CommandLine& c) { c.unrecognized = {"width:0"}; }},
      {"width:-5", [](CommandLine& c) {
         c.width = -5;
         c.unrecognized = {"width:-5"};
       }},
      {"height:-1", [](CommandLine& c) {
         c.height = -1;
         c.unrecognized = {"height:-1"};
       }},
      {"adapter:x", [](CommandLine& c) {
         c.adapter = 0;
         c.unrecognized = {"adapter:x"};
       }},
      {"adapter:-1", [](CommandLine& c) {
         c.adapter = -1;
         c.unrecognized = {"adapter:-1"};
       }},
      {"startx:abc", [](CommandLine& c) {
         c.startX = 0;
         c.unrecognized = {"startx:abc"};
       }},
      {"quitafterframe:x", [](CommandLine& c) { c.unrecognized = {"quitafterframe:x"}; }},
      {"quitafterframe:0 startx:-0 height:+7", [](CommandLine& c) {
         c.startX = 0;
         c.height = 7;
       }},
      {"-width:800:600", [](CommandLine& c) { c.width = 800; }},
      {"-adapter:-0", [](CommandLine& c) { c.adapter = 0; }},
      {"-startx:2147483647", [](CommandLine& c) { c.startX = INT_MAX; }},
      {"-startx:2147483648", [](CommandLine& c) { c.startX = INT_MAX; }},
      {"-startx:-2147483648", [](CommandLine& c) { c.startX = INT_MIN; }},
      {"-startx:-99999999999999999999999999", [](CommandLine& c) { c.startX = INT_MIN; }},
      {"-quitafterframe:" + Repeat('9', 255), [](CommandLine& c) { c.quitAfterFrame = INT_MAX; }},
      // A value needs its colon; without one the option is ignored and the rest is a new token.
      // The name and its value as two words: still ignored, with the word that was meant.
      {"-width 800",
       [](CommandLine& c) {
         c.unrecognized = {"-width", "800"};
         c.colonHints = {{0, "-width:800"}};
       }},
      {"tileset my.bmp", [](CommandLine& c) {
         c.unrecognized = {"tileset", "my.bmp"};
         c.colonHints = {{0, "tileset:my.bmp"}};
       }},
      // No hint where the next word could not be the value or is an option itself.
      {"width abc height windowed", [](CommandLine& c) {
         c.windowed = true;
         c.unrecognized = {"width", "abc", "height"};
       }},
      {"startx -starty:4", [](CommandLine& c) {
         c.startY = 4;
         c.unrecognized = {"startx"};
       }},
      {"-width800",
       [](CommandLine& c) { c.unrecognized = {"-width", "800"}; }},
      {"adapter", [](CommandLine& c) { c.unrecognized = {"adapter"}; }},
      // Whatever follows a matched name is the next token.
      {"windowedfullscreen",
       [](CommandLine& c) { c.windowed = c.fullscreen = true; }},
      {"-forcehalforceref-noerrormsgboxes",
       [](CommandLine& c) { c.forceHal = c.forceRef = c.noErrorMsgBoxes = true; }},
      {"startxy:5",
       [](CommandLine& c) { c.unrecognized = {"startx", "y:5"}; }},
      {"windowed:1",
       [](CommandLine& c) {
         c.windowed = true;
         c.unrecognized = {":1"};
       }},
      // The optional frame time.
      {"constantframetime", [](CommandLine& c) { c.constantFrameTime = 0.0333f; }},
      {"-constantframetime:0.5", [](CommandLine& c) { c.constantFrameTime = 0.5f; }},
      {"-constantframetime:+1e-3s", [](CommandLine& c) { c.constantFrameTime = 0.001f; }},
      {"-constantframetime:.25", [](CommandLine& c) { c.constantFrameTime = 0.25f; }},
      {"-constantframetime:0", [](CommandLine& c) { c.constantFrameTime = 0.0f; }},
      {"constantframetimewindowed",
       [](CommandLine& c) {
         c.constantFrameTime = 0.0333f;
         c.windowed = true;
       }},
      // Frame times that are no time at all are refused, not used.
      {"-constantframetime:abc",
       [](CommandLine& c) { c.unrecognized = {"-constantframetime:abc"}; }},
      {"-constantframetime:-1",
       [](CommandLine& c) { c.unrecognized = {"-constantframetime:-1"}; }},
      {"-constantframetime:nan",
       [](CommandLine& c) { c.unrecognized = {"-constantframetime:nan"}; }},
      {"-constantframetime:inf",
       [](CommandLine& c) { c.unrecognized = {"-constantframetime:inf"}; }},
      {"-constantframetime:1e999",
       [](CommandLine& c) { c.unrecognized = {"-constantframetime:1e999"}; }},
      // The screenshot path runs to the next separator.
      {"-screenshot:/tmp/shot.bmp", [](CommandLine& c) { c.screenshotPath = "/tmp/shot.bmp"; }},
      {"-screenshot:/tmp/my shot.bmp",
       [](CommandLine& c) {
         c.screenshotPath = "/tmp/my";
         c.unrecognized = {"shot.bmp"};
       }},
      {"-screenshot:", [](CommandLine& c) { c.unrecognized = {"-screenshot:"}; }},
      {"example:/tmp/rock.png --tileset=/tmp/a.bmp",
       [](CommandLine& c) {
         c.appWords = {{"example", "/tmp/rock.png"}, {"tileset", "/tmp/a.bmp"}};
       }},
      {"-example:", [](CommandLine& c) { c.unrecognized = {"-example:"}; }},
      // A value is taken whole, whatever its length (a path up to the system's limit and beyond:
      // a name too long to open is the loader's error to tell, never a silent default).
      {"-screenshot:" + Repeat('a', 4096) + " -windowed",
       [](CommandLine& c) {
         c.windowed = true;
         c.screenshotPath = Repeat('a', 4096);
       }},
      {"--tileset=" + Repeat('b', 5000), [](CommandLine& c) { c.appWords = {{"tileset", Repeat('b', 5000)}}; }},
      {"--tileset " + Repeat('c', 4000), [](CommandLine& c) { c.appWords = {{"tileset", Repeat('c', 4000)}}; }},
      {"-width:7" + Repeat('0', 255), [](CommandLine& c) { c.width = INT_MAX; }},
      // Unknown tokens are skipped to their end and kept for the trace.
      {"hello -x /y - -windowed",
       [](CommandLine& c) {
         c.windowed = true;
         c.unrecognized = {"hello", "-x", "/y", "-"};
       }},
      {"-windowedx", [](CommandLine& c) {
         c.windowed = true;
         c.unrecognized = {"x"};
       }},
      // Every character of code 32 or less separates, NUL included; bytes above 127 do not.
      {std::string("\x01-windowed\x1f\n-fullscreen\0-forceref", 33),
       [](CommandLine& c) { c.windowed = c.fullscreen = c.forceRef = true; }},
      {"\xA0windowed \xC3\xA9", [](CommandLine& c) { c.unrecognized = {"\xA0windowed", "\xC3\xA9"}; }},
      // GNU-style aliases.
      {"--width=800 --height=600 --fullscreen --screenshot=/tmp/a.bmp",
       [](CommandLine& c) {
         c.width = 800;
         c.height = 600;
         c.fullscreen = true;
         c.screenshotPath = "/tmp/a.bmp";
       }},
      {"--adapter=2 --startx=-1 --starty=7 --quitafterframe=3 --noerrormsgboxes --forceref",
       [](CommandLine& c) {
         c.adapter = 2;
         c.startX = -1;
         c.startY = 7;
         c.quitAfterFrame = 3;
         c.noErrorMsgBoxes = c.forceRef = true;
       }},
      {"--constantframetime", [](CommandLine& c) { c.constantFrameTime = 0.0333f; }},
      {"--constantframetime=0.01", [](CommandLine& c) { c.constantFrameTime = 0.01f; }},
      {"--WIDTH=5", [](CommandLine& c) { c.width = 5; }},
      {"--width=", [](CommandLine& c) { c.unrecognized = {"--width="}; }},
      {"--width abc", [](CommandLine& c) { c.unrecognized = {"--width=abc"}; }},
      {"--width", [](CommandLine& c) { c.unrecognized = {"--width"}; }},
      // "--name value" for the options that need a value; a flag or an optional value never
      // takes the next word.
      {"--width 800 --height\t600", [](CommandLine& c) {
         c.width = 800;
         c.height = 600;
       }},
      {"--startx -5 --screenshot /tmp/a.png --quitafterframe 2", [](CommandLine& c) {
         c.startX = -5;
         c.screenshotPath = "/tmp/a.png";
         c.quitAfterFrame = 2;
       }},
      {"--width   ", [](CommandLine& c) { c.unrecognized = {"--width"}; }},
      {"--windowed 800", [](CommandLine& c) {
         c.windowed = true;
         c.unrecognized = {"800"};
       }},
      {"--constantframetime 0.5", [](CommandLine& c) {
         c.constantFrameTime = 0.0333f;
         c.unrecognized = {"0.5"};
       }},
      {"--width:800", [](CommandLine& c) { c.unrecognized = {"--width:800"}; }},
      {"--windowed=1", [](CommandLine& c) { c.unrecognized = {"--windowed=1"}; }},
      {"--windowedfullscreen", [](CommandLine& c) { c.unrecognized = {"--windowedfullscreen"}; }},
      {"--win", [](CommandLine& c) { c.unrecognized = {"--win"}; }},
      {"--", [](CommandLine& c) { c.unrecognized = {"--"}; }},
      // Help and version.
      {"--help", [](CommandLine& c) { c.showHelp = true; }},
      {"-h", [](CommandLine& c) { c.showHelp = true; }},
      {"--version", [](CommandLine& c) { c.showVersion = true; }},
      {"windowed--help", [](CommandLine& c) {
         c.windowed = true;
         c.showHelp = true;
       }},
      {"--help=1 -hx -help", [](CommandLine& c) {
         c.unrecognized = {"--help=1", "-hx", "-help"};
       }},
  };
  return cases;
}

// The application's options, as it hands them to the framework.
const std::vector<std::string_view> kAppOptions = WangtilesAppDesc().options;

TEST(CommandLine, ParsesEveryCaseOfTheTable) {
  for (const Case& row : Cases()) {
    // A fresh default for each row, so the edit of one row cannot leak into the next.
    CommandLine expected;
    row.expect(expected);
    // Comparing whole results also catches a field that was set though the row does not mention
    // it. The input is printed because all rows share this one line.
    EXPECT_EQ(fw::ParseCommandLine(row.input, kAppOptions), expected) << "input: \"" << row.input << '"';
  }
}

TEST(CommandLine, ResolvesConflictingFlags) {
  // An empty optional means the user stated no preference, which differs from an explicit false:
  // "fullscreen" gives false, the empty input gives nothing.
  struct Row {
    std::string input;
    std::optional<bool> windowed;
    std::optional<gfx::DeviceType> type;
    std::optional<std::uint32_t> vp;
  };
  // The winner depends on rank and not on the order typed: windowed beats fullscreen, forceref
  // beats forcehal, and forcepurehwvp beats forcehwvp, which beats forceswvp. The pure choice
  // carries the hardware bit along with its own.
  const Row rows[] = {
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"fullscreen", false, std::nullopt, std::nullopt},
      {"fullscreen windowed", true, std::nullopt, std::nullopt},
      {"windowed fullscreen", true, std::nullopt, std::nullopt},
      {"forcehal", std::nullopt, gfx::DeviceType::Hardware, std::nullopt},
      {"forcehal forceref", std::nullopt, gfx::DeviceType::Reference, std::nullopt},
      {"forceswvp", std::nullopt, std::nullopt, fw::kCreateSoftwareVertexProcessing},
      {"forceswvp forcehwvp", std::nullopt, std::nullopt, fw::kCreateHardwareVertexProcessing},
      {"forcehwvp forcepurehwvp forceswvp", std::nullopt, std::nullopt,
       fw::kCreateHardwareVertexProcessing | fw::kCreatePureDevice},
  };
  for (const Row& row : rows) {
    const CommandLine c = fw::ParseCommandLine(row.input);
    EXPECT_EQ(c.ResolvedWindowed(), row.windowed) << row.input;
    EXPECT_EQ(c.ResolvedDeviceType(), row.type) << row.input;
    EXPECT_EQ(c.ResolvedVertexProcessing(), row.vp) << row.input;
  }
}

// Each argument is one word as the shell split it: a value holding spaces is taken whole.
TEST(CommandLine, ArgvFormTakesEachArgumentAsOneWord) {
  // Writable arrays, because argv is an array of char* and a string literal does not convert to
  // that in C++.
  char program[] = "wangtiles";
  char a1[] = "-width:800";
  char a2[] = "--fullscreen";
  // An empty argument leaves no trace in the result: it is neither an option nor an unrecognized
  // word.
  char a3[] = "";
  char a4[] = "/tmp/with space";
  char a5[] = "tileset:/tmp/my tiles.bmp";
  // The value comes from the next argument, taken whole with its space, so this gives the path
  // "shot one.png".
  char a6[] = "--screenshot";
  char a7[] = "shot one.png";
  char a8[] = "example:a b.jpg";
  // Flags run together are still taken apart inside one argument, which sets both windowed and
  // forceRef.
  char a9[] = "windowedforceref";
  // Ten entries, the program's name and nine arguments, then the closing null that argc does not
  // count.
  char* argv[] = {program, a1, a2, a3, a4, a5, a6, a7, a8, a9, nullptr};
  CommandLine expected;
  expected.width = 800;
  expected.fullscreen = true;
  expected.windowed = true;
  expected.forceRef = true;
  expected.screenshotPath = "shot one.png";
  expected.appWords = {{"tileset", "/tmp/my tiles.bmp"}, {"example", "a b.jpg"}};
  expected.unrecognized = {"/tmp/with space"};
  // The program's name is skipped: "wangtiles" does not turn up among the unrecognized words.
  EXPECT_EQ(fw::ParseCommandLine(10, argv, kAppOptions), expected);
  EXPECT_EQ(fw::ParseCommandLine(1, argv), CommandLine{});
  // An empty argument list with a null argv is accepted and gives the defaults.
  EXPECT_EQ(fw::ParseCommandLine(0, nullptr), CommandLine{});
}

TEST(CommandLine, TracesUnrecognizedFlagsOnlyWhenDebugIsSet) {
  const CommandLine c = fw::ParseCommandLine("hello -windowed /x");
  // Cleared first, so the result does not depend on the environment the tests are started from.
  unsetenv("WANGTILES_DEBUG");
  testing::internal::CaptureStderr();
  fw::TraceUnrecognizedFlags(c);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // The last argument asks setenv to replace a value that is already there.
  setenv("WANGTILES_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  fw::TraceUnrecognizedFlags(c);
  // The trace gives the words as typed, "/x" with its slash, in the order they came.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unrecognized flag: hello\nUnrecognized flag: /x\n");
  // The environment belongs to the whole process, so the variable is removed again before other
  // tests run.
  unsetenv("WANGTILES_DEBUG");
}

// Every ignored word is told to the user, one line each, whatever the debug setting.
TEST(CommandLine, WarnsOfEveryIgnoredWord) {
  const CommandLine c = fw::ParseCommandLine("--bogus -w 800 /x width -constantframetime:abc - windowed");
  EXPECT_EQ(fw::IgnoredWordWarnings(c), (std::vector<std::string>{
                                            "wangtiles: ignoring unknown option 'bogus' (see --help)",
                                            "wangtiles: ignoring unknown option 'w' (see --help)",
                                            "wangtiles: ignoring unknown option '800' (see --help)",
                                            "wangtiles: ignoring unknown option 'x' (see --help)",
                                            "wangtiles: ignoring option 'width' without a usable value (see --help)",
                                            "wangtiles: ignoring option '-constantframetime:abc' without a usable "
                                            "value (see --help)",
                                            "wangtiles: ignoring unknown option '-' (see --help)",
                                        }));
  // Numbers that cannot be used, a position read as 0, and a colon left out.
  EXPECT_EQ(fw::IgnoredWordWarnings(fw::ParseCommandLine("width:abc height:0 --adapter=-2 startx:? --starty x width 800")),
            (std::vector<std::string>{
                "wangtiles: ignoring option 'width:abc' without a usable value (see --help)",
                "wangtiles: ignoring option 'height:0' without a usable value (see --help)",
                "wangtiles: ignoring option '--adapter=-2' without a usable value (see --help)",
                "wangtiles: option 'startx:?' has no number; taking 0 (see --help)",
                "wangtiles: option '--starty=x' has no number; taking 0 (see --help)",
                "wangtiles: ignoring option 'width' without a usable value; did you mean width:800? (see --help)",
                "wangtiles: ignoring unknown option '800' (see --help)",
            }));
  unsetenv("WANGTILES_DEBUG");
  testing::internal::CaptureStderr();
  fw::WarnAboutIgnoredWords(fw::ParseCommandLine("--bogus --windowed"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "wangtiles: ignoring unknown option 'bogus' (see --help)\n");
  EXPECT_TRUE(fw::IgnoredWordWarnings(fw::ParseCommandLine("windowed width:800 --height 600")).empty());
}

TEST(CommandLine, HelpTextNamesEveryOptionInBothForms) {
  const fw::AppDesc app = WangtilesAppDesc();
  const std::string usage = fw::UsageText(app.summary, app.optionsHelp, app.controlsHelp);
  // Names that are complete without a value. constantframetime is among them because its value is
  // optional.
  const char* const flags[] = {"windowed", "fullscreen", "forcehal", "forceref",
                               "forcepurehwvp", "forcehwvp", "forceswvp", "noerrormsgboxes",
                               "constantframetime"};
  // Names that need a value. Some, such as tileset and example, belong to the application, so the
  // loop over this list passes its options to the parser.
  const char* const valued[] = {"adapter", "width", "height", "startx", "starty",
                                "quitafterframe", "screenshot", "tileset", "example", "mode"};
  for (const char* name : flags) {
    EXPECT_TRUE(fw::ParseCommandLine(std::string("--") + name).unrecognized.empty()) << name;
    // The two leading spaces tie the match to the plain form; without them the text "--windowed"
    // would satisfy this check as well.
    EXPECT_NE(usage.find(std::string("  ") + name), std::string::npos) << name;
    EXPECT_NE(usage.find(std::string("--") + name), std::string::npos) << name;
  }
  for (const char* name : valued) {
    // The value 1 will do for all of these names, as a number, a path or a plain word, since the
    // check is just that the option is recognised.
    EXPECT_TRUE(fw::ParseCommandLine(std::string("--") + name + "=1", kAppOptions).unrecognized.empty())
        << name;
    EXPECT_NE(usage.find(std::string(name) + ":"), std::string::npos) << name;
    EXPECT_NE(usage.find(std::string("--") + name + "="), std::string::npos) << name;
  }
  for (const char* text : {"--help", "-h", "--version", "WANGTILES_DATA_DIR", "Esc", "Pause",
                           "F1", "F2", "F3", "F8", "Alt+Enter", "Home", "wheel"}) {
    EXPECT_NE(usage.find(text), std::string::npos) << text;
  }
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // text begins with the program's name.
  EXPECT_EQ(fw::VersionText().rfind("wangtiles ", 0), 0u);
  // The leading newline requires the notice to start a line of its own.
  EXPECT_NE(fw::VersionText().find("\nCopyright (c) "), std::string::npos);
  EXPECT_NE(fw::VersionText().find("\nLicense: MIT"), std::string::npos);
}

}  // namespace
