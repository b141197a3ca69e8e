// Tile-set synthesis: the built-in stone set (stone_tile_set.h), or a set from an example image,
// where every tile is a periodic block of the example overlaid with one patch per edge, chosen by
// the edge's colour, so two tiles with the same colour on a shared edge continue into one another.
#include "tools/tilegen/tile_synthesis.h"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include "src/wang_lookup.h"
#include "tools/tilegen/stone_tile_set.h"

namespace tilegen {
namespace {

constexpr float kPi = 3.14159265358979f;

float Smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// One tile's worth of geometry: side T, the diamonds' radius, and the edge centres.
struct Geometry {
  float tile = 64;
  float radius = 32;
};

// Mask of the diamond centred on an edge at offset (dx, dy) from its centre: 1 in the core,
// falling to 0 before the diamond's border (and so before the tile's corners).
// `wobble` (-1..1) moves the falloff in and out a little, so the border need not be a straight
// line; even fully out, the mask is 0 from 0.95 of the radius on.
float DiamondMask(const Geometry& g, float dx, float dy, float wobble = 0.0f) {
  float d = (std::fabs(dx) + std::fabs(dy)) / g.radius + 0.1f * std::clamp(wobble, -1.0f, 1.0f);
  return 1.0f - Smoothstep(0.5f, 0.85f, d);
}

// ---- Example image ------------------------------------------------------------------------

std::uint32_t ToTexel(float r, float g, float b) {
  auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return gfx::PackArgb(0xFF, byte(r), byte(g), byte(b));
}

struct Rgb { float r = 0, g = 0, b = 0; };

Rgb ColourOf(std::uint32_t t) {
  return {float(gfx::RedOf(t)) / 255.0f, float(gfx::GreenOf(t)) / 255.0f, float(gfx::BlueOf(t)) / 255.0f};
}

// Mean and spread of each channel over a block of the example.
struct ColourStats {
  Rgb mean, spread{1, 1, 1};
};

struct ExampleSet {
  Geometry g;
  gfx::Image example;  // at least 2 T on each side
  int baseX = 0, baseY = 0;
  std::array<std::array<int, 2>, 2> weOrigin{}, nsOrigin{};  // [colour] -> (x, y) of the patch's centre
  ColourStats baseStats;
  std::array<ColourStats, 2> weStats{}, nsStats{};

  ColourStats StatsOf(int x0, int y0) const {
    const int t = int(g.tile);
    double sum[3] = {}, sq[3] = {};
    for (int y = y0; y < y0 + t; ++y)
      for (int x = x0; x < x0 + t; ++x) {
        const Rgb c = Pixel(x, y);
        const float v[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
          sum[i] += v[i];
          sq[i] += double(v[i]) * v[i];
        }
      }
    const double n = double(t) * t;
    float mean[3], spread[3];
    for (int i = 0; i < 3; ++i) {
      mean[i] = float(sum[i] / n);
      spread[i] = std::max(float(std::sqrt(std::max(sq[i] / n - double(mean[i]) * mean[i], 0.0))), 1e-3f);
    }
    return {{mean[0], mean[1], mean[2]}, {spread[0], spread[1], spread[2]}};
  }

  // A patch texel with its block's colour statistics moved onto the base's, so that the diamond
  // differs from its surroundings in detail, not in overall colour.
  Rgb Matched(const Rgb& c, const ColourStats& from) const {
    auto m = [](float v, float mf, float sf, float mt, float st) { return (v - mf) / sf * st + mt; };
    return {m(c.r, from.mean.r, from.spread.r, baseStats.mean.r, baseStats.spread.r),
            m(c.g, from.mean.g, from.spread.g, baseStats.mean.g, baseStats.spread.g),
            m(c.b, from.mean.b, from.spread.b, baseStats.mean.b, baseStats.spread.b)};
  }

