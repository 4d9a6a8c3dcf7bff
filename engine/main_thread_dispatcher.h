// A queue of actions for the main thread. Any thread may Post; the frame driver drains the queue
// once a frame on the main thread, in posting order. An action posted while the queue drains runs
// at the next drain. It also carries the engine log's main-thread event for lines logged on other
// threads (installed by InstallLogPoster, which the frame driver calls). It owns the queued actions
// and nothing else.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

struct MainThreadDispatcher {
  static void Post(std::function<void()> action);
  // Runs the actions queued before this call; an action that throws is reported on the engine log
  // as an exception and the rest still run. Returns how many ran. Main thread only.
  static std::size_t Drain();
  static std::size_t PendingCount();
  // Makes the engine log hand main-thread log events for other threads' lines to Post.
  static void InstallLogPoster();
  // Drops queued actions without running them (for tests).
  static void Clear();
};

}  // namespace engine
