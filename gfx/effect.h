// Effects: named techniques made of passes, each pass a program for both devices plus the
// samplers it reads; parameters set by name and loaded into the pass's constant registers and
// texture stages when a pass begins. Begin captures the device's shader state; End restores it.
// An effect is described by data (EffectDesc) built into the program; nothing is compiled at run
// time beyond what the OpenGL driver does with the embedded GLSL.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <glm/mat4x4.hpp>
#include "gfx/device.h"

namespace gfx {

enum class ParameterType : std::uint8_t { Matrix, Float, Texture, Sampler };

struct EffectParameterDesc {
  const char* name = nullptr;
  ParameterType type = ParameterType::Float;
  // Numeric parameters: the first constant register they are loaded into, per program stage
  // (-1: not read there). A matrix takes four registers, register i holding column i.
  int vertexRegister = -1;
  int pixelRegister = -1;
  // Samplers: the texture parameter they read and their six states.
  const char* texture = nullptr;
  SamplerState samplerState;
};

struct EffectPassDesc {
  const char* name = "P0";
  ProgramDesc program;
  // Which sampler parameter each texture stage reads (null: none).
  const char* samplers[kMaxTextureStages] = {};
};

struct EffectTechniqueDesc {
  const char* name = nullptr;
  std::vector<EffectPassDesc> passes;
};

struct EffectDesc {
  std::vector<EffectParameterDesc> parameters;
  std::vector<EffectTechniqueDesc> techniques;
};

class Effect {
 public:
  // Makes the first technique's programs on the device, failing with the device's status if one
  // cannot be made; another technique's are made when a pass of it first begins.
  static Status Create(Device& device, const EffectDesc& desc, std::unique_ptr<Effect>* out);

  Status SetTechnique(std::string_view name);
  Status SetMatrix(std::string_view name, const glm::mat4& value);
  Status SetFloat(std::string_view name, float value);
  Status SetTexture(std::string_view name, Texture* texture);

  // Begin captures the device's shader state and reports the technique's pass count. BeginPass
  // returns the device's status when the pass's program could not be made (it then draws nothing).
  Status Begin(unsigned* passCount, unsigned flags);
  Status BeginPass(unsigned pass);
  Status EndPass();
  Status End();

  // The effect holds no device state that a reset loses; these keep the lifecycle explicit.
  void OnLostDevice() {}
  Status OnResetDevice() { return kOk; }

 private:
  struct Value {
    glm::mat4 matrix{0.0f};
    float number = 0.0f;
    Texture* texture = nullptr;
  };
  Effect(Device& device, EffectDesc desc) : device_(device), desc_(std::move(desc)) {}
  int FindParameter(std::string_view name, ParameterType type) const;
  // Makes the technique's programs not made yet; the first failing status, if any.
  Status MakePrograms(int technique);

  Device& device_;
  EffectDesc desc_;
  std::vector<Value> values_;
  std::vector<std::vector<std::unique_ptr<Program>>> programs_;  // [technique][pass]
  std::vector<std::optional<Status>> programsMade_;                // [technique]: none until asked
  int technique_ = 0;
  bool begun_ = false;
  int activePass_ = -1;
  ShaderState saved_;
};

}  // namespace gfx
