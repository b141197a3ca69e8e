// Fuzzes the command-line parser and the warnings made from what it ignored: any bytes end,
// never crash, and keep the parser's promises (values within their limits, ignored words
// without separators and no longer than the input).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/command_line.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool HasSeparator(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 32) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const fw::CommandLine c = fw::ParseCommandLine(input);
  if (c.screenshotPath) {
    Require(!c.screenshotPath->empty() && c.screenshotPath->size() <= size);
    Require(!HasSeparator(*c.screenshotPath));
  }
  if (c.constantFrameTime) Require(std::isfinite(*c.constantFrameTime) && *c.constantFrameTime >= 0.0f);
  std::size_t recorded = 0;
  for (const std::string& word : c.unrecognized) {
    Require(!word.empty() && !HasSeparator(word));
    recorded += word.size();
  }
  Require(recorded <= size);
  Require(fw::IgnoredWordWarnings(c).size() == c.unrecognized.size());
  return 0;
}
