// The effect's data: parameters in declaration order with their registers, sampler states, and
// the techniques WangTechnique (the lookup) and SimpleTechnique (one plain texture read), then
// those of the filtered texture modes: FilteredWangTechnique, RepeatTechnique, HexTechnique,
// StochasticTechnique; and the exact and filtered lookup of the corner and three-colour sets,
// TileMapTechnique and FilteredTileMapTechnique.
#include "src/tile_effect.h"

#include <initializer_list>
#include <glm/geometric.hpp>
#include "app_glsl.h"
#include "tile_slots.h"
#include "src/pixel_programs.h"
#include "synth/wang_lookup.h"

namespace {

// Every technique's vertex program: (x, y, z, 1) times the world-view-projection matrix.
void PlaneVertexProgram(const void* vertex, const glm::vec4* c, gfx::CpuVertexOut& out) {
  const float* v = static_cast<const float*>(vertex);
  glm::vec4 p(v[0], v[1], v[2], 1.0f);
  const glm::vec4* m = c + slots::kWorldViewProjection;
  out.position = {glm::dot(p, m[0]), glm::dot(p, m[1]), glm::dot(p, m[2]), glm::dot(p, m[3])};
  out.varyings[0] = v[3];
  out.varyings[1] = v[4];
}

// A pass of the plane: its vertex program and a mode's pixel program (which reads the varyings'
// differences in the filtered modes), and the texture stages the program reads.
gfx::EffectPassDesc PlanePass(gfx::GlslSource glslPixel, gfx::CpuPixelProgram cpuPixel, bool differences,
                              std::initializer_list<slots::Stage> stages) {
  gfx::EffectPassDesc pass{.program = {.layout = gfx::VertexLayout::PositionTex,
                                       .glslVertex = kPlaneVertGlsl,
                                       .glslPixel = glslPixel,
                                       .cpuVertex = PlaneVertexProgram,
                                       .cpuPixel = cpuPixel,
                                       .varyingCount = 2,
                                       .cpuPixelDifferences = differences}};
  for (const slots::Stage& stage : stages) pass.samplers[stage.stage] = stage.sampler;
  return pass;
}

gfx::EffectDesc MakeTileEffectDesc() {
  using gfx::AddressMode;
  using gfx::Filter;
  using gfx::ParameterType;
  gfx::EffectDesc desc;
  desc.parameters = {
      {"g_mWorldViewProjection", ParameterType::Matrix, slots::kWorldViewProjection, -1, nullptr, {}},
      {"g_fTexSize", ParameterType::Float, -1, slots::kTexSize.reg, nullptr, {}},
      {"g_fInvTexSize", ParameterType::Float, -1, slots::kInvTexSize.reg, nullptr, {}},
      {"Texture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"Sampler", ParameterType::Sampler, -1, -1, "Texture",
       {Filter::Linear, Filter::Linear, Filter::Linear, AddressMode::Clamp, AddressMode::Clamp}},
      {"WangTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"WangSampler", ParameterType::Sampler, -1, -1, "WangTexture", kTileSetSamplerState},
      {"RandTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"RandSampler", ParameterType::Sampler, -1, -1, "RandTexture", kEdgeMapSamplerState},
      // The filtered modes' own: trilinear, wrapping, and a level-of-detail bias (0 unless a
      // measurement asks for level 0 only).
      {"g_fLodBias", ParameterType::Float, -1, slots::kLodBias.reg, nullptr, {}},
      {"FilteredWangTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"FilteredWangSampler", ParameterType::Sampler, -1, -1, "FilteredWangTexture",
       {Filter::Linear, Filter::Linear, Filter::Linear, AddressMode::Wrap, AddressMode::Wrap}},
      // The stochastic mode's: the Gaussian form (as the tile set's chain) and the tables
      // (bilinear within and between rows, one level, clamped), and the matrix back to colour.
      {"g_mStochasticColour", ParameterType::Matrix, -1, slots::kColour, nullptr, {}},
      {"GaussianTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"GaussianSampler", ParameterType::Sampler, -1, -1, "GaussianTexture",
       {Filter::Linear, Filter::Linear, Filter::Linear, AddressMode::Wrap, AddressMode::Wrap}},
      {"HistogramTableTexture", ParameterType::Texture, -1, -1, nullptr, {}},
      {"HistogramTableSampler", ParameterType::Sampler, -1, -1, "HistogramTableTexture",
       {Filter::Linear, Filter::Linear, Filter::None, AddressMode::Clamp, AddressMode::Clamp}},
      // The corner and three-colour sets' lookups: 1 / the set's tiles a side (their tile map is
      // read through RandSampler).
      {"g_fInvTilesPerSide", ParameterType::Float, -1, slots::kInvTilesPerSide.reg, nullptr, {}},
  };

  using namespace slots;
  desc.techniques = {
      {"WangTechnique", {PlanePass(kWangFragGlsl, programs::WangPixelSpan, false, {kTileSet, kEdgeMap})}},
      {"SimpleTechnique", {PlanePass(kSimpleFragGlsl, programs::SimplePixelSpan, false, {kPlainTexture})}},
      {"FilteredWangTechnique",
       {PlanePass(kWangFilteredFragGlsl, programs::FilteredWangPixelSpan, true, {kTileChain, kEdgeMap})}},
      {"RepeatTechnique", {PlanePass(kRepeatFragGlsl, programs::RepeatPixelSpan, true, {kTileChain})}},
      {"HexTechnique", {PlanePass(kHexFragGlsl, programs::HexPixelSpan, true, {kTileChain})}},
      {"StochasticTechnique",
       {PlanePass(kStochasticFragGlsl, programs::StochasticPixelSpan, true, {kGaussian, kHistogramTables})}},
      {"TileMapTechnique", {PlanePass(kWangTileMapFragGlsl, programs::TileMapPixelSpan, false, {kTileSet, kEdgeMap})}},
      {"FilteredTileMapTechnique",
       {PlanePass(kWangTileMapFilteredFragGlsl, programs::FilteredTileMapPixelSpan, true, {kTileChain, kEdgeMap})}},
  };
  return desc;
}

}  // namespace

const gfx::EffectDesc& TileEffectDesc() {
  static const gfx::EffectDesc desc = MakeTileEffectDesc();
  return desc;
}
