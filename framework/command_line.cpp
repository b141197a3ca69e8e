// Command-line parsing: a table of option names tried in order against each token, values read
// after ":" (or "=" in the "--name=value" form). Relies on nothing but the standard library.
// Does not apply any option; the window, device and main loop read the result.
#include "framework/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include "framework/device_settings.h"
#include "gfx/std_fallbacks.h"

namespace fw {
namespace {

enum class ValueKind : std::uint8_t { None, Integer, OptionalFloat, Text };

enum class OptionId : std::uint8_t {
  Adapter, Windowed, Fullscreen, ForceHal, ForceRef, ForcePureHwVp, ForceHwVp, ForceSwVp,
  Width, Height, StartX, StartY, ConstantFrameTime, QuitAfterFrame, NoErrorMsgBoxes, Screenshot,
  Application,  // one of the application's options, by its name
};

struct OptionEntry {
  std::string_view name;
  ValueKind kind;
  OptionId id;
};

// Tried in this order; the first name that the token starts with wins.
constexpr OptionEntry kOptions[] = {
    {"adapter", ValueKind::Integer, OptionId::Adapter},
    {"windowed", ValueKind::None, OptionId::Windowed},
    {"fullscreen", ValueKind::None, OptionId::Fullscreen},
    {"forcehal", ValueKind::None, OptionId::ForceHal},
    {"forceref", ValueKind::None, OptionId::ForceRef},
    {"forcepurehwvp", ValueKind::None, OptionId::ForcePureHwVp},
    {"forcehwvp", ValueKind::None, OptionId::ForceHwVp},
    {"forceswvp", ValueKind::None, OptionId::ForceSwVp},
    {"width", ValueKind::Integer, OptionId::Width},
    {"height", ValueKind::Integer, OptionId::Height},
    {"startx", ValueKind::Integer, OptionId::StartX},
    {"starty", ValueKind::Integer, OptionId::StartY},
    {"constantframetime", ValueKind::OptionalFloat, OptionId::ConstantFrameTime},
    {"quitafterframe", ValueKind::Integer, OptionId::QuitAfterFrame},
    {"noerrormsgboxes", ValueKind::None, OptionId::NoErrorMsgBoxes},
    {"screenshot", ValueKind::Text, OptionId::Screenshot},
};

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view name) {
  return text.size() == name.size() && StartsWithIgnoringCase(text, name);
}

// Decimal with an optional sign, stopping at the first non-digit; no digits give 0.
// Values beyond the int range are clamped to it.
int ParseInteger(std::string_view value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    negative = value[i] == '-';
    ++i;
  }
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                   : static_cast<long long>(std::numeric_limits<int>::max());
  long long magnitude = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - '0');
    if (magnitude > limit) magnitude = limit;
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// Whether ParseInteger finds a number in `value` at all (a digit after the optional sign).
bool HasDigits(std::string_view value) {
  if (!value.empty() && (value[0] == '+' || value[0] == '-')) value.remove_prefix(1);
  return !value.empty() && value[0] >= '0' && value[0] <= '9';
}

// A decimal floating-point number with an optional sign, read up to the first character that
// cannot continue it. Only finite values >= 0 make sense as a frame time; others give nothing.
std::optional<float> ParseFrameTime(std::string_view value) {
  std::size_t i = 0;
  if (i < value.size() && value[i] == '+') ++i;
  float parsed = 0.0f;
  const char* first = value.data() + i;
  const char* last = value.data() + value.size();
  const auto [end, error] = gfx::FromChars(first, last, parsed);
  if (error != std::errc() || end == first) return std::nullopt;
  if (!std::isfinite(parsed) || parsed < 0.0f) return std::nullopt;
  return parsed == 0.0f ? 0.0f : parsed;  // no negative zero
}

