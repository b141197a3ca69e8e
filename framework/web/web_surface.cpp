// The canvas's WebGL2 context, and the reference device's frames shown through it: each frame is
// uploaded into one texture and read back texel for texel (nearest, as the desktop's surface blit
// scales) by a triangle that covers the canvas. A browser offers no other way to show pixels on a
// canvas that has had a WebGL context.
#include "framework/web/web_surface.h"

#include <GLES3/gl3.h>

#include <cstdio>

#include "framework/web/page_library.h"

namespace fw {
namespace {

// One triangle past the canvas's corners; each pixel fetches the frame's texel under it, row 0 at
// the top. `scale` is the frame's size over the canvas's.
constexpr char kVertexSource[] = R"(#version 300 es
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";
constexpr char kPixelSource[] = R"(#version 300 es
precision highp float;
uniform highp sampler2D frame;
uniform vec2 scale;
uniform float height;
out vec4 colour;
void main() {
  ivec2 texel = ivec2(floor(vec2(gl_FragCoord.x, height - gl_FragCoord.y) * scale));
  colour = vec4(texelFetch(frame, texel, 0).bgr, 1.0);  // the frame's bytes are B, G, R, A
}
)";

unsigned CompileShader(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[512] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  std::fprintf(stderr, "wangtiles: the frame presenter's shader does not compile: %s\n", log);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

bool WebSurface::MakeContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;  // the page shows the frame opaque, as a window does
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // a flipped blit of the frame needs a single-sampled target
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  context_ = emscripten_webgl_create_context(canvas_.c_str(), &attributes);
  if (context_ <= 0) {
    context_ = 0;
    std::fprintf(stderr, "wangtiles: this browser gives the page no WebGL2 context\n");
    return false;
  }
  if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
    DropContext();
    return false;
  }
  return true;
}

void WebSurface::DropContext() {
  if (!context_) return;
  emscripten_webgl_make_context_current(0);
  emscripten_webgl_destroy_context(context_);
  context_ = 0;
  presenting_ = false;
  program_ = texture_ = vertexArray_ = 0;
  textureWidth_ = textureHeight_ = 0;
  ReplaceCanvasElement(canvas_.c_str());
}

bool WebSurface::CreateGlContext() {
  DropContext();  // the presenter's, if the reference device was shown last
  return MakeContext();
}

void WebSurface::DrawableSize(int* width, int* height) const {
  emscripten_get_canvas_element_size(canvas_.c_str(), width, height);
}

void* WebSurface::GlProcAddress(const char* name) const { return emscripten_webgl_get_proc_address(name); }

bool WebSurface::MakePresenter() {
  if (!MakeContext()) return false;
  presenting_ = true;
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexSource);
  const GLuint pixel = CompileShader(GL_FRAGMENT_SHADER, kPixelSource);
  if (!vertex || !pixel) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, pixel);
  glLinkProgram(program_);
  glDeleteShader(vertex);
  glDeleteShader(pixel);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    std::fprintf(stderr, "wangtiles: the frame presenter's program does not link\n");
    return false;
  }
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "frame"), 0);
  scaleLocation_ = glGetUniformLocation(program_, "scale");
  heightLocation_ = glGetUniformLocation(program_, "height");
  glGenVertexArrays(1, &vertexArray_);  // no attributes: the corners come from the vertex index
  glBindVertexArray(vertexArray_);
  glGenTextures(1, &texture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  return true;
}

gfx::Status WebSurface::PresentPixels(const gfx::Image& frame) {
  if (frame.empty()) return gfx::kErrInvalidArg;
  if (!presenting_ && !MakePresenter()) {
    DropContext();
    return gfx::kErrFail;
  }
  emscripten_webgl_make_context_current(context_);
  int width = 0, height = 0;
  DrawableSize(&width, &height);
  if (width <= 0 || height <= 0) return gfx::kOk;  // nothing to show it in
  if (frame.width != textureWidth_ || frame.height != textureHeight_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame.width, frame.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 frame.texels.data());
    textureWidth_ = frame.width;
    textureHeight_ = frame.height;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    frame.texels.data());
  }
  glViewport(0, 0, width, height);
  glUniform2f(scaleLocation_, float(frame.width) / float(width), float(frame.height) / float(height));
  glUniform1f(heightLocation_, float(height));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  return gfx::kOk;
}

}  // namespace fw
