// A GLSL program stage's text in the two languages the OpenGL device compiles: GLSL 3.30 core for
// desktop contexts and GLSL ES 3.00 for OpenGL ES 3.0 and WebGL2. The build makes both from one
// file and checks both (cmake/embed_glsl.cmake); the device takes the one its context speaks.
#pragma once

namespace gfx {

struct GlslSource {
  const char* core = nullptr;
  const char* es = nullptr;
};

}  // namespace gfx