// Applies one matched option. `value` is nullopt when no ":" or "=" followed the name.
// Returns false when the option cannot take what was given, so the caller records the token and
// the user is told. An integer is still read by the usual rule then (no digits give 0), so that a
// size of 0 or below stays "not given" and a position without digits is 0, as before.
bool ApplyOption(const OptionEntry& option, std::optional<std::string_view> value,
                 CommandLine& out) {
  switch (option.kind) {
    case ValueKind::None:
      if (value) return false;
      break;
    case ValueKind::Integer:
    case ValueKind::Text:
      if (!value) return false;  // an option that needs a value but has none is ignored
      break;
    case ValueKind::OptionalFloat:
      break;
  }
  switch (option.id) {
    case OptionId::Adapter:
      out.adapter = ParseInteger(*value);
      if (!HasDigits(*value) || *out.adapter < 0) return false;
      break;
    case OptionId::Windowed: out.windowed = true; break;
    case OptionId::Fullscreen: out.fullscreen = true; break;
    case OptionId::ForceHal: out.forceHal = true; break;
    case OptionId::ForceRef: out.forceRef = true; break;
    case OptionId::ForcePureHwVp: out.forcePureHwVp = true; break;
    case OptionId::ForceHwVp: out.forceHwVp = true; break;
    case OptionId::ForceSwVp: out.forceSwVp = true; break;
    case OptionId::Width:
      out.width = ParseInteger(*value);
      if (out.width <= 0) return false;  // no digits, 0 or below: not given
      break;
    case OptionId::Height:
      out.height = ParseInteger(*value);
      if (out.height <= 0) return false;
      break;
    case OptionId::StartX:
      out.startX = ParseInteger(*value);
      if (!HasDigits(*value)) return false;
      break;
    case OptionId::StartY:
      out.startY = ParseInteger(*value);
      if (!HasDigits(*value)) return false;
      break;
    case OptionId::ConstantFrameTime: {
      if (!value) {
        out.constantFrameTime = kDefaultConstantFrameTime;
        break;
      }
      const std::optional<float> seconds = ParseFrameTime(*value);
      if (!seconds) return false;
      out.constantFrameTime = seconds;
      break;
    }
    case OptionId::QuitAfterFrame:
      out.quitAfterFrame = ParseInteger(*value);
      if (!HasDigits(*value)) return false;  // 0: never
      break;
    case OptionId::NoErrorMsgBoxes: out.noErrorMsgBoxes = true; break;
    case OptionId::Screenshot:
      if (value->empty()) return false;
      out.screenshotPath = std::string(*value);
      break;
    case OptionId::Application:
      if (value->empty()) return false;
      out.appWords.push_back({std::string(option.name), std::string(*value)});
      break;
  }
  return true;
}

// The framework's options, then the application's (names in lower case, as the table's).
std::vector<OptionEntry> OptionTable(std::span<const std::string_view> appOptions) {
  std::vector<OptionEntry> table(std::begin(kOptions), std::end(kOptions));
  for (std::string_view name : appOptions) table.push_back({name, ValueKind::Text, OptionId::Application});
  return table;
}

const OptionEntry* FindOptionByName(const std::vector<OptionEntry>& table, std::string_view name) {
  for (const OptionEntry& option : table) {
    if (EqualsIgnoringCase(name, option.name)) return &option;
  }
  return nullptr;
}

const OptionEntry* FindOptionByPrefix(const std::vector<OptionEntry>& table, std::string_view token) {
  for (const OptionEntry& option : table) {
    if (StartsWithIgnoringCase(token, option.name)) return &option;
  }
  return nullptr;
}

// Reads the words of a command line, each one token: an option's value runs to the end of its
// word (so a value may hold spaces when the shell passed it as one word), and what follows a
// flag's name inside a word is read as the next token.
class Parser {
 public:
  Parser(const std::vector<std::string_view>& words, std::span<const std::string_view> appOptions, CommandLine& out)
      : words_(words), table_(OptionTable(appOptions)), out_(out) {}

  void Run() {
    for (next_ = 0; next_ < words_.size();) {
      std::string_view rest = words_[next_++];
      while (true) {
        while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
        if (rest.empty()) break;
        rest = ParseToken(rest);
      }
    }
  }

