// gfx::FromChars and its stand-in against a table of what std::from_chars (general format) gives
// for floats: extent, error and nearest value, rounding ties included. On the desktop FromChars is
// the standard library's, so the table is checked against it too; gfx::BitCast in a constant.
#include "gfx/std_fallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace {

struct FloatCase {
  std::string_view text;
  std::errc error;
  std::size_t consumed;  // characters read (0 when invalid)
  std::uint32_t bits;    // of the value read; 0x7FC00000 stands for any NaN
};

constexpr std::uint32_t kNan = 0x7FC00000u, kUntouched = 0x12345678u;

constexpr FloatCase kCases[] = {
    {"1.5", std::errc(), 3, 0x3FC00000u},
    {"-0.25x", std::errc(), 5, 0xBE800000u},
    {"3.", std::errc(), 2, 0x40400000u},
    {".5", std::errc(), 2, 0x3F000000u},
    {"0.1", std::errc(), 3, 0x3DCCCCCDu},
    {"1e3", std::errc(), 3, 0x447A0000u},
    {"2E-2", std::errc(), 4, 0x3CA3D70Au},
    {"1e", std::errc(), 1, 0x3F800000u},   // an exponent without digits is not part of it
    {"1e+", std::errc(), 1, 0x3F800000u},
    {"0x1p3", std::errc(), 1, 0x00000000u},  // no hexadecimal in the general format
    {"-0", std::errc(), 2, 0x80000000u},
    {"16777217", std::errc(), 8, 0x4B800000u},                    // a tie, to even
    {"1.000000059604644775390625", std::errc(), 26, 0x3F800000u},  // halfway above 1: to even
    {"1.000000059604644775390626", std::errc(), 26, 0x3F800001u},  // just past halfway: up
    {"3.4028235e38", std::errc(), 12, 0x7F7FFFFFu},
    {"inf", std::errc(), 3, 0x7F800000u},
    {"-Infinity!", std::errc(), 9, 0xFF800000u},
    {"infin", std::errc(), 3, 0x7F800000u},
    {"NaN", std::errc(), 3, kNan},
    {"nan(q_1)x", std::errc(), 8, kNan},
    {"nan(", std::errc(), 3, kNan},
    {"1e50", std::errc::result_out_of_range, 4, kUntouched},
    {"-1e-60", std::errc::result_out_of_range, 6, kUntouched},
    {"+1", std::errc::invalid_argument, 0, kUntouched},
    {" 1", std::errc::invalid_argument, 0, kUntouched},
    {"", std::errc::invalid_argument, 0, kUntouched},
    {".", std::errc::invalid_argument, 0, kUntouched},
    {"-", std::errc::invalid_argument, 0, kUntouched},
    {"e5", std::errc::invalid_argument, 0, kUntouched},
};

std::uint32_t BitsOf(float value) { return std::isnan(value) ? kNan : gfx::BitCast<std::uint32_t>(value); }

TEST(StdFallbacks, FloatsReadAsFromCharsReadsThem) {
  using Reader = std::from_chars_result (*)(const char*, const char*, float&);
  for (auto [name, read] : {std::pair<const char*, Reader>{"FromChars", gfx::FromChars},
                            std::pair<const char*, Reader>{"FromCharsFallback", gfx::FromCharsFallback}}) {
    for (const FloatCase& c : kCases) {
      SCOPED_TRACE(testing::Message() << name << "(\"" << c.text << "\")");
      // Past the text's end there is more that must not be read.
      const std::string buffer = std::string(c.text) + "5";
      float value = gfx::BitCast<float>(kUntouched);
      const auto [end, error] = read(buffer.data(), buffer.data() + c.text.size(), value);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(std::size_t(end - buffer.data()), c.consumed);
      EXPECT_EQ(BitsOf(value), c.bits) << std::hex << BitsOf(value);
    }
  }
}

static_assert(gfx::BitCast<std::uint32_t>(1.0f) == 0x3F800000u);
static_assert(gfx::BitCast<float>(std::uint32_t{0xBF000000u}) == -0.5f);

}  // namespace