  void ComputeStats() {
    const int h = int(g.tile) / 2;
    baseStats = StatsOf(baseX, baseY);
    for (int k = 0; k < 2; ++k) {
      weStats[k] = StatsOf(weOrigin[k][0] - h, weOrigin[k][1] - h);
      nsStats[k] = StatsOf(nsOrigin[k][0] - h, nsOrigin[k][1] - h);
    }
  }

  static float Step(const Rgb& a, const Rgb& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
  }

  // The mean step across the centre line of a patch centred at (x, y), over the middle half of
  // the line, where the patch shows unblended: between columns x - 1 and x for a west-east patch,
  // rows y - 1 and y for a north-south one. The tile borders show these steps.
  float LineRoughness(int x, int y, bool westEast) const {
    const int q = int(g.tile) / 4;
    float sum = 0;
    for (int i = -q; i < q; ++i)
      sum += westEast ? Step(Pixel(x - 1, y + i), Pixel(x, y + i)) : Step(Pixel(x + i, y - 1), Pixel(x + i, y));
    return sum / float(2 * q);
  }

  // The mean step between horizontal neighbours over the whole example.
  float MeanRoughness() const {
    double sum = 0;
    for (int y = 0; y < example.height; ++y)
      for (int x = 1; x < example.width; ++x) sum += Step(Pixel(x - 1, y), Pixel(x, y));
    return float(sum / (double(example.height) * double(std::max(1, example.width - 1))));
  }

  Rgb Pixel(int x, int y) const {
    x = std::clamp(x, 0, example.width - 1);
    y = std::clamp(y, 0, example.height - 1);
    return ColourOf(example.at(x, y));
  }

  // The example's T x T block at (baseX, baseY), made periodic: four copies shifted by half a
  // period, each weighted by sin^2 so that it fades out where its own wrap-around seam lies.
  Rgb Base(float x, float y) const {
    const int t = int(g.tile);
    Rgb sum;
    for (int sy = 0; sy < 2; ++sy)
      for (int sx = 0; sx < 2; ++sx) {
        const float px = x + float(sx * t / 2), py = y + float(sy * t / 2);
        const float ax = std::sin(kPi * px / g.tile), ay = std::sin(kPi * py / g.tile);
        const float w = ax * ax * ay * ay;
        const int ix = ((int(std::floor(px)) % t) + t) % t, iy = ((int(std::floor(py)) % t) + t) % t;
        const Rgb c = Pixel(baseX + ix, baseY + iy);
        sum.r += w * c.r;
        sum.g += w * c.g;
        sum.b += w * c.b;
      }
    return sum;
  }

