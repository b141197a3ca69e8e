// Tile-set synthesis. Every value of a tile is a continuous function of the position relative to
// the tile and to its four edges, so two tiles with the same colour on a shared edge continue into
// one another. Procedural mode blends noise fields before colouring them; example mode blends colours.
#include "tools/tilegen/tile_synthesis.h"

#include <stb/stb_image_resize.h>
#include <stb/stb_perlin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include "src/wang_lookup.h"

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

float Unit(std::uint32_t h) { return float(h & 0xFFFFFF) / float(0x1000000); }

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

// ---- Procedural stone texture -------------------------------------------------------------

// The noise fields that the colouring reads.
struct Fields {
  float crack = 0;  // distance to the nearest stone border (F2 - F1), 0 in the joints
  float dome = 0;   // 1 deep inside a stone, 0 at its rim
  float rough = 0;  // fine surface noise, -1..1
  float tint = 0;   // slow colour variation, -1..1
  float moss = 0;   // where moss grows in the joints, -1..1
  float hue = 0;    // the nearest stone's own colour, 0..1 (changes only inside the joints)
  float shade = 0;  // the nearest stone's own brightness, 0..1
};

// Noise that repeats with `period` pixels in x and y; `freq` lattice cells per period.
float PeriodicNoise(float x, float y, float period, int freq, float z, unsigned char seed) {
  float sx = x / period * float(freq), sy = y / period * float(freq);
  // The lattice is indexed modulo the wrap, which must see non-negative cells.
  sx += float(freq * 64);
  sy += float(freq * 64);
  return stb_perlin_noise3_wrap_nonpow2(sx, sy, z, freq, freq, 0, seed);
}

float PeriodicFbm(float x, float y, float period, int freq, int octaves, float z, unsigned char seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * PeriodicNoise(x, y, period, freq << o, z + float(o) * 3.1f, seed);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

// The two nearest stone centres seen so far (distances in stone-cell units, with penalties).
struct Nearest {
  float f1 = 1e9f, f2 = 1e9f;
  std::uint32_t id = 0;
  void Offer(float d, float penalty, std::uint32_t h) {
    d += penalty;
    if (d < f1) {
      f2 = f1;
      f1 = d;
      id = h;
    } else if (d < f2) {
      f2 = d;
    }
  }
};

// A stone pattern repeating every `period` pixels: jittered cell centres, a little domain warp.
struct StoneGenerator {
  float period = 64;
  int cells = 3;  // stones per period along each axis (roughly)
  std::uint32_t seed = 1;

  unsigned char NoiseSeed() const { return static_cast<unsigned char>(seed * 37u + 11u); }

  // Offers the centres around (x, y) to `n`, each distance increased by `penalty`.
  void OfferCentres(float x, float y, float penalty, Nearest& n) const {
    const unsigned char s = NoiseSeed();
    const float wx = PeriodicFbm(x, y, period, 2, 3, 1.5f, s) * 0.22f;
    const float wy = PeriodicFbm(x, y, period, 2, 3, 7.5f, s) * 0.22f;
    // Half a cell off the period's lattice, so that stone borders do not line up with tile borders.
    const float cx = x / period * float(cells) + 0.5f + wx, cy = y / period * float(cells) + 0.5f + wy;
    const int ix = int(std::floor(cx)), iy = int(std::floor(cy));
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        const int gx = ix + i, gy = iy + j;
        const std::uint32_t wrapX = std::uint32_t(((gx % cells) + cells) % cells);
        const std::uint32_t wrapY = std::uint32_t(((gy % cells) + cells) % cells);
        const std::uint32_t h = Hash(wrapX, wrapY, seed);
        const float px = float(gx) + 0.15f + 0.7f * Unit(h);
        const float py = float(gy) + 0.15f + 0.7f * Unit(Hash(h, 3, seed));
        n.Offer(std::hypot(px - cx, py - cy), penalty, h);
      }
  }

  float Rough(float x, float y) const { return PeriodicFbm(x, y, period, 8, 3, 20.0f, NoiseSeed()); }
  float Moss(float x, float y) const { return PeriodicFbm(x, y, period, 4, 3, 60.0f, NoiseSeed()); }
  float Tint(float x, float y) const { return PeriodicFbm(x, y, period, 2, 2, 40.0f, NoiseSeed()); }
  float Wobble(float x, float y) const { return PeriodicFbm(x, y, period, 3, 2, 80.0f, NoiseSeed()); }
};

struct ProceduralSet {
  Geometry g;
  StoneGenerator base;
  StoneGenerator westEast[2];
  StoneGenerator northSouth[2];

