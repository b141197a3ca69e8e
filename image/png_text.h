// Plain text entries of a PNG file (tEXt chunks): what a file says beside its picture, such as
// the kind of a tile set. The type the writer and the readers share, and the rule for what an
// entry may hold; the codec (png_codec.cpp) reads and writes them.
#pragma once
#include <cstddef>
#include <string>

namespace gfx {

// A keyword of 1 to 79 printable Latin-1 characters without leading, trailing or doubled spaces,
// and its text (no NUL byte).
struct PngText {
  std::string keyword;
  std::string text;
  bool operator==(const PngText&) const = default;
};
// The longest text an entry may hold, written or read; a longer one is passed over when read.
inline constexpr std::size_t kMaxPngTextBytes = 4096;

// What is wrong with `entry` as a text entry to write; empty when nothing is.
std::string PngTextProblem(const PngText& entry);

}  // namespace gfx
