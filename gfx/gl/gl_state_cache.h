// What the OpenGL context holds of the states the device sets (capabilities, fill and cull
// modes, depth and colour masks, the scissor box, the program in use, texture bindings and
// sampler parameters), so that each call is made only when its state changes. Unknown at first:
// the first call of each is always made. The device's textures and programs share it.
#pragma once
#include <array>
#include <map>
#include <optional>
#include "gfx/device.h"
#include "gfx/gl/gl_api.h"
#include "image/sampler_state.h"

namespace gfx {

class GlStateCache {
 public:
  // The unit textures are bound on to be made, filled or deleted, beside the drawing stages.
  static constexpr int kEditUnit = kMaxTextureStages;

  explicit GlStateCache(const GlFeatures& features) : features_(features) {}
  const GlFeatures& Features() const { return features_; }

  void Capability(GLenum capability, bool on) {
    std::optional<bool>& held = capabilities_[capability];
    if (held == on) return;
    held = on;
    on ? glEnable(capability) : glDisable(capability);
  }
  // Only where the context has a polygon mode (GlFeatures::polygonMode).
  void PolygonMode(GLenum mode) {
    if (Changed(polygonMode_, mode)) gfx::PolygonMode(features_, mode);
  }
  void CullFace(GLenum face) {
    if (Changed(cullFace_, face)) glCullFace(face);
  }
  void DepthMask(bool on) {
    if (Changed(depthMask_, on)) glDepthMask(on ? GL_TRUE : GL_FALSE);
  }
  void ColorMask(bool on) {
    if (Changed(colorMask_, on)) glColorMask(on, on, on, on);
  }
  void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (Changed(scissor_, std::array<GLint, 4>{x, y, width, height})) glScissor(x, y, width, height);
  }
  void UseProgram(GLuint program) {
    if (Changed(program_, program)) glUseProgram(program);
  }
  // Binds `texture` to GL_TEXTURE_2D of `unit`, making the unit active only when it must.
  void BindTexture(int unit, GLuint texture) {
    if (textures_[std::size_t(unit)] == texture) return;
    if (Changed(activeUnit_, unit)) glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    textures_[std::size_t(unit)] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  // Binds `texture` on the edit unit, for the calls that follow on GL_TEXTURE_2D.
  void BindForEditing(GLuint texture) {
    BindTexture(kEditUnit, texture);
    if (Changed(activeUnit_, kEditUnit)) glActiveTexture(GL_TEXTURE0 + kEditUnit);
  }
  // A texture deleted is unbound from every unit.
  void Forget(GLuint texture) {
    for (std::optional<GLuint>& bound : textures_) {
      if (bound == texture) bound = 0;
    }
  }
  // The sampler object of `stage` set to `state`, parameter by parameter as they change.
  void Sampler(int stage, GLuint sampler, const SamplerState& state, GLint minFilter, GLint magFilter, GLint wrapS,
               GLint wrapT) {
    std::optional<SamplerState>& held = samplers_[std::size_t(stage)];
    if (held == state) return;
    const std::array<GLint, 4> values{minFilter, magFilter, wrapS, wrapT};
    std::array<std::optional<GLint>, 4>& parameters = samplerParameters_[std::size_t(stage)];
    constexpr GLenum kNames[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    for (std::size_t i = 0; i < 4; ++i) {
      if (Changed(parameters[i], values[i])) glSamplerParameteri(sampler, kNames[i], values[i]);
    }
    held = state;
  }

 private:
  template <class T>
  static bool Changed(std::optional<T>& held, const T& value) {
    if (held == value) return false;
    held = value;
    return true;
  }

  GlFeatures features_;
  std::map<GLenum, std::optional<bool>> capabilities_;
  std::optional<GLenum> polygonMode_, cullFace_;
  std::optional<bool> depthMask_, colorMask_;
  std::optional<std::array<GLint, 4>> scissor_;
  std::optional<GLuint> program_;
  std::optional<int> activeUnit_;
  std::array<std::optional<GLuint>, kMaxTextureStages + 1> textures_;
  std::array<std::optional<SamplerState>, kMaxTextureStages> samplers_;
  std::array<std::array<std::optional<GLint>, 4>, kMaxTextureStages> samplerParameters_;
};

}  // namespace gfx
