#pragma once
// Whether this build starts worker threads. A web page's module has none (threads there
// need shared memory, which a plain page is not given), so what a worker would do runs on
// the main thread instead, at the same moments of the game's time.
namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

} // namespace engine
