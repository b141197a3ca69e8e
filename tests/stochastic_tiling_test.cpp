// Stochastic tiling: the Gaussian form of a tile set and its tables (each texel comes back through
// them, the form is Gaussian, coarser levels' tables narrow to their levels' contrast), and the
// pixel program against a plain transcription of its arithmetic at points where the three
// patches it blends differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include "image/image_load.h"
#include "tests/oracles/pixel_programs.h"
#include "src/histogram_transform.h"

namespace {

std::vector<gfx::Image> LoadSet(const std::string& path) {
  std::vector<gfx::Image> levels;
  EXPECT_EQ(gfx::LoadTextureImage(path, levels), gfx::kOk) << path;
  return levels;
}

// A 32 x 32 set of strongly correlated colours: a few flat blotches and a gradient, so that the
// histogram has spikes, gaps and one long tail.
gfx::Image BlotchySet() {
  gfx::Image set(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      unsigned g = ((x / 8 + y / 8) % 3 == 0) ? 40u : 90u + unsigned(x * 3 + y);
      if (x == 5 && y == 7) g = 250;
      set.at(x, y) = gfx::PackArgb(255, g, std::min(255u, g + 20u), g / 2);
    }
  return set;
}

glm::vec3 Rgb255(std::uint32_t t) { return {float(gfx::RedOf(t)), float(gfx::GreenOf(t)), float(gfx::BlueOf(t))}; }

gfx::CpuSampler Sampler(const gfx::Image& level0, const std::vector<gfx::Image>* chain, gfx::SamplerState state) {
  gfx::CpuSampler s;
  s.image = &level0;
  s.state = state;
  if (chain) s.levels = chain->data(), s.levelCount = int(chain->size());
  return s;
}

constexpr gfx::SamplerState kChainState{gfx::Filter::Linear, gfx::Filter::Linear, gfx::Filter::Linear,
                                        gfx::AddressMode::Wrap, gfx::AddressMode::Wrap};
constexpr gfx::SamplerState kTableState{gfx::Filter::Linear, gfx::Filter::Linear, gfx::Filter::None,
                                        gfx::AddressMode::Clamp, gfx::AddressMode::Clamp};

// Every texel through the transform, the level-0 table and the colour matrix comes back, as the
// devices read them: in bytes, which bound it (a byte of the Gaussian spans more of the set's
// values where they are sparse, and the tails past three deviations are clamped), so on average
// within 0.6/255 and 98 % within 2/255; the form's histogram is the Gaussian's; the last level's
// table gives the set's mean for every Gaussian value.
TEST(StochasticTiling, GaussianFormAndTablesGiveTheSetBack) {
  struct Case {
    std::string name;
    gfx::Image set;
  } cases[] = {{"committed set", LoadSet(WANGTILES_SOURCE_DIR "/media/wang.bmp")[0]}, {"blotchy set", BlotchySet()}};
  for (const Case& c : cases) {
    const GaussianTileSet g = MakeGaussianTileSet(c.set);
    ASSERT_EQ(g.levels[0].width, c.set.width) << c.name;
    ASSERT_EQ(int(g.colour[3].w), int(g.levels.size())) << c.name;
    const gfx::CpuSampler table = Sampler(g.table, nullptr, kTableState);
    float worst = 0.0f;
    long within = 0, within2 = 0;
    double total = 0.0;
    double sum[3] = {}, squares[3] = {};
    for (std::size_t i = 0; i < c.set.texels.size(); ++i) {
      const glm::vec3 gaussian = Rgb255(g.levels[0].texels[i]) / 255.0f;
      const glm::vec3 axes = oracle::HistogramTableRead(table, gaussian, 0.0f, g.colour[3].w);
      const glm::vec3 back = glm::vec3(g.colour[0]) * axes.x + glm::vec3(g.colour[1]) * axes.y +
                             glm::vec3(g.colour[2]) * axes.z + glm::vec3(g.colour[3]);
      const glm::vec3 d = glm::abs(back * 255.0f - Rgb255(c.set.texels[i]));
      worst = std::max({worst, d.x, d.y, d.z});
      within += std::max({d.x, d.y, d.z}) <= 1.0f;
      within2 += std::max({d.x, d.y, d.z}) <= 2.0f;
      total += double(d.x + d.y + d.z) / 3.0;
      for (int k = 0; k < 3; ++k) sum[k] += gaussian[k], squares[k] += double(gaussian[k]) * gaussian[k];
    }
    const double n = double(c.set.texels.size());
    std::printf("%s: round trip within 1/255 for %.2f %% of texels, within 2/255 for %.2f %%, mean %.2f / 255, "
                "worst %.2f / 255\n",
                c.name.c_str(), 100.0 * double(within) / n, 100.0 * double(within2) / n, total / n, worst);
    EXPECT_LE(total / n, 0.6) << c.name;
    EXPECT_GE(double(within2) / n, 0.98) << c.name;
    for (int k = 0; k < 3; ++k) {
      const double mean = sum[k] / n, deviation = std::sqrt(squares[k] / n - mean * mean);
      EXPECT_NEAR(mean, 0.5, 0.01) << c.name << ", axis " << k;
      EXPECT_NEAR(deviation, 1.0 / 6.0, 0.01) << c.name << ", axis " << k;
    }
    // The last level is one texel: its table maps every value to it.
    const float last = g.colour[3].w - 1.0f;
    const glm::vec3 low = oracle::HistogramTableRead(table, glm::vec3(0.1f), last, g.colour[3].w);
    const glm::vec3 high = oracle::HistogramTableRead(table, glm::vec3(0.9f), last, g.colour[3].w);
    EXPECT_LE(glm::length(high - low), 2.0f / 255.0f) << c.name;
  }
}

// ---- The pixel program against a plain transcription ------------------------------------

// The triangle lattice's corners as points: corner (i, j) of the skewed grid sits at
// (i + j / 2, j sqrt(3) / 2) / (2 sqrt(3)) in texture coordinates; the pixel's triangle is the
// one of the three nearest corners, its weights the barycentric coordinates solved from them.
struct Transcribed {
  glm::ivec2 corner[3];
  double weight[3];
};

Transcribed Triangle(glm::dvec2 st) {
  const double scale = 2.0 * std::sqrt(3.0);
  auto position = [&](glm::ivec2 k) { return glm::dvec2(k.x + 0.5 * k.y, k.y * std::sqrt(3.0) / 2.0) / scale; };
  // The skewed cell the point is in, then the half of it.
  const double j = std::floor(st.y * scale * 2.0 / std::sqrt(3.0));
  const double i = std::floor(st.x * scale - 0.5 * st.y * scale * 2.0 / std::sqrt(3.0));
  const glm::ivec2 base{int(i), int(j)};
  const glm::ivec2 a = base, b = base + glm::ivec2(1, 0), c = base + glm::ivec2(0, 1), d = base + glm::ivec2(1, 1);
  // The diagonal from b to c splits the cell: the point is on a's side or d's side.
  auto barycentric = [&](glm::ivec2 p0, glm::ivec2 p1, glm::ivec2 p2, double* w) {
    const glm::dvec2 v0 = position(p1) - position(p0), v1 = position(p2) - position(p0), v2 = st - position(p0);
    const double den = v0.x * v1.y - v1.x * v0.y;
    w[1] = (v2.x * v1.y - v1.x * v2.y) / den;
    w[2] = (v0.x * v2.y - v2.x * v0.y) / den;
    w[0] = 1.0 - w[1] - w[2];
  };
  Transcribed t;
  double w[3];
  barycentric(a, b, c, w);
  if (w[0] >= 0.0) {
    t.corner[0] = a, t.corner[1] = c, t.corner[2] = b;
    t.weight[0] = w[0], t.weight[1] = w[2], t.weight[2] = w[1];
  } else {
    barycentric(d, c, b, w);
    t.corner[0] = d, t.corner[1] = b, t.corner[2] = c;
    t.weight[0] = w[0], t.weight[1] = w[2], t.weight[2] = w[1];
  }
  return t;
}

// Table row 0 read by hand: linear between the two nearest entries.
double TableValue(const gfx::Image& table, int channel, double g) {
  const double x = std::clamp(g, 0.0, 1.0) * (table.width - 1);
  const int k = std::min(int(x), table.width - 2);
  auto entry = [&](int e) { return double((table.at(e, 0) >> (16 - 8 * channel)) & 0xFF) / 255.0; };
  return entry(k) + (x - k) * (entry(k + 1) - entry(k));
}

// Close up (level 0 only, no filtering between levels): at points whose three patches differ
// by at least 0.1 and whose weights are all at least 0.15, the program gives the transcription's
// colour within 1.5 / 255; a blend without the deviation's correction, or with two weights
// swapped, is far from it.
TEST(StochasticTiling, PixelProgramFollowsItsArithmetic) {
  const gfx::Image set = LoadSet(WANGTILES_SOURCE_DIR "/media/wang.bmp")[0];
  const GaussianTileSet g = MakeGaussianTileSet(set);
  const gfx::CpuSampler gaussian = Sampler(g.levels[0], &g.levels, kChainState);
  const gfx::CpuSampler table = Sampler(g.table, nullptr, kTableState);
  const float texSize = 8.0f;
  const glm::vec2 gradient(0.02f / float(set.width) / (0.25f * texSize), 0.0f);  // far below a texel
  int tested = 0, plainFar = 0, swappedFar = 0;
  for (int p = 0; p < 4000 && tested < 200; ++p) {
    const glm::vec2 uv(float((p * 7919) % 10007) / 10007.0f, float((p * 104729) % 10009) / 10009.0f);
    const glm::dvec2 st = glm::dvec2(uv) * (0.25 * texSize);
    const Transcribed t = Triangle(st);
    if (std::min({t.weight[0], t.weight[1], t.weight[2]}) < 0.15) continue;
    glm::dvec3 read[3];
    for (int i = 0; i < 3; ++i) {
      const glm::vec2 at = glm::vec2(st) + oracle::HexCornerOffset(t.corner[i].x, t.corner[i].y);
      read[i] = glm::dvec3(gaussian.SampleLinear(at.x, at.y));
    }
    if (glm::length(read[0] - read[1]) < 0.1 || glm::length(read[1] - read[2]) < 0.1 ||
        glm::length(read[0] - read[2]) < 0.1)
      continue;
    ++tested;
    auto colour = [&](const double (&w)[3], bool keepDeviation) {
      glm::dvec3 mixed = w[0] * read[0] + w[1] * read[1] + w[2] * read[2];
      if (keepDeviation) mixed = (mixed - 0.5) / std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) + 0.5;
      glm::dvec3 rgb = glm::dvec3(glm::vec3(g.colour[3]));
      for (int c = 0; c < 3; ++c) rgb += glm::dvec3(glm::vec3(g.colour[c])) * TableValue(g.table, c, mixed[c]);
      return rgb * 255.0;
    };
    const glm::dvec3 expected = colour(t.weight, true);
    const glm::dvec3 got = glm::dvec3(glm::vec3(oracle::StochasticPixel(uv, gradient, glm::vec2(gradient.y, gradient.x),
                                                                texSize, 0.0f, g.colour, gaussian, table))) *
                           255.0;
    const glm::dvec3 d = glm::abs(got - expected);
    EXPECT_LE(std::max({d.x, d.y, d.z}), 1.5) << "at (" << uv.x << ", " << uv.y << ")";
    const double swapped[3] = {t.weight[1], t.weight[0], t.weight[2]};
    plainFar += glm::length(colour(t.weight, false) - got) > 4.0;
    swappedFar += glm::length(colour(swapped, true) - got) > 4.0;
  }
  ASSERT_GE(tested, 100);
  EXPECT_GE(plainFar, tested * 3 / 4) << "the deviation's correction must show";
  EXPECT_GE(swappedFar, tested / 2) << "each weight must go with its own corner";
}

