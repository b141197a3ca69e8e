// The stand-in for float std::from_chars: the number's extent is found by the grammar of
// chars_format::general, and the C library's strtof (correctly rounded in glibc and musl) reads
// that much, copied out so that it cannot read further or accept what from_chars would not
// (hexadecimal, a leading '+' or space). The C locale is assumed: the program never sets another.
#include "gfx/std_fallbacks.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace gfx {
namespace {

// Whether [p, last) starts with `word`, in any case.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word) {
    if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the number at p by the general grammar, or p when there is none; `special` is set
// for infinity and NaN.
const char* NumberEnd(const char* p, const char* last, bool* special) {
  *special = false;
  if (StartsWithNoCase(p, last, "inf")) {
    *special = true;
    return StartsWithNoCase(p, last, "infinity") ? p + 8 : p + 3;
  }
  if (StartsWithNoCase(p, last, "nan")) {
    *special = true;
    const char* q = p + 3;
    if (q != last && *q == '(') {  // "nan(" letters, digits and '_' ")", else only "nan"
      const char* r = q + 1;
      while (r != last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
      if (r != last && *r == ')') return r + 1;
    }
    return q;
  }
  const char* q = p;
  bool digits = false;
  while (q != last && IsDigit(*q)) ++q, digits = true;
  if (q != last && *q == '.') {
    ++q;
    while (q != last && IsDigit(*q)) ++q, digits = true;
  }
  if (!digits) return p;
  if (q != last && (*q == 'e' || *q == 'E')) {  // an exponent only when digits follow it
    const char* e = q + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    if (e != last && IsDigit(*e)) {
      while (e != last && IsDigit(*e)) ++e;
      q = e;
    }
  }
  return q;
}

}  // namespace

std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  bool special = false;
  const char* end = NumberEnd(p, last, &special);
  if (end == p) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  const float parsed = std::strtof(text.c_str(), nullptr);
  if (!special && errno == ERANGE) return {end, std::errc::result_out_of_range};  // as libstdc++ maps it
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
