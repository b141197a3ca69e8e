// The effect's data: parameters in declaration order with their registers, sampler states, and
// the techniques WangTechnique (the lookup) and SimpleTechnique (one plain texture read), then
// those of the filtered texture modes: FilteredWangTechnique, RepeatTechnique, HexTechnique,
// StochasticTechnique.
#include "src/tile_effect.h"

#include <glm/geometric.hpp>
#include "app_glsl.h"
#include "src/filtered_lookup.h"
#include "src/pixel_programs.h"
#include "synth/wang_lookup.h"

namespace {

// Every technique's vertex program: (x, y, z, 1) times the matrix in c0..c3 (column i in ci).
void PlaneVertexProgram(const void* vertex, const glm::vec4* c, gfx::CpuVertexOut& out) {
  const float* v = static_cast<const float*>(vertex);
  glm::vec4 p(v[0], v[1], v[2], 1.0f);
  out.position = {glm::dot(p, c[0]), glm::dot(p, c[1]), glm::dot(p, c[2]), glm::dot(p, c[3])};
  out.varyings[0] = v[3];
  out.varyings[1] = v[4];
}

// The lookup: c0.x = N, c1.x = 1/N; s0 the tile set, s1 the edge map.
glm::vec4 WangPixelProgram(const float* varyings, const glm::vec4* c, const gfx::CpuSampler* s) {
  return WangPixel(varyings[0], varyings[1], c[0].x, c[1].x, s[1], s[0]);
}

// The filtered modes: c0.x = N, c1.x = 1/N, c2.x = lod bias; s0 the mode's texture, s1 the edge map.
glm::vec4 FilteredWangPixelProgram(const float* varyings, const float* ddx, const float* ddy, const glm::vec4* c,
                                   const gfx::CpuSampler* s) {
  return FilteredWangPixel({varyings[0], varyings[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[1].x, c[2].x,
                           s[1], s[0]);
}

glm::vec4 RepeatPixelProgram(const float* varyings, const float* ddx, const float* ddy, const glm::vec4* c,
                             const gfx::CpuSampler* s) {
  return RepeatPixel({varyings[0], varyings[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[2].x, s[0]);
}

glm::vec4 HexPixelProgram(const float* varyings, const float* ddx, const float* ddy, const glm::vec4* c,
                          const gfx::CpuSampler* s) {
  return HexPixel({varyings[0], varyings[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[2].x, s[0]);
}

// Stochastic tiling: c2.x = lod bias, c3..c6 the colour matrix; s0 the Gaussian form, s1 its tables.
glm::vec4 StochasticPixelProgram(const float* varyings, const float* ddx, const float* ddy, const glm::vec4* c,
                                 const gfx::CpuSampler* s) {
  const glm::mat4 colour(c[3], c[4], c[5], c[6]);
  return StochasticPixel({varyings[0], varyings[1]}, {ddx[0], ddx[1]}, {ddy[0], ddy[1]}, c[0].x, c[2].x, colour, s[0],
                         s[1]);
}

// A pass of a filtered mode: the plane's vertex program, the mode's pixel programs (the
// reference device's with its span form), its texture on stage 0 and a second one (the edge map,
// the stochastic tables) on stage 1 when it reads one.
gfx::EffectPassDesc FilteredPass(gfx::GlslSource glslPixel, gfx::CpuGradientPixelProgram cpuPixel,
                                 gfx::CpuGradientPixelSpanProgram cpuSpan, const char* texture,
                                 const char* second = nullptr) {
  return {.program = {.layout = gfx::VertexLayout::PositionTex,
                     .glslVertex = kPlaneVertGlsl,
                     .glslPixel = glslPixel,
                     .cpuVertex = PlaneVertexProgram,
                     .varyingCount = 2,
                     .cpuPixelWithGradients = cpuPixel,
                     .cpuPixelSpanWithGradients = cpuSpan},
          .samplers = {texture, second}};
}

glm::vec4 SimplePixelProgram(const float* varyings, const glm::vec4*, const gfx::CpuSampler* s) {
  return s[0].Sample(varyings[0], varyings[1]);
}

gfx::EffectDesc MakeTileEffectDesc() {
  using gfx::AddressMode;
  using gfx::Filter;
  using gfx::ParameterType;
  gfx::EffectDesc desc;
  desc.parameters = {
      {"g_mWorldViewProjection", ParameterType::Matrix, 0, -1, nullptr, {}},
      {"g_fTexSize", ParameterType::Float, -1, 0, nullptr, {}},
      {"g_fInvTexSize", ParameterType::Float, -1, 1, nullptr, {}},
      {"Texture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"Sampler", ParameterType::Sampler, -1, -1, "Texture",
       {Filter::Linear, Filter::Linear, Filter::Linear, AddressMode::Clamp, AddressMode::Clamp}},
      {"WangTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"WangSampler", ParameterType::Sampler, -1, -1, "WangTexture", kTileSetSamplerState},
      {"RandTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"RandSampler", ParameterType::Sampler, -1, -1, "RandTexture", kEdgeMapSamplerState},
      // The filtered modes' own: trilinear, wrapping, and a level-of-detail bias (0 unless a
      // measurement asks for level 0 only).
      {"g_fLodBias", ParameterType::Float, -1, 2, nullptr, {}},
      {"FilteredWangTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"FilteredWangSampler", ParameterType::Sampler, -1, -1, "FilteredWangTexture",
       {Filter::Linear, Filter::Linear, Filter::Linear, AddressMode::Wrap, AddressMode::Wrap}},
      // The stochastic mode's: the Gaussian form (as the tile set's chain) and the tables
      // (bilinear within and between rows, one level, clamped), and the matrix back to colour.
      {"g_mStochasticColour", ParameterType::Matrix, -1, 3, nullptr, {}},
      {"GaussianTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"GaussianSampler", ParameterType::Sampler, -1, -1, "GaussianTexture",
       {Filter::Linear, Filter::Linear, Filter::Linear, AddressMode::Wrap, AddressMode::Wrap}},
      {"HistogramTableTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"HistogramTableSampler", ParameterType::Sampler, -1, -1, "HistogramTableTexture",
       {Filter::Linear, Filter::Linear, Filter::None, AddressMode::Clamp, AddressMode::Clamp}},
  };

  const gfx::EffectPassDesc wang{.program = {.layout = gfx::VertexLayout::PositionTex,
                                              .glslVertex = kPlaneVertGlsl,
                                              .glslPixel = kWangFragGlsl,
                                              .cpuVertex = PlaneVertexProgram,
                                              .cpuPixel = WangPixelProgram,
                                              .varyingCount = 2,
                                              .cpuPixelSpan = WangPixelSpan},
                                  .samplers = {"WangSampler", "RandSampler"}};
  const gfx::EffectPassDesc simple{.program = {.layout = gfx::VertexLayout::PositionTex,
                                                .glslVertex = kPlaneVertGlsl,
                                                .glslPixel = kSimpleFragGlsl,
                                                .cpuVertex = PlaneVertexProgram,
                                                .cpuPixel = SimplePixelProgram,
                                                .varyingCount = 2,
                                                .cpuPixelSpan = SimplePixelSpan},
                                    .samplers = {"Sampler"}};

  desc.techniques = {
      {"WangTechnique", {wang}},
      {"SimpleTechnique", {simple}},
      {"FilteredWangTechnique",
       {FilteredPass(kWangFilteredFragGlsl, FilteredWangPixelProgram, FilteredWangPixelSpan, "FilteredWangSampler",
                     "RandSampler")}},
      {"RepeatTechnique", {FilteredPass(kRepeatFragGlsl, RepeatPixelProgram, RepeatPixelSpan, "FilteredWangSampler")}},
      {"HexTechnique", {FilteredPass(kHexFragGlsl, HexPixelProgram, HexPixelSpan, "FilteredWangSampler")}},
      {"StochasticTechnique", {FilteredPass(kStochasticFragGlsl, StochasticPixelProgram, StochasticPixelSpan,
                                            "GaussianSampler", "HistogramTableSampler")}},
  };
  return desc;
}

}  // namespace

const gfx::EffectDesc& TileEffectDesc() {
  static const gfx::EffectDesc desc = MakeTileEffectDesc();
  return desc;
}
