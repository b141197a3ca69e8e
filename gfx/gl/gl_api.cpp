// The context's features and the calls that differ between desktop OpenGL, OpenGL ES 3.0 and
// WebGL2 (gl_api.h). The desktop build asks libepoxy; the browser build has WebGL2 alone, with its
// extensions under their GL_ names, and reaches EXT_clip_control and WEBGL_polygon_mode through
// the page's WebGL object.
#include "gfx/gl/gl_api.h"

#include <cstring>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// Emscripten's WebGL library has no entry points of its own for these extensions.
EM_JS(void, WebGlClipControl, (GLenum origin, GLenum depth), {
  GLctx.getExtension('EXT_clip_control').clipControlEXT(origin, depth);
});
EM_JS(void, WebGlPolygonMode, (GLenum face, GLenum mode), {
  GLctx.getExtension('WEBGL_polygon_mode').polygonModeWEBGL(face, mode);
});
#endif

namespace gfx {
namespace {

bool HasExtension(const char* name) {
#if defined(__EMSCRIPTEN__)
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (extension && std::strcmp(extension, name) == 0) return true;
  }
  return false;
#else
  return epoxy_has_gl_extension(name);
#endif
}

}  // namespace

GlFeatures ReadGlFeatures() {
  GlFeatures f;
#if defined(__EMSCRIPTEN__)
  f.es = true;
  f.version = 30;
#else
  f.es = !epoxy_is_desktop_gl();
  f.version = epoxy_gl_version();
#endif
  if (f.es) {
    f.textureStorage = f.version >= 30;
    if (HasExtension("GL_EXT_clip_control")) f.clipControl = ClipControlCall::Ext;
#if defined(__EMSCRIPTEN__)
    if (HasExtension("GL_WEBGL_polygon_mode")) f.polygonMode = PolygonModeCall::Webgl;
#else
    if (HasExtension("GL_NV_polygon_mode")) f.polygonMode = PolygonModeCall::Nv;
#endif
  } else {
    f.bgra = true;
    f.textureStorage = HasExtension("GL_ARB_texture_storage");
    if (f.version >= 45 || HasExtension("GL_ARB_clip_control")) f.clipControl = ClipControlCall::Core;
    f.polygonMode = PolygonModeCall::Core;
  }
  return f;
}

void ClipControl(const GlFeatures& features, GLenum origin) {
  switch (features.clipControl) {
    case ClipControlCall::None: break;
#if defined(__EMSCRIPTEN__)
    case ClipControlCall::Core: break;
    case ClipControlCall::Ext: WebGlClipControl(origin, GL_NEGATIVE_ONE_TO_ONE); break;
#else
    case ClipControlCall::Core: glClipControl(origin, GL_NEGATIVE_ONE_TO_ONE); break;
    case ClipControlCall::Ext: glClipControlEXT(origin, GL_NEGATIVE_ONE_TO_ONE); break;
#endif
  }
}

void PolygonMode(const GlFeatures& features, GLenum mode) {
  switch (features.polygonMode) {
    case PolygonModeCall::None: break;
#if defined(__EMSCRIPTEN__)
    case PolygonModeCall::Core:
    case PolygonModeCall::Nv: break;
    case PolygonModeCall::Webgl: WebGlPolygonMode(GL_FRONT_AND_BACK, mode); break;
#else
    case PolygonModeCall::Core: glPolygonMode(GL_FRONT_AND_BACK, mode); break;
    case PolygonModeCall::Nv: glPolygonModeNV(GL_FRONT_AND_BACK, mode); break;
    case PolygonModeCall::Webgl: break;
#endif
  }
}

void ClearDepth(const GlFeatures& features, float depth) {
#if defined(__EMSCRIPTEN__)
  (void)features;
  glClearDepthf(depth);
#else
  if (features.es) {
    glClearDepthf(depth);
  } else {
    glClearDepth(depth);
  }
#endif
}

}  // namespace gfx
