// The Wang tiling effect: its parameters, samplers and techniques (the exact lookup, one plain
// read, one for each filtered texture mode), each pass with its GLSL programs (embedded at build
// time) and the same programs in C++ for the reference device.
#pragma once
#include "gfx/effect.h"

// The description the effect is created from.
const gfx::EffectDesc& TileEffectDesc();
