// The stand-in for float std::from_chars: fast_float (Debian's libfast-float-dev), the reader
// libstdc++ itself is built on, with the standard's report of a number beyond a float's range,
// which fast_float 3 gives as an infinity or a zero instead.
#include "gfx/std_fallbacks.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <string_view>

namespace gfx {
namespace {

// Whether the number's digits before any exponent include one that is not 0.
bool HasNonZeroDigit(std::string_view number) {
  for (char c : number) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

}  // namespace

std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value) {
  float parsed = 0.0f;
  const auto [end, error] = fast_float::from_chars(first, last, parsed, fast_float::chars_format::general);
  if (error != std::errc()) return {end, error};
  const std::string_view number(first, std::size_t(end - first));
  const bool word = number.find_first_of("iInN") != std::string_view::npos;  // inf, infinity, nan
  if (!word && (std::isinf(parsed) || (parsed == 0.0f && HasNonZeroDigit(number)))) {
    return {end, std::errc::result_out_of_range};
  }
  value = parsed;
  return {end, std::errc()};
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000  // libc++ reads floats from version 17 on
  return FromCharsFallback(first, last, value);
#else
  return std::from_chars(first, last, value, std::chars_format::general);
#endif
}

}  // namespace gfx