// The Gaussian form's bytes come from a table of the byte boundaries' probabilities: the same
// byte as the quantile itself gives, rounded, everywhere; at each boundary and a few units in the
// last place around it (where the table hands over to the quantile), a hair further off (where
// it does not), in the tails and at the ends, and over random probabilities.
TEST(StochasticTiling, GaussianBytesAreTheRoundedQuantile) {
  auto rounded = [](double p) {
    return std::uint32_t(std::lround(std::clamp(0.5 + (1.0 / 6.0) * NormalQuantile(p), 0.0, 1.0) * 255.0));
  };
  std::vector<double> probabilities = {0.0, 1e-300, 1e-12, 1e-6, 1e-3, 0.5, 1.0 - 1e-9, 1.0 - 1e-16, 1.0};
  for (int k = 1; k <= 255; ++k) {
    const double boundary = NormalCdf(((k - 0.5) / 255.0 - 0.5) * 6.0);
    for (double offset : {0.0, 1e-13, -1e-13, 1e-11, -1e-11, 3e-11, -3e-11, 1e-9, -1e-9, 1e-7, -1e-7})
      probabilities.push_back(boundary + offset);
    double below = boundary, above = boundary;
    for (int ulp = 0; ulp < 8; ++ulp) {
      below = std::nextafter(below, 0.0), above = std::nextafter(above, 1.0);
      probabilities.push_back(below), probabilities.push_back(above);
    }
  }
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (int i = 0; i < 200000; ++i) probabilities.push_back(uniform(rng));
  int wrong = 0;
  for (double p : probabilities) {
    if (GaussianByte(p) == rounded(p)) continue;
    if (++wrong <= 5) ADD_FAILURE() << "p = " << p << ": " << GaussianByte(p) << " against " << rounded(p);
  }
  EXPECT_EQ(wrong, 0) << "of " << probabilities.size();
  EXPECT_EQ(GaussianByte(0.0), 0u);
  EXPECT_EQ(GaussianByte(0.5), 128u);
  EXPECT_EQ(GaussianByte(1.0), 255u);
}

}  // namespace
