// Robustness of the command-line parser against random and hostile bytes: it must end, never
// crash, and keep its invariants (values within their limits, tokens without separators).
// Relies on GoogleTest and a fixed-seed generator, so every run feeds the same inputs.
#include "framework/command_line.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

namespace {

bool HasSeparator(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 32) return true;
  }
  return false;
}

// Pieces that steer random input towards the parser's interesting paths.
constexpr std::string_view kPieces[] = {
    "adapter", "windowed", "fullscreen", "forcehal", "forceref", "forcepurehwvp", "forcehwvp",
    "forceswvp", "width", "height", "startx", "starty", "constantframetime", "quitafterframe",
    "noerrormsgboxes", "screenshot", "help", "version", "-", "--", "/", ":", "=", "+", "-",
    "9999999999999", "1e999", "nan", "0.", ".", " ", "\t", std::string_view("\0", 1), "\xff",
    "\xC3\xA9",
};

std::string RandomInput(std::mt19937& rng) {
  std::uniform_int_distribution<int> pieceCount(0, 40);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> runLength(1, 300);
  std::string input;
  for (int i = pieceCount(rng); i > 0; --i) {
    switch (kind(rng)) {
      case 0:
      case 1: input += kPieces[pick(rng)]; break;
      case 2: input += static_cast<char>(byte(rng)); break;
      default: input.append(static_cast<std::size_t>(runLength(rng)), static_cast<char>(byte(rng) | 0x21)); break;
    }
  }
  return input;
}

void ExpectInvariants(const fw::CommandLine& c, const std::string& input) {
  if (c.screenshotPath) {
    EXPECT_FALSE(c.screenshotPath->empty());
    EXPECT_LE(c.screenshotPath->size(), input.size());
    EXPECT_FALSE(HasSeparator(*c.screenshotPath));
  }
  if (c.constantFrameTime) {
    EXPECT_TRUE(std::isfinite(*c.constantFrameTime));
    EXPECT_GE(*c.constantFrameTime, 0.0f);
  }
  std::size_t recorded = 0;
  for (const std::string& token : c.unrecognized) {
    EXPECT_FALSE(token.empty());
    EXPECT_FALSE(HasSeparator(token));
    recorded += token.size();
  }
  EXPECT_LE(recorded, input.size());
}

TEST(CommandLineFuzz, RandomInputsEndAndKeepTheInvariants) {
  std::mt19937 rng(20261221);
  for (int i = 0; i < 20000; ++i) {
    const std::string input = RandomInput(rng);
    ExpectInvariants(fw::ParseCommandLine(input), input);
    if (HasFailure()) {
      ADD_FAILURE() << "input #" << i << ": \"" << input << '"';
      return;
    }
  }
}

TEST(CommandLineFuzz, HostileShapes) {
  const std::string inputs[] = {
      std::string(1 << 20, 'w'),                       // one huge unknown token
      std::string(1 << 16, '-'),                       // prefixes only
      "-screenshot:" + std::string(1 << 20, 'p'),      // a huge value
      [] {                                             // a long chain of glued options
        std::string s;
        for (int i = 0; i < 20000; ++i) s += "windowed";
        return s;
      }(),
      std::string(1 << 16, '\0'),
      std::string(4096, '\xff'),
  };
  for (const std::string& input : inputs) {
    const fw::CommandLine c = fw::ParseCommandLine(input);
    ExpectInvariants(c, input);
  }
  EXPECT_TRUE(fw::ParseCommandLine(inputs[3]).windowed);
  EXPECT_EQ(fw::ParseCommandLine(inputs[2]).screenshotPath, std::string(1 << 20, 'p'));
}

}  // namespace
