#version 330 core
// The tests' flat-colour program: PositionTex vertices already in clip space, (x, y) with y up and
// z the depth in the devices' 0..1 range.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;
void main() { gl_Position = vec4(aPosition.x, -aPosition.y, 2.0 * aPosition.z - 1.0, 1.0); }
