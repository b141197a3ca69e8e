// std::bit_cast and std::from_chars for float, or stand-ins for them where the standard library
// lacks them (emscripten's libc++ 13 has neither): the code calls gfx::BitCast and gfx::FromChars
// on every build, and gets the library's own where there is one.
#pragma once
#include <bit>
#include <charconv>
#include <type_traits>

namespace gfx {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);  // what the library's bit_cast is built on
#endif
}

// A float read from [first, last) as std::from_chars with chars_format::general reads it: an
// optional '-', then decimal digits with an optional point and exponent, or "inf", "infinity",
// "nan", "nan(...)" in any case; no leading space or '+'. On success `value` is the nearest float
// and ptr the end of what was read; errc::invalid_argument (ptr = first) when nothing could be,
// errc::result_out_of_range (ptr past the number) when it overflows or rounds to zero; in
// both cases `value` is left as it was.
std::from_chars_result FromChars(const char* first, const char* last, float& value);

// The stand-in itself, compiled on every build so that it can be held against the library's.
std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value);

}  // namespace gfx
