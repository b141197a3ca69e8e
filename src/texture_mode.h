// The texture modes of the plane: the Wang lookup as it stands (exact, the default), the same
// lookup mip-mapped and anisotropically filtered, and for comparison the whole tile set plainly
// repeated, hex-tiled or stochastically tiled with histogram-preserving blending, all with the
// same filtering. Names, overlay labels and the effect technique of each.
#pragma once
#include <optional>
#include <string_view>
#include "synth/tilings.h"

enum class TextureMode { Exact, Filtered, Repeat, Hex, Stochastic };
inline constexpr int kTextureModeCount = 5;

// "exact", "filtered", "repeat", "hex", "stochastic": the names the option mode:NAME takes.
const char* TextureModeName(TextureMode mode);
// The mode named `name` (letter case ignored), or nothing for an unknown name.
std::optional<TextureMode> ParseTextureMode(std::string_view name);
// The mode after `mode` in the order above, the last followed by the first (F4).
TextureMode NextTextureMode(TextureMode mode);
// The overlay line naming the mode and its filtering, e.g. "Texture: filtered (mip-mapped, 8x
// anisotropic)"; null for exact, which shows no line.
const char* TextureModeLabel(TextureMode mode);
// The technique of the tiling effect that draws the mode for a set of `tiling`'s kind: the exact
// and filtered lookups of the corner and three-colour sets read their tile map; the other modes
// read the packed set whatever its kind, one tile a cell.
const char* TextureModeTechnique(TextureMode mode, synth::Tiling tiling = synth::Tiling::Edge);
