// Shading of the stone picture: a point's look depends on its nearest stone centre, its capped
// distances to that stone's two nearest borders and noise of the stone's own or of the picture's
// period. Centres come from dart throwing on the wrapped plane; the picture is shaded in blocks,
// each with the centres near it. Relies on stb_perlin.
#include "synth/stone_example.h"

#define STB_PERLIN_IMPLEMENTATION  // the one translation unit that compiles it
#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace synth {
namespace {

// A stone's centre; `id` names the stone, whose look is drawn from it.
struct StoneCentre {
  float x = 0, y = 0;
  std::uint32_t id = 0;
};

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

// Noise repeating with `period`, `freq` lattice cells per period.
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
  float period = 384;         // the picture's side
  int repeats = 6;            // 64-texel tiles of the look across the picture
  float originX = 0, originY = 0;  // where the block being shaded lies in the picture
  unsigned char noiseSeed = 0;

  // Noise of the picture's period at a block's point, `freq` lattice cells per 64-texel tile.
  float Noise(float x, float y, int freq, float z, unsigned char seed) const {
    return TileNoise(x + originX, y + originY, period, freq * repeats, z, seed);
  }

  Field At(const std::vector<StoneCentre>& centres, float x, float y) const {
    const float wx = Noise(x, y, 3, 1.5f, noiseSeed) + 0.5f * Noise(x, y, 6, 4.5f, noiseSeed);
    const float wy = Noise(x, y, 3, 7.5f, noiseSeed) + 0.5f * Noise(x, y, 6, 9.5f, noiseSeed);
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
    f.moss = Noise(x, y, 4, 20.0f, noiseSeed) + 0.5f * Noise(x, y, 8, 23.0f, noiseSeed);
    f.gap = look.Joint() * std::clamp(1.0f + 0.8f * Noise(x, y, 5, 30.0f, noiseSeed), 0.45f, 1.6f);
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

  // How much of a point is stone rather than the soil of a joint, 0..1.
  float Cover(const Field& f) const { return Smoothstep(f.gap - 0.4f * look.scale, f.gap + 0.5f * look.scale, f.joint); }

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
    const float s = Cover(f);
    for (int i = 0; i < 3; ++i) rgb[i] = soil[i] + (stone[i] - soil[i]) * s;
  }
};

// One block: fields on a grid of 3 x 3 samples per texel with one more sample around, heights
// differenced for the light, and each texel the mean of its samples. `centres` are in the
// block's coordinates.
void ShadeBlock(const StoneShader& shader, const std::vector<StoneCentre>& centres, int block, int x0, int y0,
                gfx::Image& image, std::vector<float>& cover) {
  constexpr int kSub = 3, kPad = 1;
  const int n = block * kSub + 2 * kPad;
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
  for (int ty = 0; ty < block; ++ty)
    for (int tx = 0; tx < block; ++tx) {
      float sum[3] = {}, stone = 0;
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
          stone += shader.Cover(f);
        }
      cover[std::size_t(y0 + ty) * std::size_t(image.width) + std::size_t(x0 + tx)] = stone / 9.0f;
      image.at(x0 + tx, y0 + ty) =
          gfx::PackArgb(0xFF, gfx::UnitToByte(sum[0] / 9.0f), gfx::UnitToByte(sum[1] / 9.0f), gfx::UnitToByte(sum[2] / 9.0f));
    }
}

// Stone centres by dart throwing on the plane that wraps at `side`: a candidate is kept when it
// keeps its distance to every centre so far (the sum of their sizes, scaled by `closeness`).
struct Darts {
  float side = 384, spacing = 16;
  std::vector<StoneCentre> centres;
  std::vector<float> sizes;

  static float Wrapped(float d, float side) { return d - side * std::round(d / side); }