 private:
  // Applies the token at the start of `token`; returns what is left of its word.
  std::string_view ParseToken(std::string_view token) {
    if (token.starts_with("-h") && (token.size() == 2 || IsSeparator(token[2]))) {
      out_.showHelp = true;
      return token.substr(2);
    }
    if (token.starts_with("--")) {
      ParseLongOption(token);
      return {};
    }
    const std::size_t nameStart = (token[0] == '-' || token[0] == '/') ? 1 : 0;
    const OptionEntry* option = FindOptionByPrefix(table_, token.substr(nameStart));
    if (!option) {
      out_.unrecognized.emplace_back(token);
      return {};
    }
    std::size_t pos = nameStart + option->name.size();
    if (option->kind != ValueKind::None && pos < token.size() && token[pos] == ':') {
      if (!ApplyOption(*option, token.substr(pos + 1), out_)) out_.unrecognized.emplace_back(token);
      return {};
    }
    // Without a value (always for a flag), whatever follows the name is the next token.
    if (!ApplyOption(*option, std::nullopt, out_)) {
      out_.unrecognized.emplace_back(token.substr(0, pos));
      // "width 800": the name alone, and the next word would have been its value.
      if (pos == token.size() && next_ < words_.size() && CouldBeValue(*option, words_[next_])) {
        out_.colonHints.push_back({out_.unrecognized.size() - 1, std::string(token) + ":" + std::string(words_[next_])});
      }
    }
    return token.substr(pos);
  }

  // "--name" or "--name=value": the whole name must match, ignoring letter case.
  void ParseLongOption(std::string_view word) {
    const std::size_t nameEnd = std::min(word.find('='), word.size());
    const std::string_view name = word.substr(2, nameEnd - 2);
    const bool hasValue = nameEnd < word.size();
    if (!hasValue && EqualsIgnoringCase(name, "help")) {
      out_.showHelp = true;
      return;
    }
    if (!hasValue && EqualsIgnoringCase(name, "version")) {
      out_.showVersion = true;
      return;
    }
    const OptionEntry* option = FindOptionByName(table_, name);
    std::optional<std::string_view> value;
    if (hasValue) value = word.substr(nameEnd + 1);
    // "--name value": an option that needs a value takes the next word, as GNU programs do.
    bool valueIsNextWord = false;
    if (option && !hasValue && (option->kind == ValueKind::Integer || option->kind == ValueKind::Text)) {
      while (next_ < words_.size() && IsBlank(words_[next_])) ++next_;
      if (next_ < words_.size()) {
        value = words_[next_++];
        valueIsNextWord = true;
      }
    }
    // An unusable value word goes with its option.
    if (!option || !ApplyOption(*option, value, out_)) {
      out_.unrecognized.emplace_back(valueIsNextWord ? std::string(word) + "=" + std::string(*value) : std::string(word));
    }
  }

  // Whether `word` reads as a value of `option` and names no option itself.
  bool CouldBeValue(const OptionEntry& option, std::string_view word) const {
    if (word.empty() || IsSeparator(word.front()) || NamesAnOption(word)) return false;
    if (option.kind != ValueKind::Integer) return true;
    std::size_t digits = (word[0] == '+' || word[0] == '-') ? 1 : 0;
    if (digits == word.size()) return false;
    for (; digits < word.size(); ++digits) {
      if (word[digits] < '0' || word[digits] > '9') return false;
    }
    return true;
  }

  bool NamesAnOption(std::string_view word) const {
    if (word.starts_with("--")) return true;
    if (word[0] == '-' || word[0] == '/') word.remove_prefix(1);
    return FindOptionByPrefix(table_, word) != nullptr;
  }

  static bool IsBlank(std::string_view word) { return std::all_of(word.begin(), word.end(), IsSeparator); }

  const std::vector<std::string_view>& words_;
  const std::vector<OptionEntry> table_;
  CommandLine& out_;
  std::size_t next_ = 0;  // the word after the one being read
};

}  // namespace

std::optional<bool> CommandLine::ResolvedWindowed() const {
  if (windowed) return true;
  if (fullscreen) return false;
  return std::nullopt;
}

