/*
 * Actions pass from pending, which the mutex guards, through running into a batch local to Drain,
 * and are called with the mutex free. An action may therefore Post without deadlock, and what it
 * posts waits in pending for a later Drain.
 */
#include "engine/main_thread_dispatcher.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/debug.h"
#include "engine/caught_exception.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  std::vector<std::function<void()>> running;  // reused between drains
};

Queue& Q() {
  static Queue* q = new Queue;
  return *q;
}

}  // namespace

void MainThreadDispatcher::Post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard<std::mutex> lock(Q().mutex);
  Q().pending.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::Drain() {
  Queue& q = Q();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.pending.empty()) return 0;
    q.running.swap(q.pending);
  }
  // A nested Drain from inside an action finds `running` in use; it only sees `pending`.
  std::vector<std::function<void()>> batch;
  batch.swap(q.running);
  for (auto& action : batch) {
    try {
      action();
    } catch (...) {
      LogCaughtException("a dispatched action");
    }
  }
  // Actions that threw are counted too, and the count must be taken before the clear.
  std::size_t n = batch.size();
  // The actions are destroyed before the lock is taken again, since a captured object's destructor
  // may itself call Post and the mutex is not recursive.
  batch.clear();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.running.empty()) q.running.swap(batch);  // keep the storage for the next drain
  }
  return n;
}

std::size_t MainThreadDispatcher::PendingCount() {
  std::lock_guard<std::mutex> lock(Q().mutex);
  return Q().pending.size();
}

void MainThreadDispatcher::InstallLogPoster() {
  LogEvents::SetMainThreadPoster([](std::function<void()> f) { Post(std::move(f)); });
}

void MainThreadDispatcher::Clear() {
  std::lock_guard<std::mutex> lock(Q().mutex);
  Q().pending.clear();
}

}  // namespace engine
