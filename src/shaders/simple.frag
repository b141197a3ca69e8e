// Plain textured pixel program: the colour of texture stage 0 at the interpolated coordinate.
// Filtering and addressing are set by the device; nothing else is computed.
#version 330 core

in vec2 vTexCoord;
out vec4 fragColor;

#include "tile_slots_pixel.glsl"

void main() {
  fragColor = texture(Sampler, vTexCoord);
}
