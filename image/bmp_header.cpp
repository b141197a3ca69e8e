// BMP header checks: the file header, the info header of one of the five sizes the decoder reads
// (12-byte core header with unsigned 16-bit sides, 40, 56, 108 and 124 bytes with signed 32-bit
// sides), the bit depth, the compression, the pixel data's extent and the palette's reach.
#include "image/bmp_header.h"

#include <cstdlib>


namespace gfx {
namespace {

std::uint32_t Le(const unsigned char* b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
  return v;
}

constexpr std::size_t kFileHeaderBytes = 14;

// The palette entries the decoder takes, worked out from the pixel offset as it does; <= 0 means
// none.
std::int64_t PaletteEntries(std::uint32_t headerSize, std::uint64_t offset) {
  const std::int64_t gap = std::int64_t(offset) - std::int64_t(kFileHeaderBytes);
  if (headerSize == 12) return (gap - 24) / 3;
  return (gap - std::int64_t(headerSize)) / 4;
}

// The first palette index at or above `entries` in the pixel rows, or -1 when there is none.
int IndexBeyondPalette(const unsigned char* data, std::uint64_t rowBytes, std::int64_t rows, std::int64_t width,
                       int bits, std::int64_t entries) {
  const int perByte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  for (std::int64_t r = 0; r < rows; ++r) {
    const unsigned char* row = data + std::uint64_t(r) * rowBytes;
    for (std::int64_t x = 0; x < width; ++x) {
      const int shift = 8 - bits * int(x % perByte + 1);
      const int index = int((row[x / perByte] >> shift) & mask);
      if (index >= entries) return index;
    }
  }
  return -1;
}

}  // namespace

std::string BmpHeaderProblem(const unsigned char* b, std::size_t size, BmpHeader* header) {
  if (size < kFileHeaderBytes + 4) return "truncated BMP header";
  if (b[0] != 'B' || b[1] != 'M') return "not a BMP file";
  const std::uint64_t offset = Le(b, 10, 4);
  const std::uint32_t headerSize = Le(b, 14, 4);
  if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    return "unsupported BMP header of " + std::to_string(headerSize) + " bytes";
  if (size < kFileHeaderBytes + headerSize) return "truncated BMP header";

  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0;
  if (headerSize == 12) {
    width = Le(b, 18, 2);  // unsigned in this header
    height = Le(b, 20, 2);
    bits = Le(b, 24, 2);
  } else {
    width = std::int32_t(Le(b, 18, 4));
    height = std::int32_t(Le(b, 22, 4));  // negative: rows stored top-down
    bits = Le(b, 28, 2);
    compression = Le(b, 30, 4);
  }
  const std::int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || rows == 0)
    return "image of " + std::to_string(width) + " x " + std::to_string(height) + " texels (a side below 1)";
  if (std::string problem = ImageSizeProblem(width, rows); !problem.empty()) return problem;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return "unsupported BMP bit depth " + std::to_string(bits);
  // 0: plain pixels, 3: plain pixels with channel masks (16 and 32 bits only). Run-length and
  // embedded JPEG or PNG data are not read by the decoder; anything else is no BMP compression.
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32)))
    return "unsupported BMP compression " + std::to_string(compression);

  std::uint64_t headersEnd = kFileHeaderBytes + headerSize;
  if (headerSize == 40 && compression == 3) headersEnd += 12;  // the three channel masks
  if (size < headersEnd) return "truncated BMP header";
  if (offset < headersEnd) return "BMP pixel data overlapping its headers";
  const std::uint64_t rowBytes = (std::uint64_t(width) * bits + 31) / 32 * 4;
  if (offset > size || rowBytes * std::uint64_t(rows) > size - offset) return "truncated BMP file";

  if (bits <= 8) {
    const std::int64_t entries = PaletteEntries(headerSize, offset);
    if (entries <= 0) return "BMP without a palette";
    if (entries < 256) {
      const int index = IndexBeyondPalette(b + offset, rowBytes, rows, width, int(bits), entries);
      if (index >= 0)
        return "BMP pixel of colour " + std::to_string(index) + " beyond its palette of " + std::to_string(entries);
    }
  }
  if (header) *header = BmpHeader{int(width), int(rows), int(bits)};
  return "";
}

}  // namespace gfx
