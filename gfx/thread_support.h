// Whether this build may start threads: always on the desktop; in a web page only when built with
// them (such a page loads only where it is cross-origin isolated). Where it may not, work that a
// worker would do runs on the calling thread instead.
#pragma once

namespace gfx {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kCanStartThreads = false;
#else
inline constexpr bool kCanStartThreads = true;
#endif

}  // namespace gfx
