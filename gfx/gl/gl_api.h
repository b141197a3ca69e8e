// The OpenGL API as the device calls it wherever it runs: libepoxy's entry points on the desktop
// (desktop GL 3.3 core and OpenGL ES 3.0 contexts alike), emscripten's OpenGL ES 3.0 header in a
// browser (WebGL2). The device calls only what both offer, plus the few calls below that one of
// them lacks, each taken the way the context's features (read once, GlFeatures) say it can be.
#pragma once
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
// Desktop values the device names on paths a WebGL2 context never takes, and the values of
// EXT_clip_control (the same as the desktop's).
#define GL_BGRA 0x80E1
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_LOWER_LEFT 0x8CA1
#define GL_UPPER_LEFT 0x8CA2
#define GL_NEGATIVE_ONE_TO_ONE 0x935E
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>

namespace gfx {

// How the context sets the clip origin (rows flipped without an offscreen pass), if it can.
enum class ClipControlCall : std::uint8_t { None, Core, Ext };
// How it draws triangles' edges only, if it can; without, the device draws the edges as lines.
enum class PolygonModeCall : std::uint8_t { None, Core, Nv, Webgl };

// What the current context offers of what the device uses beyond the calls both APIs have.
struct GlFeatures {
  bool es = false;              // OpenGL ES 3.0 or WebGL2: GLSL ES programs, glClearDepthf
  int version = 0;              // 10 * major + minor
  bool bgra = false;            // BGRA texel and vertex colour formats, and a texture's swizzle
  bool textureStorage = false;  // glTexStorage2D
  ClipControlCall clipControl = ClipControlCall::None;
  PolygonModeCall polygonMode = PolygonModeCall::None;
};

// The features of the current context.
GlFeatures ReadGlFeatures();

// The calls that differ, each made as `features` says; ClipControl and PolygonMode only where
// the features offer them.
void ClipControl(const GlFeatures& features, GLenum origin);
void PolygonMode(const GlFeatures& features, GLenum mode);
void ClearDepth(const GlFeatures& features, float depth);

}  // namespace gfx
