// BMP decoding and writing. The decoder reads what the header check passed the way the common
// readers of the format do: palette entries up to the pixel offset, channel masks scaled to eight
// bits by repeating their bits, an all-zero alpha channel of a plain 32-bit file taken as opaque.
#include "image/bmp_codec.h"

#include <cstdint>
#include <new>

#include "image/bmp_header.h"

namespace gfx {
namespace {

// Little-endian fields; bytes past the end read as 0 (the header check has made sure that the
// pixel data and palette lie inside the file).
struct Reader {
  const unsigned char* bytes;
  std::size_t size;
  std::uint32_t Le(std::size_t at, int count) const {
    std::uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | (at + std::size_t(i) < size ? bytes[at + std::size_t(i)] : 0u);
    return v;
  }
};

int HighBit(std::uint32_t z) {
  int n = -1;
  while (z) {
    ++n;
    z >>= 1;
  }
  return n;
}

int BitCount(std::uint32_t z) {
  int n = 0;
  for (; z; z &= z - 1) ++n;
  return n;
}

// One channel of a masked texel: `v` (already masked) moved so that its top bit is bit 7, cut
// to its `bits` bits and widened to eight by repeating them.
std::uint32_t ScaleChannel(std::uint32_t v, int shift, int bits) {
  static constexpr std::uint32_t kMul[9] = {0, 0xff, 0x55, 0x49, 0x11, 0x21, 0x41, 0x81, 0x01};
  static constexpr int kShift[9] = {0, 0, 0, 1, 0, 2, 4, 6, 0};
  v = shift < 0 ? v << -shift : v >> shift;
  v >>= (8 - bits);
  return (v * kMul[bits]) >> kShift[bits];
}

Status Fail(Status status, std::string* error, std::string reason, Image* out) {
  *out = Image();
  if (error) *error = std::move(reason);
  return status;
}

struct Channel {
  std::uint32_t mask = 0;
  int shift = 0, bits = 0;
  void Set(std::uint32_t m) {
    mask = m;
    shift = HighBit(m) - 7;
    bits = BitCount(m);
  }
  std::uint32_t Of(std::uint32_t v) const { return ScaleChannel(v & mask, shift, bits); }
};

}  // namespace

Status DecodeBmp(const unsigned char* bytes, std::size_t size, Image* out, std::string* error) {
  *out = Image();
  BmpHeader header;
  if (std::string problem = BmpHeaderProblem(bytes, size, &header); !problem.empty())
    return Fail(kErrInvalidData, error, problem, out);
  const Reader in{bytes, size};
  const std::uint32_t offset = in.Le(10, 4);
  const std::uint32_t headerSize = in.Le(14, 4);
  const bool core = headerSize == 12;
  const int bits = header.bitsPerPixel;
  const std::uint32_t compression = core ? 0 : in.Le(30, 4);
  const bool topDown = !core && std::int32_t(in.Le(22, 4)) < 0;
  auto bad = [&](const char* reason) { return Fail(kErrInvalidData, error, std::string("cannot decode: ") + reason, out); };

  if (in.Le(core ? 22 : 26, 2) != 1) return bad("bad BMP");  // planes

  // The channel masks: the defaults of plain 16- and 32-bit files, those after a 40- or 56-byte
  // header for masked ones, or those inside the larger headers.
  std::uint32_t mr = 0, mg = 0, mb = 0, ma = 0;
  std::size_t headersEnd = 14 + headerSize;
  bool allZeroAlphaIsOpaque = false;
  auto setDefaults = [&] {
    if (bits == 16) {
      mr = 31u << 10, mg = 31u << 5, mb = 31u;
    } else if (bits == 32) {
      mr = 0xffu << 16, mg = 0xffu << 8, mb = 0xffu, ma = 0xffu << 24;
      allZeroAlphaIsOpaque = true;
    } else {
      mr = mg = mb = ma = 0;
    }
  };
  if (headerSize == 40 || headerSize == 56) {
    if (bits == 16 || bits == 32) {
      if (compression == 0) {
        setDefaults();
      } else {  // 3: the masks follow the header (the four of a 56-byte header are passed over)
        mr = in.Le(headersEnd, 4), mg = in.Le(headersEnd + 4, 4), mb = in.Le(headersEnd + 8, 4);
        headersEnd += 12;
        if (mr == mg && mg == mb) return bad("bad BMP");
      }
    }
  } else if (!core) {
    mr = in.Le(54, 4), mg = in.Le(58, 4), mb = in.Le(62, 4), ma = in.Le(66, 4);
    if (compression != 3) setDefaults();
  }

  std::int64_t paletteEntries = 0;
  if (core ? bits < 24 : bits < 16)
    paletteEntries = core ? (std::int64_t(offset) - 14 - 24) / 3 : (std::int64_t(offset) - 14 - headerSize) / 4;
  if (paletteEntries == 0 && offset != headersEnd) return bad("bad offset");
  if (bits < 16 && (paletteEntries <= 0 || paletteEntries > 256)) return bad("invalid");

  Channel r, g, b, a;
  const bool plain24 = bits == 24;
  const bool plain32 = bits == 32 && mb == 0xff && mg == 0xff00 && mr == 0x00ff0000 && ma == 0xff000000;
  if (bits >= 16 && !plain24 && !plain32) {
    if (!mr || !mg || !mb) return bad("bad masks");
    r.Set(mr), g.Set(mg), b.Set(mb), a.Set(ma);
    if (r.bits > 8 || g.bits > 8 || b.bits > 8 || a.bits > 8) return bad("bad masks");
  }

  try {
    *out = Image(header.width, header.height);
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory, error, "out of memory", out);
  }
  std::uint32_t palette[256] = {};
  const std::size_t entrySize = core ? 3 : 4;
  for (std::int64_t i = 0; i < paletteEntries && i < 256; ++i) {
    const std::size_t at = headersEnd + std::size_t(i) * entrySize;
    palette[i] = PackArgb(0xFF, in.Le(at + 2, 1), in.Le(at + 1, 1), in.Le(at, 1));
  }

