// The page's canvas as the devices' surface: a WebGL2 context for the OpenGL device, and for the
// reference device a context of its own that shows each frame as a texture drawn on one triangle
// covering the canvas. Relies on emscripten's html5 WebGL functions; it knows nothing of events.
#pragma once
#include <emscripten/html5_webgl.h>

#include <string>

#include "gfx/surface.h"

namespace fw {

class WebSurface final : public gfx::Surface {
 public:
  // `canvas` is the canvas element's selector ("#canvas").
  explicit WebSurface(std::string canvas) : canvas_(std::move(canvas)) {}
  ~WebSurface() override { DropContext(); }
  WebSurface(const WebSurface&) = delete;
  WebSurface& operator=(const WebSurface&) = delete;

  bool CreateGlContext() override;
  void DestroyGlContext() override { DropContext(); }
  void SetSwapInterval(int) override {}  // the browser paces frames itself
  void SwapBuffers() override {}         // the canvas is shown when the frame's callback returns
  void DrawableSize(int* width, int* height) const override;
  void* GlProcAddress(const char* name) const override;
  gfx::Status PresentPixels(const gfx::Image& frame) override;

 private:
  bool MakeContext();
  // Ends the context and puts a fresh canvas in the old one's place: a canvas keeps one WebGL
  // context for its life, and the next user must not find the last one's state in it.
  void DropContext();
  bool MakePresenter();

  std::string canvas_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  bool presenting_ = false;  // the context is the presenter's, not the OpenGL device's
  unsigned program_ = 0, texture_ = 0, vertexArray_ = 0;
  int scaleLocation_ = -1, heightLocation_ = -1;
  int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace fw
