// One-shot calls after a delay: a component's Invoke, or a timer of any other owner (a UI toolkit's
// one-shot timer, say). Due calls run once a frame, after the routines are resumed, in the order of
// their due times (ties in scheduling order). A call scheduled in frame F runs in frame F+1 at the
// earliest, even with a zero delay. Main thread only; it owns the pending calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

using DelayedCallId = std::uint64_t;

struct DelayedCalls {
  // Runs `action` once when `delaySeconds` have passed: game time (scaled) or real time. Returns an
  // id (never 0). A negative or non-finite delay counts as 0.
  static DelayedCallId Schedule(float delaySeconds, std::function<void()> action, const void* owner = nullptr,
                                bool realTime = false);
  static void Cancel(DelayedCallId id);
  static void CancelAllOwnedBy(const void* owner);
  static bool IsPending(DelayedCallId id);
  static std::size_t PendingCount();
  // Runs the calls that are due (the frame driver calls it once a frame).
  static void Tick();
  static void ResetForTests();
};

}  // namespace engine
