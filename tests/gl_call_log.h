// A log of the OpenGL calls a test makes through libepoxy: each logged function's pointer is
// swapped for one that records the call (its name and its integer arguments) and calls the
// driver's function, as SDL finds it. The
// state-setting calls can then be judged: a call that sets a state to the value it already has is
// redundant. Needs a current context before the first logged call.
#pragma once
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct GlCall {
  const char* name;
  std::vector<long long> args;  // the integer arguments; others as 0
};

inline std::vector<GlCall>& GlCallRecord() {
  static std::vector<GlCall> calls;
  return calls;
}

template <auto* Slot>
struct LoggedGlFunction;

template <typename R, typename... A, R (**Slot)(A...)>
struct LoggedGlFunction<Slot> {
  static inline R (*real)(A...) = nullptr;
  static inline R (*saved)(A...) = nullptr;
  static inline const char* name = "";

  static long long AsInteger(...) { return 0; }
  template <typename T>
  static long long AsInteger(T value) requires std::is_integral_v<T> { return static_cast<long long>(value); }

  static R Call(A... args) {
    GlCallRecord().push_back({name, {AsInteger(args)...}});
    return real(args...);
  }
  // (libepoxy's own first pointer would call back through the slot, so the driver's is asked for.)
  static void Install(const char* functionName) {
    name = functionName;
    saved = *Slot;
    real = reinterpret_cast<R (*)(A...)>(SDL_GL_GetProcAddress(functionName));
    if (real) *Slot = &Call;
  }
  static void Remove() { *Slot = saved; }
};

#define WANGTILES_LOGGED_GL_FUNCTIONS(X)                                                                             \
  X(glEnable) X(glDisable) X(glPolygonMode) X(glFrontFace) X(glCullFace) X(glDepthFunc) X(glDepthMask)               \
  X(glBlendFunc) X(glScissor) X(glColorMask) X(glClearColor) X(glClear) X(glClearDepth) X(glViewport)                \
  X(glClipControl) X(glBindFramebuffer) X(glBlitFramebuffer) X(glUseProgram) X(glUniform4fv) X(glActiveTexture)      \
  X(glBindTexture) X(glSamplerParameteri) X(glBindSampler) X(glBindVertexArray) X(glBindBuffer) X(glBufferData)      \
  X(glEnableVertexAttribArray) X(glDisableVertexAttribArray) X(glVertexAttribPointer) X(glDrawArrays)               \
  X(glReadPixels) X(glReadBuffer) X(glPixelStorei) X(glTexSubImage2D) X(glLinkProgram)

// Logs the calls made while it lives; the record starts empty.
class GlCallLog {
 public:
  GlCallLog() {
    GlCallRecord().clear();
#define WANGTILES_INSTALL(f) LoggedGlFunction<&epoxy_##f>::Install(#f);
    WANGTILES_LOGGED_GL_FUNCTIONS(WANGTILES_INSTALL)
#undef WANGTILES_INSTALL
  }
  ~GlCallLog() {
#define WANGTILES_REMOVE(f) LoggedGlFunction<&epoxy_##f>::Remove();
    WANGTILES_LOGGED_GL_FUNCTIONS(WANGTILES_REMOVE)
#undef WANGTILES_REMOVE
  }
  GlCallLog(const GlCallLog&) = delete;
  GlCallLog& operator=(const GlCallLog&) = delete;

  std::size_t Count() const { return GlCallRecord().size(); }
  std::size_t Count(const std::string& name) const {
    std::size_t n = 0;
    for (const GlCall& call : GlCallRecord()) n += name == call.name;
    return n;
  }
  void Clear() { GlCallRecord().clear(); }

  // The state-setting calls of the record that set a state to the value the context already
  // held from an earlier call of the record.
  std::vector<std::string> Redundant() const {
    std::map<std::pair<std::string, std::vector<long long>>, std::vector<long long>> held;
    long long activeUnit = -1;
    std::vector<std::string> redundant;
    auto set = [&](const GlCall& call, std::string state, std::vector<long long> key, std::vector<long long> value) {
      auto [it, inserted] = held.try_emplace({std::move(state), std::move(key)}, value);
      if (!inserted && it->second == value) redundant.push_back(call.name);
      it->second = std::move(value);
    };
    for (const GlCall& call : GlCallRecord()) {
      const std::string name = call.name;
      const std::vector<long long>& a = call.args;
      if (name == "glEnable" || name == "glDisable") set(call, "capability", {a[0]}, {name == "glEnable"});
      else if (name == "glSamplerParameteri") set(call, name, {a[0], a[1]}, {a[2]});
      else if (name == "glActiveTexture") { set(call, name, {}, {a[0]}); activeUnit = a[0]; }
      else if (name == "glBindTexture") set(call, name, {activeUnit, a[0]}, {a[1]});
      else if (name == "glBindSampler" || name == "glBindBuffer") set(call, name, {a[0]}, {a[1]});
      else if (name == "glPolygonMode" || name == "glBlendFunc") set(call, name, {}, {a[0], a[1]});
      else if (name == "glScissor") set(call, name, {}, a);
      else if (name == "glFrontFace" || name == "glCullFace" || name == "glDepthFunc" || name == "glDepthMask" ||
               name == "glUseProgram" || name == "glBindVertexArray")
        set(call, name, {}, {a[0]});
    }
    return redundant;
  }
};
