/*
 * Holds scheduled functions in a pending list and runs each once its time has come. Tick first
 * moves the due calls to a second list, sorts that, then runs it, so an action may schedule or
 * cancel calls without disturbing the loop. Cancelling only flags a call, which Tick then skips.
 */
#include "engine/delayed_call.h"

#include <cmath>
#include <exception>
#include <vector>

#include "engine/base/debug.h"
#include "engine/caught_exception.h"
#include "engine/component.h"
#include "engine/time.h"

namespace engine {
namespace {

struct Call {
  DelayedCallId id = 0;
  double due = 0;
  bool realTime = false;
  int frame = 0;  // scheduled in this frame
  const void* owner = nullptr;
  std::function<void()> action;
  bool cancelled = false;
};

struct Calls {
  std::vector<Call> pending;
  std::vector<Call> due;  // reused each tick
  DelayedCallId next = 1;
};

Calls& K() {
  static Calls* k = new Calls;
  return *k;
}

}  // namespace

DelayedCallId DelayedCalls::Schedule(float delaySeconds, std::function<void()> action, const void* owner,
                                     bool realTime) {
  // NaN, infinite, zero and negative delays become 0. With game time at 10.0, a delay of 2.5 gives
  // a due time of 12.5.
  double delay = std::isfinite(delaySeconds) && delaySeconds > 0.0f ? delaySeconds : 0.0;
  Call c;
  c.id = K().next++;
  c.realTime = realTime;
  c.due = (realTime ? Time::realtimeSinceStartupAsDouble() : Time::timeAsDouble()) + delay;
  c.frame = Time::frameCount();
  c.owner = owner;
  c.action = std::move(action);
  K().pending.push_back(std::move(c));
  return K().pending.back().id;
}

void DelayedCalls::Cancel(DelayedCallId id) {
  for (auto& c : K().pending) {
    if (c.id == id) c.cancelled = true;
  }
  // Also reaches calls collected by the Tick in progress, so an action can cancel one that would
  // run later in the same pass.
  for (auto& c : K().due) {
    if (c.id == id) c.cancelled = true;
  }
}

void DelayedCalls::CancelAllOwnedBy(const void* owner) {
  if (owner == nullptr) return;
  for (auto& c : K().pending) {
    if (c.owner == owner) c.cancelled = true;
  }
  for (auto& c : K().due) {
    if (c.owner == owner) c.cancelled = true;
  }
}

// A call already moved to the due list counts as not pending, even before its action has run.
bool DelayedCalls::IsPending(DelayedCallId id) {
  for (const auto& c : K().pending) {
    if (c.id == id) return !c.cancelled;
  }
  return false;
}

std::size_t DelayedCalls::PendingCount() {
  std::size_t n = 0;
  for (const auto& c : K().pending) n += c.cancelled ? 0 : 1;
  return n;
}

void DelayedCalls::Tick() {
  Calls& k = K();
  if (!k.due.empty()) return;  // a call ran a nested frame: the outer tick owns the list
  const double now = Time::timeAsDouble();
  const double real = Time::realtimeSinceStartupAsDouble();
  const int frame = Time::frameCount();
  std::size_t keep = 0;
  for (std::size_t i = 0; i < k.pending.size(); ++i) {
    Call& c = k.pending[i];
    bool isDue = !c.cancelled && c.frame < frame && (c.realTime ? real : now) >= c.due;
    if (c.cancelled) continue;
    if (isDue) {
      k.due.push_back(std::move(c));
    } else {
      // Kept calls slide down, in their order, over the gaps left by due and cancelled ones; the
      // resize below then cuts off the tail.
      if (keep != i) k.pending[keep] = std::move(c);
      ++keep;
    }
  }
  k.pending.resize(keep);
  // Earliest due first; a stable insertion sort keeps scheduling order among equal times.
  for (std::size_t i = 1; i < k.due.size(); ++i) {
    // The strict < leaves ties in place: due times 5, 3a, 3b become 3a, 3b, 5.
    for (std::size_t j = i; j > 0 && k.due[j].due < k.due[j - 1].due; --j) std::swap(k.due[j], k.due[j - 1]);
  }
  for (std::size_t i = 0; i < k.due.size(); ++i) {
    if (k.due[i].cancelled) continue;
    // Moved to a local, so the function being run outlives a ResetForTests call that clears the
    // list.
    std::function<void()> action = std::move(k.due[i].action);
    try {
      action();
    } catch (...) {
      LogCaughtException("a delayed call");
    }
  }
  k.due.clear();
}

void DelayedCalls::ResetForTests() {
  K().pending.clear();
  K().due.clear();
}

DelayedCallId Component::Invoke(std::function<void()> action, float delaySeconds) {
  return DelayedCalls::Schedule(delaySeconds, std::move(action), this);
}

void Component::CancelInvoke() {
  DelayedCalls::CancelAllOwnedBy(this);
}

}  // namespace engine
