// Tests of the error reporter: each status's exit code and message, the stderr line, and
// when a message box is shown with which icon and caption (the box call is recorded, not shown).
// Relies on GoogleTest; needs no display.
#include "framework/error_report.h"

#include <gtest/gtest.h>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The words of `text` that begin with a capital but do not begin a sentence or a line.
std::vector<std::string> CapitalisedWordsInsideSentences(const std::string& text) {
  std::vector<std::string> words;
  bool sentenceStart = true;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '\n') {
      sentenceStart = true;
      ++i;
      continue;
    }
    std::size_t end = text.find_first_of(" \n", i);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i, end - i);
    if (!sentenceStart && std::isupper(static_cast<unsigned char>(word[0]))) {
      words.push_back(word.substr(0, word.find_first_of(".,;:")));
    }
    sentenceStart = word.back() == '.';
    i = end;
  }
  return words;
}

// Each framework status has its exit code and a message of its own, told apart by its words (the
// whole texts of two are pinned by the log line below); any other status exits 1 without one.
TEST(ErrorReport, MapsStatusesToExitCodesAndMessages) {
  struct Row {
    gfx::Status status;
    int exitCode;
    const char* words;  // what the message must say; nullptr: no message
  };
  const Row rows[] = {
      {gfx::kErrNoVideo, 2, "initialize the video system"},
      {gfx::kErrNoCompatibleDevice, 3, "any compatible graphics devices"},
      {gfx::kErrMediaNotFound, 4, "find required media"},
      {gfx::kErrNonZeroRefCount, 5, "non-zero reference count"},
      {gfx::kErrCreatingDevice, 6, "creating the graphics device"},
      {gfx::kErrResettingDevice, 7, "resetting the graphics device"},
      {gfx::kErrCreatingDeviceObjects, 8, "creating graphics device objects"},
      {gfx::kErrResettingDeviceObjects, 9, "resetting graphics device objects"},
      {gfx::kErrIncorrectVersion, 10, "Incorrect version"},
      {gfx::kWarnSwitchedToRef, 0, "Switching to the reference rasterizer"},
      {gfx::kErrFail, 1, nullptr},
      {gfx::kErrFileNotFound, 1, nullptr},
      {gfx::kErrInvalidData, 1, nullptr},
      {gfx::StatusFromBits(0x8004090A), 1, nullptr},  // beside the framework's own
      {gfx::StatusFromBits(0x80041002), 1, nullptr},
  };
  std::vector<std::string> messages;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.status);
    EXPECT_EQ(fw::ExitCodeForStatus(row.status), row.exitCode);
    const char* message = fw::MessageForStatus(row.status);
    if (row.words == nullptr) {
      EXPECT_EQ(message, nullptr);
      continue;
    }
    ASSERT_NE(message, nullptr);
    const std::string text = message;
    EXPECT_NE(text.find(row.words), std::string::npos) << text;
    EXPECT_EQ(text.back(), '.') << text;
    // The only name a message gives inside a sentence is the graphics interface this program uses.
    for (const std::string& name : CapitalisedWordsInsideSentences(text)) EXPECT_EQ(name, "OpenGL") << text;
    for (const std::string& other : messages) EXPECT_NE(text, other);
    messages.push_back(text);
  }
  // The warning's three lines, as the box shows them.
  EXPECT_STREQ(fw::MessageForStatus(gfx::kWarnSwitchedToRef),
               "Switching to the reference rasterizer,\na software device that implements the entire\ngraphics "
               "feature set, but runs very slowly.");
}

// Line breaks inside a message become spaces here: "rasterizer,\na software" is logged as
// "rasterizer, a software". A status without a message still gets a line, with "unexpected error"
// in the message's place.
TEST(ErrorReport, LogLineIsOneLineWithTheStatusInHex) {
  EXPECT_EQ(fw::ErrorLogLine(gfx::kWarnSwitchedToRef),
            "wangtiles: Switching to the reference rasterizer, a software device that implements "
            "the entire graphics feature set, but runs very slowly. (status 0x80041001)");
  EXPECT_EQ(fw::ErrorLogLine(gfx::kErrMediaNotFound),
            "wangtiles: Could not find required media. Ensure that the program's media files "
            "are correctly installed. (status 0x80040903)");
  EXPECT_EQ(fw::ErrorLogLine(gfx::kErrInvalidArg),
            "wangtiles: unexpected error (status 0x80070057)");
}

