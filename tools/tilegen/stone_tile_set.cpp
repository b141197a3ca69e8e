// Shading of the stone tile set: a point's look depends only on its nearest centre, its capped distances
// to that stone's two nearest borders and noise of the stone's own or of the tile's period, so two tiles
// draw alike wherever the layout gives them the same nearby centres. Relies on stb_perlin.
#include "tools/tilegen/stone_tile_set.h"

#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include "tools/tilegen/stone_layout.h"

namespace tilegen {
namespace {

float Smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

std::uint32_t Hash(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

float Unit(std::uint32_t h) { return float(h & 0xFFFFFF) / float(0x1000000); }

// Sizes of the look, in texels of a 64-texel tile; scaled with the tile.
struct Look {
  float scale = 1;
  float Joint() const { return 0.6f * scale; }   // mean half-width of the soil between stones
  float Bevel() const { return 2.2f * scale; }   // the joint distance is capped here
  float Round() const { return 1.6f * scale; }   // how much stones' corners are rounded
  float Top() const { return Bevel() - 0.25f * Round(); }  // from the joint's middle to a flat top
  float Warp() const { return 1.2f * scale; }    // how far joints bend away from straight lines
};

// Noise repeating with the tile's side `period`, `freq` lattice cells per period.
float TileNoise(float x, float y, float period, int freq, float z, unsigned char seed) {
  const float sx = x / period * float(freq) + float(freq * 64), sy = y / period * float(freq) + float(freq * 64);
  return stb_perlin_noise3_wrap_nonpow2(sx, sy, z, freq, freq, 0, seed);
}

// What the pattern says at a point.
struct Field {
  std::uint32_t id = 0;  // the stone
  float joint = 0;       // distance to the stone's border, capped at the bevel width
  float rx = 0, ry = 0;  // position relative to the stone's centre
  float moss = 0;        // soil field, -1..1
  float gap = 0;         // the joint's half-width here
};

struct StoneShader {
  Look look;
  float tile = 64;
  unsigned char noiseSeed = 0;

  Field At(const std::vector<StoneCentre>& centres, float x, float y) const {
    const float wx = TileNoise(x, y, tile, 3, 1.5f, noiseSeed) + 0.5f * TileNoise(x, y, tile, 6, 4.5f, noiseSeed);
    const float wy = TileNoise(x, y, tile, 3, 7.5f, noiseSeed) + 0.5f * TileNoise(x, y, tile, 6, 9.5f, noiseSeed);
    const float px = x + look.Warp() * wx, py = y + look.Warp() * wy;
    std::size_t best = 0;
    float d1 = 1e30f;
    for (std::size_t i = 0; i < centres.size(); ++i) {
      const float d = (centres[i].x - px) * (centres[i].x - px) + (centres[i].y - py) * (centres[i].y - py);
      if (d < d1) {
        d1 = d;
        best = i;
      }
    }
    const StoneCentre& s = centres[best];
    // Distances to the two nearest bisectors between this stone's centre and another's, capped,
    // and their smooth minimum, which rounds the stone's corners (Top() where both are capped).
    float a = look.Bevel(), b = look.Bevel();
    for (std::size_t i = 0; i < centres.size(); ++i) {
      if (i == best) continue;
      const float ex = centres[i].x - s.x, ey = centres[i].y - s.y;
      const float d2 = (centres[i].x - px) * (centres[i].x - px) + (centres[i].y - py) * (centres[i].y - py);
      const float d = (d2 - d1) / (2.0f * std::sqrt(ex * ex + ey * ey));
      if (d < a) {
        b = a;
        a = d;
      } else if (d < b) {
        b = d;
      }
    }
    const float h = std::max(look.Round() - (b - a), 0.0f) / look.Round();
    Field f;
    f.id = s.id;
    f.joint = std::max(a - 0.25f * h * h * look.Round(), 0.0f);
    f.rx = px - s.x;
    f.ry = py - s.y;
    f.moss = TileNoise(x, y, tile, 4, 20.0f, noiseSeed) + 0.5f * TileNoise(x, y, tile, 8, 23.0f, noiseSeed);
    f.gap = look.Joint() * std::clamp(1.0f + 0.8f * TileNoise(x, y, tile, 5, 30.0f, noiseSeed), 0.45f, 1.6f);
    return f;
  }

  // The stone's own noise, in its frame.
  float Grain(const Field& f, float freq, float z) const {
    const float ox = 97.0f * Unit(Hash(f.id, 1)), oy = 97.0f * Unit(Hash(f.id, 2));
    return stb_perlin_noise3(f.rx / look.scale * freq + ox, f.ry / look.scale * freq + oy, z, 0, 0, 0);
  }

  // Height above the joints' soil, in texels.
  float Height(const Field& f) const {
    const float rise = Smoothstep(f.gap, look.Top(), f.joint);
    const float top = (1.1f + 0.5f * Unit(Hash(f.id, 3))) * look.scale;
    const float tiltX = (Unit(Hash(f.id, 4)) - 0.5f) * 0.08f, tiltY = (Unit(Hash(f.id, 5)) - 0.5f) * 0.08f;
    const float bumps = 0.35f * Grain(f, 0.18f, 3.0f) + 0.12f * Grain(f, 0.5f, 5.0f);
    return rise * (top + tiltX * f.rx + tiltY * f.ry + bumps * look.scale) + (1.0f - rise) * 0.15f * look.scale * f.moss;
  }

  // Colour before lighting.
  void Albedo(const Field& f, float rgb[3]) const {
    // Stones: each a mix of sandstone, grey and rust tones, with mottling and fine grain.
    static const float kTones[4][3] = {
        {0.57f, 0.52f, 0.45f}, {0.55f, 0.52f, 0.48f}, {0.57f, 0.51f, 0.43f}, {0.53f, 0.51f, 0.48f}};
    const float* a = kTones[Hash(f.id, 6) % 4];
    const float* b = kTones[Hash(f.id, 7) % 4];
    const float mix = Unit(Hash(f.id, 8));
    const float value = 0.93f + 0.14f * Unit(Hash(f.id, 9));
    const float mottle = 0.07f * Grain(f, 0.12f, 11.0f) + 0.04f * Grain(f, 0.45f, 13.0f);
    const float speck = Smoothstep(0.45f, 0.6f, Grain(f, 1.3f, 17.0f)) * 0.08f;
    const float rim = 0.9f + 0.1f * Smoothstep(f.gap, look.Top(), f.joint);  // worn, darker rims
    float stone[3];
    for (int i = 0; i < 3; ++i) stone[i] = (a[i] + (b[i] - a[i]) * mix) * value * (1.0f + mottle - speck) * rim;
    // Joints: dark soil, green with moss in places.
    const float moss = Smoothstep(0.0f, 0.4f, f.moss);
    const float soil[3] = {0.33f - 0.08f * moss, 0.29f + 0.02f * moss, 0.22f - 0.05f * moss};
    const float s = Smoothstep(f.gap - 0.4f * look.scale, f.gap + 0.5f * look.scale, f.joint);
    for (int i = 0; i < 3; ++i) rgb[i] = soil[i] + (stone[i] - soil[i]) * s;
  }
};

std::uint32_t ToByte(float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// One tile: fields on a grid of 3 x 3 samples per texel with one more sample around, heights
// differenced for the light, and each texel the mean of its samples.
void ShadeTile(const StoneShader& shader, const std::vector<StoneCentre>& centres, int tile, int x0, int y0,
               gfx::Image& image) {
  constexpr int kSub = 3, kPad = 1;
  const int n = tile * kSub + 2 * kPad;
  std::vector<Field> fields(std::size_t(n) * std::size_t(n));
  std::vector<float> heights(fields.size());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = (float(i - kPad) + 0.5f) / kSub, y = (float(j - kPad) + 0.5f) / kSub;
      const std::size_t k = std::size_t(j) * std::size_t(n) + std::size_t(i);
      fields[k] = shader.At(centres, x, y);
      heights[k] = shader.Height(fields[k]);
    }
  // Light from the upper left and above; a flat surface gets a factor of 1.
  const float lx = -0.55f, ly = -0.55f, lz = 0.63f;
  for (int ty = 0; ty < tile; ++ty)
    for (int tx = 0; tx < tile; ++tx) {
      float sum[3] = {};
      for (int sj = 0; sj < kSub; ++sj)
        for (int si = 0; si < kSub; ++si) {
          const int i = tx * kSub + si + kPad, j = ty * kSub + sj + kPad;
          auto h = [&](int a, int b) { return heights[std::size_t(b) * std::size_t(n) + std::size_t(a)]; };
          const float step = 2.0f / kSub;
          const float gx = (h(i + 1, j) - h(i - 1, j)) / step, gy = (h(i, j + 1) - h(i, j - 1)) / step;
          const float len = std::sqrt(gx * gx + gy * gy + 1.0f);
          const float diffuse = std::max(0.0f, (-gx * lx - gy * ly + lz) / len) / lz;
          const Field& f = fields[std::size_t(j) * std::size_t(n) + std::size_t(i)];
          const float occlusion = 0.6f + 0.4f * Smoothstep(0.0f, shader.look.Top(), f.joint);
          const float light = (0.35f + 0.65f * diffuse) * occlusion * 1.08f;
          float rgb[3];
          shader.Albedo(f, rgb);
          for (int c = 0; c < 3; ++c) sum[c] += rgb[c] * light;
        }
      image.at(x0 + tx, y0 + ty) =
          gfx::PackArgb(0xFF, ToByte(sum[0] / 9.0f), ToByte(sum[1] / 9.0f), ToByte(sum[2] / 9.0f));
    }
}

}  // namespace

bool MakeStoneTileSet(int size, std::uint32_t seed, gfx::Image* out, std::string* error) {
  if (size < 32 || size % 4 != 0) {
    if (error) *error = "the stone texture needs a size that is a multiple of 4, at least 32";
    return false;
  }
  const int tile = size / 4;
  StoneShader shader;
  shader.tile = float(tile);
  shader.look.scale = float(tile) / 64.0f;
  shader.noiseSeed = static_cast<unsigned char>(seed * 37u + 11u);
  StoneLayoutParams params;
  params.tile = float(tile);
  params.spacing = 16.0f * shader.look.scale;
  // Beyond the nearest centre plus twice the bevel, a centre's bisector lies farther than the
  // bevel, where the joint distance is capped.
  params.reach = 2.0f * shader.look.Bevel() + 0.25f;
  // The grid reaches a sixth of a texel beyond the tile, and the warp moves points by at most
  // 1.5 Warp() each way.
  params.margin = 0.25f + 1.5f * shader.look.Warp();
  params.band = 20.0f * shader.look.scale;
  params.seed = seed;
  StoneLayout layout;
  if (!MakeStoneLayout(params, &layout, error)) return false;
  gfx::Image image(size, size);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) ShadeTile(shader, layout.TileCentres(c, r), tile, c * tile, r * tile, image);
  *out = std::move(image);
  return true;
}

}  // namespace tilegen
