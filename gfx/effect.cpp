// Effect runtime: parameter lookup by name, per-pass loading of registers and stages, and the
// capture and restore of the device's shader state around a technique.
#include "gfx/effect.h"

namespace gfx {

Status Effect::Create(Device& device, const EffectDesc& desc, std::unique_ptr<Effect>* out) {
  out->reset();
  if (desc.techniques.empty()) return kErrInvalidArg;
  std::unique_ptr<Effect> effect(new Effect(device, desc));
  effect->values_.resize(desc.parameters.size());
  for (const EffectTechniqueDesc& technique : desc.techniques) effect->programs_.emplace_back(technique.passes.size());
  effect->programsMade_.resize(desc.techniques.size());
  // The first technique's programs now, so that a device that cannot make them fails here; the
  // others when a pass of theirs first begins (making a program is slow on a software device).
  Status status = effect->MakePrograms(0);
  if (Failed(status)) return status;
  *out = std::move(effect);
  return kOk;
}

Status Effect::MakePrograms(int technique) {
  std::optional<Status>& made = programsMade_[std::size_t(technique)];
  if (made) return *made;  // asked once: a failure is not tried again every frame
  made = kOk;
  const auto& passes = desc_.techniques[std::size_t(technique)].passes;
  auto& programs = programs_[std::size_t(technique)];
  for (std::size_t pass = 0; pass < passes.size() && Succeeded(*made); ++pass) {
    made = device_.CreateProgram(passes[pass].program, &programs[pass]);
  }
  return *made;
}

int Effect::FindParameter(std::string_view name, ParameterType type) const {
  for (std::size_t i = 0; i < desc_.parameters.size(); ++i) {
    if (desc_.parameters[i].type == type && name == desc_.parameters[i].name) return int(i);
  }
  return -1;
}

Status Effect::SetTechnique(std::string_view name) {
  for (std::size_t i = 0; i < desc_.techniques.size(); ++i) {
    if (name == desc_.techniques[i].name) {
      technique_ = int(i);
      return kOk;
    }
  }
  return kErrInvalidCall;
}

Status Effect::SetMatrix(std::string_view name, const glm::mat4& value) {
  int i = FindParameter(name, ParameterType::Matrix);
  if (i < 0) return kErrInvalidCall;
  values_[i].matrix = value;
  return kOk;
}

Status Effect::SetFloat(std::string_view name, float value) {
  int i = FindParameter(name, ParameterType::Float);
  if (i < 0) return kErrInvalidCall;
  values_[i].number = value;
  return kOk;
}

Status Effect::SetTexture(std::string_view name, Texture* texture) {
  int i = FindParameter(name, ParameterType::Texture);
  if (i < 0) return kErrInvalidCall;
  values_[i].texture = texture;
  return kOk;
}

Status Effect::Begin(unsigned* passCount, unsigned /*flags*/) {
  if (begun_) return kErrInvalidCall;
  saved_ = device_.GetShaderState();
  begun_ = true;
  if (passCount) *passCount = unsigned(desc_.techniques[technique_].passes.size());
  return kOk;
}

Status Effect::BeginPass(unsigned pass) {
  const auto& passes = desc_.techniques[technique_].passes;
  if (!begun_ || activePass_ >= 0 || pass >= passes.size()) return kErrInvalidCall;
  activePass_ = int(pass);
  // A program that cannot be made leaves the pass without one: it draws nothing.
  Status made = MakePrograms(technique_);
  device_.SetProgram(programs_[technique_][pass].get());
  // Numeric parameters into their registers.
  for (std::size_t i = 0; i < desc_.parameters.size(); ++i) {
    const EffectParameterDesc& p = desc_.parameters[i];
    if (p.type == ParameterType::Matrix) {
      glm::vec4 columns[4] = {values_[i].matrix[0], values_[i].matrix[1], values_[i].matrix[2], values_[i].matrix[3]};
      if (p.vertexRegister >= 0) device_.SetVertexConstants(p.vertexRegister, columns, 4);
      if (p.pixelRegister >= 0) device_.SetPixelConstants(p.pixelRegister, columns, 4);
    } else if (p.type == ParameterType::Float) {
      glm::vec4 value(values_[i].number, 0.0f, 0.0f, 0.0f);
      if (p.vertexRegister >= 0) device_.SetVertexConstants(p.vertexRegister, &value, 1);
      if (p.pixelRegister >= 0) device_.SetPixelConstants(p.pixelRegister, &value, 1);
    }
  }
  // The pass's samplers: their texture and six states into the stages.
  const EffectPassDesc& desc = passes[pass];
  for (int stage = 0; stage < kMaxTextureStages; ++stage) {
    if (!desc.samplers[stage]) continue;
    int s = FindParameter(desc.samplers[stage], ParameterType::Sampler);
    if (s < 0) continue;
    const EffectParameterDesc& sampler = desc_.parameters[s];
    int t = sampler.texture ? FindParameter(sampler.texture, ParameterType::Texture) : -1;
    device_.SetTexture(stage, t >= 0 ? values_[t].texture : nullptr);
    device_.SetSamplerState(stage, sampler.samplerState);
  }
  return made;
}

Status Effect::EndPass() {
  if (activePass_ < 0) return kErrInvalidCall;
  activePass_ = -1;
  return kOk;
}

Status Effect::End() {
  if (!begun_) return kErrInvalidCall;
  if (activePass_ >= 0) activePass_ = -1;
  device_.SetShaderState(saved_);
  begun_ = false;
  return kOk;
}

}  // namespace gfx