  std::uint32_t At(int c, int r, float x, float y) const {
    Rgb v = Base(x, y);
    const float t = g.tile, h = g.tile * 0.5f;
    struct Side { float cx, cy; std::array<int, 2> origin; const ColourStats* stats; };
    const Side sides[4] = {
        {0, h, weOrigin[kColumnWest[c]], &weStats[kColumnWest[c]]},
        {t, h, weOrigin[kColumnEast[c]], &weStats[kColumnEast[c]]},
        {h, 0, nsOrigin[kRowNorth[r]], &nsStats[kRowNorth[r]]},
        {h, t, nsOrigin[kRowSouth[r]], &nsStats[kRowSouth[r]]},
    };
    for (const Side& s : sides) {
      const float dx = x - s.cx, dy = y - s.cy;
      const float m = DiamondMask(g, dx, dy);
      if (m <= 0.0f) continue;
      const Rgb p = Matched(Pixel(s.origin[0] + int(std::floor(dx)), s.origin[1] + int(std::floor(dy))), *s.stats);
      v.r += (p.r - v.r) * m;
      v.g += (p.g - v.g) * m;
      v.b += (p.b - v.b) * m;
    }
    return ToTexel(v.r, v.g, v.b);
  }
};

// The example scaled so that its shorter side is 2.5 tiles.
bool PrepareExample(const gfx::Image& in, int tile, gfx::Image* out) {
  const float scale = 2.5f * float(tile) / float(std::min(in.width, in.height));
  const double sw = std::max(1.0, std::round(in.width * double(scale))), sh = std::max(1.0, std::round(in.height * double(scale)));
  if (sw * sh > double(1 << 26)) return false;  // far too elongated to be an example of a texture
  const int w = int(sw), h = int(sh);
  std::vector<unsigned char> src(in.texels.size() * 4), dst(std::size_t(w) * std::size_t(h) * 4);
  for (std::size_t i = 0; i < in.texels.size(); ++i) {
    src[i * 4 + 0] = gfx::RedOf(in.texels[i]);
    src[i * 4 + 1] = gfx::GreenOf(in.texels[i]);
    src[i * 4 + 2] = gfx::BlueOf(in.texels[i]);
    src[i * 4 + 3] = 0xFF;
  }
  if (!stbir_resize_uint8_generic(src.data(), in.width, in.height, in.width * 4, dst.data(), w, h, w * 4, 4,
                                  STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
                                  STBIR_COLORSPACE_LINEAR, nullptr))
    return false;
  *out = gfx::Image(w, h);
  for (std::size_t i = 0; i < out->texels.size(); ++i)
    out->texels[i] = gfx::PackArgb(0xFF, dst[i * 4], dst[i * 4 + 1], dst[i * 4 + 2]);
  return true;
}

}  // namespace

bool MakeTileSet(const TileSetOptions& options, gfx::Image* out, std::string* error) {
  if (options.size < 16 || options.size % 4 != 0 || options.size > 8192) {
    if (error) *error = "the size must be a multiple of 4 from 16 to 8192";
    return false;
  }
  const int tile = options.size / 4;
  Geometry g{float(tile), float(tile) * 0.5f};
  gfx::Image image(options.size, options.size);

  if (!options.example) {
    if (!MakeStoneTileSet(options.size, options.seed, &image, error)) return false;
  } else {
    if (options.example->empty()) {
      if (error) *error = "the example image is empty";
      return false;
    }
    ExampleSet set;
    set.g = g;
    if (!PrepareExample(*options.example, tile, &set.example)) {
      if (error) *error = "cannot scale the example image (is it a long thin strip?)";
      return false;
    }
    // Regions of the example: the base block and four patch centres, placed by the seed.
    const int spanX = set.example.width - tile, spanY = set.example.height - tile;
    auto pick = [&](std::uint32_t k, int span) { return int(Hash(options.seed, k, 99) % std::uint32_t(span + 1)); };
    set.baseX = pick(1, spanX);
    set.baseY = pick(2, spanY);
    const int h = tile / 2;
    // Each patch's centre among a few candidates, the one whose centre line is as rough as the
    // example on average: a line along a joint or a plain area would show every tile border.
    const float typical = set.MeanRoughness();
    auto choose = [&](std::uint32_t key, bool westEast) {
      std::array<int, 2> best{};
      float bestError = 1e9f;
      for (std::uint32_t a = 0; a < 16; ++a) {
        const std::array<int, 2> o = {h + pick(key + 100 * a, spanX), h + pick(key + 10 + 100 * a, spanY)};
        const float e = std::fabs(set.LineRoughness(o[0], o[1], westEast) - typical);
        if (e < bestError) {
          bestError = e;
          best = o;
        }
      }
      return best;
    };
    for (int k = 0; k < 2; ++k) {
      set.weOrigin[k] = choose(10 + std::uint32_t(k), true);
      set.nsOrigin[k] = choose(30 + std::uint32_t(k), false);
    }
    set.ComputeStats();
    for (int y = 0; y < options.size; ++y)
      for (int x = 0; x < options.size; ++x) {
        const int c = x / tile, r = y / tile;
        image.at(x, y) = set.At(c, r, float(x % tile) + 0.5f, float(y % tile) + 0.5f);
      }
  }
  *out = std::move(image);
  return true;
}

}  // namespace tilegen
