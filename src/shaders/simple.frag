// Plain textured pixel program: the colour of texture stage 0 at the interpolated coordinate.
// Filtering and addressing are set by the device; nothing else is computed.
#version 330 core

in vec2 vTexCoord;
out vec4 fragColor;

uniform sampler2D s0;

void main() {
  fragColor = texture(s0, vTexCoord);
}
