#version 330 core
// Screen-space quads of the sprite batch: back-buffer pixels (origin top left, y down) to clip
// space at depth 0. vc[0] = (2 / width, -2 / height, -1, 1); the colour arrives as r, g, b, a.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

uniform vec4 vc[8];

out vec2 texCoord;
out vec4 color;

void main() {
  // Depth 0 of the device's 0..1 range is -w in OpenGL's clip space; y is negated because the
  // OpenGL device stores its rows top-down.
  vec2 clip = inPosition * vc[0].xy + vc[0].zw;
  gl_Position = vec4(clip.x, -clip.y, -1.0, 1.0);
  texCoord = inTexCoord;
  color = inColor;
}
