// The plane's vertex program (every technique's): the row vector (x, y, z, 1) times the matrix whose
// columns are vc[0..3], and the texture coordinate passed on unchanged. Depth is moved from 0..w
// to OpenGL's -w..w, and y negated for the OpenGL device's top-down rows.
#version 330 core

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;

#include "tile_slots_vertex.glsl"

out vec2 vTexCoord;

void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 clip = vec4(dot(p, g_mWorldViewProjection(0)), dot(p, g_mWorldViewProjection(1)), dot(p, g_mWorldViewProjection(2)),
                   dot(p, g_mWorldViewProjection(3)));
  gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
  vTexCoord = aTexCoord;
}