// What the reporter asked the message box to show.
struct BoxCall {
  fw::MessageBoxIcon icon;
  // The strings are copies, so a test can read them after ReportError has returned, whatever
  // buffer they were passed in.
  std::string title;
  std::string message;
};
// Global because RecordBox is a plain function with no argument to carry a test's own state. It
// outlives each test, so SetUp has to empty it.
std::vector<BoxCall> g_boxCalls;

void RecordBox(fw::MessageBoxIcon icon, const char* title, const char* message) {
  g_boxCalls.push_back({icon, title, message});
}

// Gives each test an empty list of box calls and a temporary log of its own, so that exact counts
// and whole-log comparisons hold in whatever order the tests run.
class ReportErrorTest : public testing::Test {
 protected:
  void SetUp() override {
    g_boxCalls.clear();
    // The temporary file is open for both writing and reading, and is removed when TearDown closes
    // it.
    log_ = std::tmpfile();
    ASSERT_NE(log_, nullptr);
  }
  void TearDown() override { std::fclose(log_); }

  // Returns everything logged so far, from the start. The rewind also allows the switch from
  // writing to reading that a stream opened for both needs.
  std::string LogText() {
    std::rewind(log_);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(log_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  // Sends both outputs of ReportError to where the tests can read them: the box to RecordBox and
  // the line to log_. Without a caption it stands for a report made before there is a window.
  fw::ReportOptions Options(bool showBox, const char* caption = nullptr) {
    fw::ReportOptions options;
    options.showMessageBox = showBox;
    options.caption = caption;
    options.showBox = &RecordBox;
    options.log = log_;
    return options;
  }

  std::FILE* log_ = nullptr;
};

TEST_F(ReportErrorTest, ShowsAnErrorBoxWithTheWindowTitleAndLogsOneLine) {
  EXPECT_EQ(fw::ReportError(gfx::kErrMediaNotFound, Options(true, "main")), 4);
  ASSERT_EQ(g_boxCalls.size(), 1u);
  EXPECT_EQ(g_boxCalls[0].icon, fw::MessageBoxIcon::Error);
  EXPECT_EQ(g_boxCalls[0].title, "main");
  // The whole message, its long line broken in two at a space.
  EXPECT_EQ(g_boxCalls[0].message,
            "Could not find required media. Ensure that the program's\nmedia files are correctly installed.");
  EXPECT_EQ(LogText(), fw::ErrorLogLine(gfx::kErrMediaNotFound) + "\n");
}

TEST_F(ReportErrorTest, WarningUsesTheWarningIconAndTheDefaultCaptionBeforeAWindow) {
  EXPECT_EQ(fw::ReportError(gfx::kWarnSwitchedToRef, Options(true)), 0);
  // An empty caption has to give the same default title as a null one.
  EXPECT_EQ(fw::ReportError(gfx::kWarnSwitchedToRef, Options(true, "")), 0);
  ASSERT_EQ(g_boxCalls.size(), 2u);
  for (const BoxCall& call : g_boxCalls) {
    EXPECT_EQ(call.icon, fw::MessageBoxIcon::Warning);
    EXPECT_EQ(call.title, "wangtiles");
    EXPECT_NE(call.message.find('\n'), std::string::npos);  // the box keeps the line breaks
  }
}

// The box stays away for two different reasons: the first report has a message but does not ask
// for a box, the second asks for one but its status has no message.
TEST_F(ReportErrorTest, NoBoxWhenNotAskedOrWithoutAMessageButTheExitCodeAndLineStay) {
  EXPECT_EQ(fw::ReportError(gfx::kErrNoCompatibleDevice, Options(false, "main")), 3);
  EXPECT_EQ(fw::ReportError(gfx::kErrFail, Options(true, "main")), 1);
  EXPECT_TRUE(g_boxCalls.empty());
  EXPECT_EQ(LogText(), fw::ErrorLogLine(gfx::kErrNoCompatibleDevice) + "\n" +
                           fw::ErrorLogLine(gfx::kErrFail) + "\n");
}

// A break at a space replaces the space, while a break inside a long word is inserted and removes
// nothing. Existing breaks restart the count. In the accented case the first three letters are 3
// code points but 6 bytes, so counting bytes against the limit of 4 would split them.
TEST(ErrorReport, BreakLongLinesBreaksAtSpacesAndLosesNothing) {
  struct Case {
    const char* text;
    std::size_t columns;
    const char* broken;
  };
  const Case cases[] = {
      {"short enough", 12, "short enough"},
      {"one two three", 7, "one two\nthree"},  // a space right at the limit becomes the break
      {"one two three", 8, "one two\nthree"},
      {"one two three", 6, "one\ntwo\nthree"},
      {"kept\nbreaks stay", 6, "kept\nbreaks\nstay"},
      {"abcdefghij k", 4, "abcd\nefgh\nij k"},  // a word longer than a line is broken inside it
      {"\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9", 4, "\xc3\xa9\xc3\xa9\xc3\xa9\n\xc3\xa9"},  // counts code points, not bytes
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fw::BreakLongLines(c.text, c.columns), c.broken) << c.text << " at " << c.columns;
  }
  // Every message of the table fits the box's line length and keeps all its words.
  for (gfx::Status status : {gfx::kErrNoVideo, gfx::kErrNoCompatibleDevice, gfx::kErrMediaNotFound,
                             gfx::kErrNonZeroRefCount, gfx::kErrCreatingDevice, gfx::kErrResettingDevice,
                             gfx::kErrCreatingDeviceObjects, gfx::kErrResettingDeviceObjects,
                             gfx::kErrIncorrectVersion, gfx::kWarnSwitchedToRef}) {
    const std::string original = fw::MessageForStatus(status);
    std::string broken = fw::BreakLongLines(original);
    std::size_t lineStart = 0;
    // Runs one step past the last character so that the final line, which has no break after it,
    // is measured too.
    for (std::size_t i = 0; i <= broken.size(); ++i) {
      if (i == broken.size() || broken[i] == '\n') {
        EXPECT_LE(i - lineStart, fw::kMaxBoxLineLength) << original;
        lineStart = i + 1;
      }
    }
    // Turns the added breaks back into spaces, leaving the message's own alone. Comparing by index
    // works because each added break stands exactly where a space was; a break inserted inside a
    // word would shift the rest and fail the comparison.
    for (std::size_t i = 0; i < broken.size(); ++i) {
      if (broken[i] == '\n' && original[i] != '\n') broken[i] = ' ';
    }
    EXPECT_EQ(broken, original);
  }
}

TEST_F(ReportErrorTest, ANoteFollowsTheMessageOnTheLineAndOnALineOfItsOwnInTheBox) {
  fw::ReportOptions options = Options(true, "main");
  options.note = "Going back to the reference rasterizer.";
  EXPECT_EQ(fw::ReportError(gfx::kErrCreatingDevice, options), 6);
  ASSERT_EQ(g_boxCalls.size(), 1u);
  EXPECT_EQ(g_boxCalls[0].message, "Failed creating the graphics device.\nGoing back to the reference rasterizer.");
  EXPECT_EQ(LogText(),
            "wangtiles: Failed creating the graphics device. Going back to the reference rasterizer. "
            "(status 0x80040905)\n");
}

// The application's own words for a failure stand in place of the status's message, with its
// exit code; the line keeps a long one whole (a path of thousands of characters), the box cuts it.
TEST_F(ReportErrorTest, AGivenMessageStandsInPlaceOfTheStatussOwn) {
  // The path is 618 characters long and has a space in its file name, which the log line must keep
  // as it is.
  const std::string path = "/tmp/" + std::string(600, 'd') + "/my tiles.bmp";
  const std::string given = "Could not find the tile set " + path + ": No such file or directory.";
  fw::ReportOptions options = Options(true, "main");
  options.message = given.c_str();
  EXPECT_EQ(fw::ReportError(gfx::kErrMediaNotFound, options), 4);
  EXPECT_EQ(LogText(), "wangtiles: " + given + " (status 0x80040903)\n");
  ASSERT_EQ(g_boxCalls.size(), 1u);
  // The cut comes before the line breaking, so the added breaks do not count towards the message
  // limit.
  EXPECT_EQ(g_boxCalls[0].message, fw::BreakLongLines(given.substr(0, fw::kMaxReportMessageLength)));
}

TEST_F(ReportErrorTest, CutsAnOverlongCaption) {
  // The length has to stay above kMaxReportCaptionLength, or nothing would be cut.
  const std::string caption(400, 'c');
  fw::ReportError(gfx::kErrCreatingDevice, Options(true, caption.c_str()));
  ASSERT_EQ(g_boxCalls.size(), 1u);
  EXPECT_EQ(g_boxCalls[0].title, std::string(fw::kMaxReportCaptionLength, 'c'));
}

}  // namespace
