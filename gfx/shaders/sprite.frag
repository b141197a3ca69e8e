#version 330 core
// Sprite pixels: the texel of stage 0 (a glyph atlas, an image or a white texel) times the
// vertex colour. Blending is the device's render state, not done here.
in vec2 texCoord;
in vec4 color;

uniform sampler2D s0;

out vec4 fragColor;

void main() {
  fragColor = texture(s0, texCoord) * color;
}
