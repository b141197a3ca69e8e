// The split view's second set, which compare:KIND puts beside the shown one: a set of another kind,
// loaded from tileset2:FILE or made from the same example, and what the device draws it with (the
// set, its tile map from the same random values as the shown set's, and the textures of the modes
// drawn with it, made when first drawn). Its globals are in app_state.h.
#pragma once
#include <memory>
#include <glm/mat4x4.hpp>
#include "gfx/device.h"
#include "src/texture_mode.h"
#include "synth/tilings.h"

// What the plane is drawn with: a set's textures on the device and its kind.
struct PlaneSet {
  gfx::Texture* tiles = nullptr;
  gfx::Texture* map = nullptr;  // the random edge map, or a kind's tile map
  gfx::Texture* chain = nullptr;
  gfx::Texture* gaussian = nullptr;
  gfx::Texture* table = nullptr;
  const glm::mat4* colour = nullptr;
  synth::Tiling tiling = synth::Tiling::Edge;
};
// The shown set's (g_pWangTexture and the others).
PlaneSet ShownPlaneSet();
// The second set's, while it is on the device.
bool CompareSetOnDevice();
PlaneSet ComparePlaneSet();

// With compare:KIND, the second set on `device`: made from an example (g_CompareExampleTileSet),
// else loaded from tileset2:FILE and held to the kind its file names (a set that cannot be shown
// is told on stderr with its path and reason, and its status returned); else none yet, kOk.
gfx::Status CreateCompareSet(gfx::Device* device);
// Its map from the random edge map `colours` just drawn (the shown set's own random values).
gfx::Status CreateCompareMap(gfx::Device* device, const gfx::Image& colours);
// The textures `mode` reads of the second set, made now unless it has them; false when they
// cannot be made (told on stderr).
bool EnsureCompareModeTextures(gfx::Device* device, TextureMode mode);
void ReleaseCompareSet();