std::optional<gfx::DeviceType> CommandLine::ResolvedDeviceType() const {
  if (forceRef) return gfx::DeviceType::Reference;
  if (forceHal) return gfx::DeviceType::Hardware;
  return std::nullopt;
}

std::optional<std::uint32_t> CommandLine::ResolvedVertexProcessing() const {
  if (forcePureHwVp) return kCreateHardwareVertexProcessing | kCreatePureDevice;
  if (forceHwVp) return kCreateHardwareVertexProcessing;
  if (forceSwVp) return kCreateSoftwareVertexProcessing;
  return std::nullopt;
}

CommandLine ParseCommandLine(std::string_view textAfterProgramName, std::span<const std::string_view> appOptions) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < textAfterProgramName.size()) {
    while (pos < textAfterProgramName.size() && IsSeparator(textAfterProgramName[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < textAfterProgramName.size() && !IsSeparator(textAfterProgramName[pos])) ++pos;
    if (pos > start) words.push_back(textAfterProgramName.substr(start, pos - start));
  }
  CommandLine result;
  Parser(words, appOptions, result).Run();
  return result;
}

CommandLine ParseCommandLine(int argc, char** argv, std::span<const std::string_view> appOptions) {
  std::vector<std::string_view> words;
  if (argv != nullptr) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) words.emplace_back(argv[i]);
  }
  CommandLine result;
  Parser(words, appOptions, result).Run();
  return result;
}

// The option a recorded word names, or null for a word that names none.
const OptionEntry* OptionOfWord(const std::vector<OptionEntry>& table, std::string_view word) {
  if (word.starts_with("--")) {
    const std::size_t nameEnd = word.find_first_of("= ");  // "--name=value" or "--name value"
    const std::string_view name = word.substr(2, nameEnd == std::string_view::npos ? word.npos : nameEnd - 2);
    return FindOptionByName(table, name);
  }
  if (!word.empty() && (word[0] == '-' || word[0] == '/')) word.remove_prefix(1);
  return FindOptionByPrefix(table, word);
}

std::vector<std::string> IgnoredWordWarnings(const CommandLine& commandLine, std::span<const std::string_view> appOptions) {
  const std::vector<OptionEntry> table = OptionTable(appOptions);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < commandLine.unrecognized.size(); ++i) {
    const std::string& word = commandLine.unrecognized[i];
    if (const OptionEntry* option = OptionOfWord(table, word)) {
      if ((option->id == OptionId::StartX || option->id == OptionId::StartY) && word.find_first_of(":= ") != word.npos) {
        // A position without digits is read as 0, and the window is put there.
        lines.push_back("wangtiles: option '" + word + "' has no number; taking 0 (see --help)");
        continue;
      }
      std::string hint;
      for (const auto& [index, meant] : commandLine.colonHints) {
        if (index == i) hint = "; did you mean " + meant + "?";
      }
      lines.push_back("wangtiles: ignoring option '" + word + "' without a usable value" + hint + " (see --help)");
      continue;
    }
    std::string_view shown = word;
    const std::size_t prefix = shown.starts_with("--") ? 2 : (shown.starts_with('-') || shown.starts_with('/')) ? 1 : 0;
    if (shown.size() > prefix) shown.remove_prefix(prefix);
    lines.push_back("wangtiles: ignoring unknown option '" + std::string(shown) + "' (see --help)");
  }
  return lines;
}

void WarnAboutIgnoredWords(const CommandLine& commandLine, std::span<const std::string_view> appOptions) {
  for (const std::string& line : IgnoredWordWarnings(commandLine, appOptions)) std::fprintf(stderr, "%s\n", line.c_str());
}

void TraceUnrecognizedFlags(const CommandLine& commandLine) {
  if (std::getenv("WANGTILES_DEBUG") == nullptr) return;
  for (const std::string& text : commandLine.unrecognized) {
    std::fprintf(stderr, "Unrecognized flag: %s\n", text.c_str());
  }
}

}  // namespace fw