  const int width = header.width, height = header.height;
  const std::size_t rowBytes = (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;
  std::uint32_t alphaSeen = 0;
  for (int row = 0; row < height; ++row) {
    const unsigned char* p = bytes + offset + std::size_t(row) * rowBytes;
    std::uint32_t* dst = &out->at(0, topDown ? row : height - 1 - row);
    for (int x = 0; x < width; ++x) {
      std::uint32_t texel = 0;
      switch (bits) {
        case 1: texel = palette[(p[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: texel = palette[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
        case 8: texel = palette[p[x]]; break;
        case 24: texel = PackArgb(0xFF, p[x * 3 + 2], p[x * 3 + 1], p[x * 3]); break;
        default: {
          if (plain32) {
            const unsigned char* q = p + std::size_t(x) * 4;
            texel = PackArgb(q[3], q[2], q[1], q[0]);
            alphaSeen |= q[3];
            break;
          }
          const std::uint32_t v = bits == 16 ? std::uint32_t(p[x * 2] | p[x * 2 + 1] << 8)
                                             : in.Le(offset + std::size_t(row) * rowBytes + std::size_t(x) * 4, 4);
          texel = PackArgb(ma ? a.Of(v) : 0xFF, r.Of(v), g.Of(v), b.Of(v));
        }
      }
      dst[x] = texel;
    }
  }
  // A plain 32-bit file whose fourth bytes are all zero stores no alpha: opaque.
  if (plain32 && allZeroAlphaIsOpaque && alphaSeen == 0)
    for (std::uint32_t& texel : out->texels) texel |= 0xFF000000u;
  return kOk;
}

Status EncodeBmp(const Image& image, std::vector<unsigned char>* file) {
  if (image.empty()) return kErrInvalidArg;
  const std::size_t rowBytes = (std::size_t(image.width) * 3 + 3) / 4 * 4;
  const std::uint64_t pixelBytes = std::uint64_t(rowBytes) * std::uint64_t(image.height);
  if (pixelBytes > 0xFFFFFFFFu - 54) return kErrInvalidArg;
  try {
    const std::size_t start = file->size();
    file->resize(start + 54 + std::size_t(pixelBytes), 0);
    unsigned char* b = file->data() + start;
    auto put = [&](std::size_t at, std::uint32_t v, int count) {
      for (int i = 0; i < count; ++i) b[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, std::uint32_t(54 + pixelBytes), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(image.width), 4);
    put(22, std::uint32_t(image.height), 4);  // positive: bottom-up rows
    put(26, 1, 2);
    put(28, 24, 2);
    // The image size, resolution and colour counts stay 0: "as the pixels say".
    for (int y = 0; y < image.height; ++y) {
      unsigned char* row = b + 54 + std::size_t(image.height - 1 - y) * rowBytes;
      for (int x = 0; x < image.width; ++x) {
        const std::uint32_t c = image.at(x, y);
        row[x * 3] = static_cast<unsigned char>(BlueOf(c));
        row[x * 3 + 1] = static_cast<unsigned char>(GreenOf(c));
        row[x * 3 + 2] = static_cast<unsigned char>(RedOf(c));
      }
    }
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }
  return kOk;
}

}  // namespace gfx
