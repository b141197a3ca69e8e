// The table of texture modes: one row per mode, in F4's order.
#include "src/texture_mode.h"

namespace {

// One constant table holds each mode's strings, and the enum value is the row index, so the rows
// must stay in the enum's order. Lookups index it directly, parsing searches it and returns the
// index as the mode.
struct ModeRow {
  const char* name;
  const char* label;
  const char* technique;
};

constexpr ModeRow kModes[kTextureModeCount] = {
    {"exact", nullptr, "WangTechnique"},
    {"filtered", "Texture: filtered (mip-mapped, 8x anisotropic)", "FilteredWangTechnique"},
    {"repeat", "Texture: repeat (mip-mapped, 8x anisotropic)", "RepeatTechnique"},
    {"hex", "Texture: hex (mip-mapped, 8x anisotropic)", "HexTechnique"},
    {"stochastic", "Texture: stochastic (mip-mapped, 8x anisotropic)", "StochasticTechnique"},
};

// No range check: the mode must be one of the enumerators.
const ModeRow& Row(TextureMode mode) { return kModes[static_cast<int>(mode)]; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

const char* TextureModeName(TextureMode mode) { return Row(mode).name; }
const char* TextureModeLabel(TextureMode mode) { return Row(mode).label; }
const char* TextureModeTechnique(TextureMode mode, synth::Tiling tiling) {
  if (tiling != synth::Tiling::Edge && mode == TextureMode::Exact) return "TileMapTechnique";
  if (tiling != synth::Tiling::Edge && mode == TextureMode::Filtered) return "FilteredTileMapTechnique";
  return Row(mode).technique;
}

TextureMode NextTextureMode(TextureMode mode) {
  // Stochastic is 4, and 5 % 5 gives 0, exact.
  return static_cast<TextureMode>((static_cast<int>(mode) + 1) % kTextureModeCount);
}

std::optional<TextureMode> ParseTextureMode(std::string_view name) {
  for (int i = 0; i < kTextureModeCount; ++i) {
    std::string_view candidate = kModes[i].name;
    // Equal lengths keep candidate[k] in range and refuse prefixes such as "hexa".
    if (candidate.size() != name.size()) continue;
    bool same = true;
    // Lowers the input alone, so the table's names must be lower case.
    for (std::size_t k = 0; k < name.size() && same; ++k) same = Lower(name[k]) == candidate[k];
    if (same) return static_cast<TextureMode>(i);
  }
  return std::nullopt;
}