  // The fields of tile (c, r) at local position (x, y), which may lie a little outside the tile:
  // there it continues as the neighbour across that edge does. Inside a diamond the patch's stones
  // compete with the base's: each centre's distance carries a penalty that grows as its pattern's
  // weight falls, so the stones of the two patterns meet along stone borders instead of fading.
  Fields At(int c, int r, float x, float y) const {
    const float t = g.tile, h = g.tile * 0.5f;
    struct Side { float cx, cy; const StoneGenerator* gen; float ox, oy; };
    // Each patch reads its generator relative to the edge centre, placed like the base would be
    // there, so its stones have the same alignment to the edge as the base's.
    const Side sides[4] = {
        {0, h, &westEast[kColumnWest[c]], 0.0f, 0.5f},
        {t, h, &westEast[kColumnEast[c]], 0.0f, 0.5f},
        {h, 0, &northSouth[kRowNorth[r]], 0.5f, 0.0f},
        {h, t, &northSouth[kRowSouth[r]], 0.5f, 0.0f},
    };
    // Far more than any centre's distance: a weight of 0 means absent, and the zone where both
    // patterns compete is narrow, so the switch from one to the other reads as one more joint.
    constexpr float kPenalty = 12.0f;
    Nearest n;
    float rough = base.Rough(x, y), moss = base.Moss(x, y), patchWeight = 0;
    for (const Side& s : sides) {
      const float dx = x - s.cx, dy = y - s.cy;
      const float px = dx + s.ox * t, py = dy + s.oy * t;
      const float m = DiamondMask(g, dx, dy, 2.5f * s.gen->Wobble(px, py));
      if (m <= 0.0f) continue;
      s.gen->OfferCentres(px, py, kPenalty * (1.0f - m), n);
      rough += (s.gen->Rough(px, py) - rough) * m;
      moss += (s.gen->Moss(px, py) - moss) * m;
      patchWeight += m;
    }
    base.OfferCentres(x, y, kPenalty * std::min(patchWeight, 1.0f), n);
    Fields f;
    f.crack = n.f2 - n.f1;
    // From the distance to the stone border, which stays continuous where the patterns meet.
    // Flat-topped, so the crease along a stone's middle does not show.
    f.dome = Smoothstep(0.03f, 0.3f, f.crack);
    f.rough = rough;
    f.moss = moss;
    // The slow colour variation is the base's everywhere, so that no diamond shows as a patch
    // of another colour.
    f.tint = base.Tint(x, y);
    f.hue = Unit(Hash(n.id, 7, 0));
    f.shade = Unit(Hash(n.id, 8, 0));
    return f;
  }
};

float Height(const Fields& f) {
  const float stone = Smoothstep(0.03f, 0.13f, f.crack);
  return stone * (0.45f + 0.55f * std::sqrt(std::max(f.dome, 0.0f))) + 0.04f * f.rough;
}

std::uint32_t ToTexel(float r, float g, float b) {
  auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return gfx::PackArgb(0xFF, byte(r), byte(g), byte(b));
}

std::uint32_t ShadeStone(const ProceduralSet& set, int c, int r, float x, float y) {
  const Fields f = set.At(c, r, x, y);
  const float e = 0.75f;
  const float hx = Height(set.At(c, r, x + e, y)) - Height(set.At(c, r, x - e, y));
  const float hy = Height(set.At(c, r, x, y + e)) - Height(set.At(c, r, x, y - e));
  // Light from the upper left.
  const float light = std::clamp(0.85f + 1.1f * (-hx - hy), 0.35f, 1.25f);
  const float stone = Smoothstep(0.03f, 0.13f, f.crack);

  // Stone: each its own grey, brown or reddish tone, with slow tint variation and fine grain.
  const float tint = f.tint * 0.5f + 0.5f;
  const float v = 0.44f + 0.16f * f.shade + 0.06f * tint + 0.05f * f.rough;
  const float warm = 0.3f + 0.4f * f.hue;  // cool grey .. warm brown
  const float sr = v * (1.00f + 0.22f * warm);
  const float sg = v * (0.97f + 0.05f * warm);
  const float sb = v * (0.93f - 0.20f * warm);
  // Joints: sandy soil, greened where the moss field is high.
  const float moss = Smoothstep(-0.05f, 0.3f, f.moss);
  const float jr = 0.30f - 0.12f * moss, jg = 0.26f + 0.04f * moss, jb = 0.18f - 0.06f * moss;
  const float rr = (jr + (sr - jr) * stone) * light;
  const float rg = (jg + (sg - jg) * stone) * light;
  const float rb = (jb + (sb - jb) * stone) * light;
  return ToTexel(rr, rg, rb);
}

// The mean of 3 x 3 samples over the texel: the joints where the patterns switch are one or two
// texels wide, and would break into dots when sampled once.
std::uint32_t ShadeStonePixel(const ProceduralSet& set, int c, int r, int x, int y) {
  unsigned sum[3] = {};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t t = ShadeStone(set, c, r, float(x) + (float(i) + 0.5f) / 3.0f, float(y) + (float(j) + 0.5f) / 3.0f);
      sum[0] += gfx::RedOf(t);
      sum[1] += gfx::GreenOf(t);
      sum[2] += gfx::BlueOf(t);
    }
  return gfx::PackArgb(0xFF, (sum[0] + 4) / 9, (sum[1] + 4) / 9, (sum[2] + 4) / 9);
}

// ---- Example image ------------------------------------------------------------------------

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
    ProceduralSet set;
    set.g = g;
    const std::uint32_t s = options.seed * 5u;
    set.base = {g.tile, 3, s};
    set.westEast[0] = {g.tile, 3, s + 1};
    set.westEast[1] = {g.tile, 3, s + 2};
    set.northSouth[0] = {g.tile, 3, s + 3};
    set.northSouth[1] = {g.tile, 3, s + 4};
    for (int y = 0; y < options.size; ++y)
      for (int x = 0; x < options.size; ++x) {
        const int c = x / tile, r = y / tile;
        image.at(x, y) = ShadeStonePixel(set, c, r, x % tile, y % tile);
      }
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
    for (int k = 0; k < 2; ++k) {
      set.weOrigin[k] = {h + pick(10 + k, spanX), h + pick(20 + k, spanY)};
      set.nsOrigin[k] = {h + pick(30 + k, spanX), h + pick(40 + k, spanY)};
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
