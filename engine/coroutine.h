// Routines that wait across frames, as C++20 coroutines. A function returning engine::Coroutine
// may co_await NextFrame(), WaitForSeconds(s) (game time, scaled), WaitForSecondsRealtime(s),
// WaitUntil(pred), WaitWhile(pred), or another Coroutine (started with the same owner; the awaiting
// routine goes on once it has ended). Routines are started by a component (Component::StartCoroutine)
// or by any other owner (Coroutines::Start with an owner token) and run on the main thread.
//
// Timing: Start runs the routine at once up to its first wait. Waiting routines are looked at once
// per frame, after Update, in the order they were started; a routine that began waiting in frame F is
// looked at first in frame F+1, so NextFrame resumes exactly one frame later, WaitForSeconds(s) in the
// first frame whose time is at least the time at the wait plus s, WaitUntil in the first later frame
// whose check is true; a routine awaiting another goes on right after the awaited one ends. A routine started
// while routines are being resumed waits for the next frame. Stopping (Stop, StopAllOwnedBy, the owner's
// destruction or deactivation) takes effect at once: the routine never resumes; its frame (and its locals)
// are freed at the next resumption pass. An exception leaving a routine is reported on the engine log and
// ends that routine only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using CoroutineId = std::uint64_t;

class Coroutine {
 public:
  struct Wait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Until, While, Child };
    Kind kind = Kind::None;
    int frame = 0;     // the frame in which the wait began
    double until = 0;  // for the two time waits
    std::function<bool()> predicate;
    CoroutineId child = 0;
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr exception;
    const void* owner = nullptr;

    Coroutine get_return_object() {
      return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Coroutine& operator=(Coroutine&& other) noexcept;
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  // Awaiting a routine inside another: starts it with the awaiting routine's owner.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle awaiting);
  void await_resume() const noexcept {}

  // Gives the frame up to the scheduler (used by Coroutines::Start).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Coroutine(Handle h) : handle_(h) {}
  Handle handle_;
};

// The awaitable waits. Each records itself in the awaiting routine and suspends it.
struct WaitAwaiter {
  Coroutine::Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h);
  void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter WaitForSeconds(float seconds);
WaitAwaiter WaitForSecondsRealtime(float seconds);
WaitAwaiter WaitUntil(std::function<bool()> predicate);
WaitAwaiter WaitWhile(std::function<bool()> predicate);

struct Coroutines {
  // Runs the routine up to its first wait and keeps it; returns its id (never 0). `owner` is any
  // token (a component, a host object) for StopAllOwnedBy.
  static CoroutineId Start(Coroutine routine, const void* owner = nullptr);
  static void Stop(CoroutineId id);
  static void StopAllOwnedBy(const void* owner);
  // Running or waiting (not ended, not stopped).
  static bool IsRunning(CoroutineId id);
  static std::size_t RunningCount();
  // The once-a-frame resumption pass (the frame driver calls it after Update).
  static void Tick();
  // Stops and frees every routine (for tests).
  static void ResetForTests();
};

}  // namespace engine
