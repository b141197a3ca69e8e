// Whether this build may start threads: always on the desktop; in a web page only when built with
// them (such a page loads only where it is cross-origin isolated). Where it may not, work that a
// worker would do runs on the calling thread instead; in a page that also holds for work that
// opens files and is waited for.
#pragma once

namespace gfx {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kCanStartThreads = false;
#else
inline constexpr bool kCanStartThreads = true;
#endif

// Whether the main thread may wait for a worker that opens files. Not in a web page, even one
// with threads: its file system lives on the page's main thread, which carries out a worker's
// file calls for it, so a main thread waiting for that worker waits for itself.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kCanWaitForFileWork = false;
#else
inline constexpr bool kCanWaitForFileWork = kCanStartThreads;
#endif

}  // namespace gfx