  void Throw(std::mt19937& rng, int tries, float closeness) {
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * float(rng() >> 8) * (1.0f / 16777216.0f); };
    // A grid of cells of one spacing holds the centres near each point.
    const int cells = std::max(1, int(side / spacing));
    const float cell = side / float(cells);
    std::vector<std::vector<int>> grid(std::size_t(cells * cells));
    auto cellOf = [&](float v) { return std::clamp(int(v / cell), 0, cells - 1); };
    for (int i = 0; i < int(centres.size()); ++i)
      grid[std::size_t(cellOf(centres[std::size_t(i)].y) * cells + cellOf(centres[std::size_t(i)].x))].push_back(i);
    for (int n = 0; n < tries; ++n) {
      const float x = uniform(0, side), y = uniform(0, side), size = uniform(0.75f, 1.25f);
      bool free = true;
      const int cx = cellOf(x), cy = cellOf(y);
      for (int dy = -2; dy <= 2 && free; ++dy)
        for (int dx = -2; dx <= 2 && free; ++dx)
          for (int i : grid[std::size_t(((cy + dy + cells) % cells) * cells + (cx + dx + cells) % cells)]) {
            const StoneCentre& o = centres[std::size_t(i)];
            const float need = closeness * spacing * 0.5f * (size + sizes[std::size_t(i)]);
            if (std::hypot(Wrapped(o.x - x, side), Wrapped(o.y - y, side)) < need) {
              free = false;
              break;
            }
          }
      if (!free) continue;
      grid[std::size_t(cy * cells + cx)].push_back(int(centres.size()));
      centres.push_back({x, y, std::uint32_t(centres.size() + 1)});
      sizes.push_back(size);
    }
  }
};

}  // namespace

int StoneExampleSide(int tile) { return 6 * tile; }

bool MakeStoneExample(int side, int tile, std::uint32_t seed, gfx::Image* out, std::vector<float>* stoneCover,
                      std::string* error) {
  if (tile < 16 || side < tile || side > 8192) {
    if (error) *error = "the stone texture needs tiles of at least 16 texels";
    return false;
  }
  StoneShader shader;
  shader.look.scale = float(tile) / 64.0f;
  shader.period = float(side);
  shader.repeats = std::max(1, int(std::lround(float(side) / (64.0f * shader.look.scale))));
  shader.noiseSeed = static_cast<unsigned char>(seed * 37u + 11u);
  Darts darts;
  darts.side = float(side);
  darts.spacing = 16.0f * shader.look.scale;
  std::mt19937 rng(seed);
  const int tries = int(40.0f * float(side) * float(side) / (darts.spacing * darts.spacing));
  darts.Throw(rng, tries, 0.9f);
  // Small stones in the holes that are left, where the cells around a hole would otherwise meet
  // in a fan of thin wedges.
  darts.Throw(rng, tries, 0.7f);

  gfx::Image image(side, side);
  std::vector<float> cover(image.texels.size());
  const int block = 32;
  const float reach = 2.5f * darts.spacing;  // centres farther than this from a block never matter
  for (int y0 = 0; y0 < side; y0 += block)
    for (int x0 = 0; x0 < side; x0 += block) {
      const int bw = std::min(block, side - x0), bh = std::min(block, side - y0);
      const float mx = float(x0) + 0.5f * float(bw), my = float(y0) + 0.5f * float(bh);
      std::vector<StoneCentre> near;
      for (const StoneCentre& c : darts.centres) {
        const float dx = Darts::Wrapped(c.x - mx, float(side)), dy = Darts::Wrapped(c.y - my, float(side));
        if (std::fabs(dx) < 0.5f * float(bw) + reach && std::fabs(dy) < 0.5f * float(bh) + reach)
          near.push_back({mx + dx - float(x0), my + dy - float(y0), c.id});
      }
      StoneShader local = shader;
      local.originX = float(x0);
      local.originY = float(y0);
      if (bw == block && bh == block) {
        ShadeBlock(local, near, block, x0, y0, image, cover);
      } else {  // a last, narrower block: shade a whole one and keep what fits
        gfx::Image scratch(block, block);
        std::vector<float> scratchCover(scratch.texels.size());
        ShadeBlock(local, near, block, 0, 0, scratch, scratchCover);
        for (int y = 0; y < bh; ++y)
          for (int x = 0; x < bw; ++x) {
            image.at(x0 + x, y0 + y) = scratch.at(x, y);
            cover[std::size_t(y0 + y) * std::size_t(side) + std::size_t(x0 + x)] = scratchCover[std::size_t(y * block + x)];
          }
      }
    }
  *out = std::move(image);
  if (stoneCover) *stoneCover = std::move(cover);
  return true;
}

}  // namespace synth
