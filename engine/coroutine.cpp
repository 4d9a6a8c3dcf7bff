/*
 * Runs coroutines from one global list of entries, each holding a frame handle, an owner and state
 * flags. Start appends an entry and resumes it up to its first wait; the awaiter writes that wait
 * into the routine's promise, and Tick resumes the entries whose wait is over. Stopping only sets
 * a flag: apart from ResetForTests, entries leave the list at the end of Tick, so indexes stay
 * valid while routines run.
 */
#include "engine/coroutine.h"

#include <algorithm>
#include <vector>

#include "engine/base/debug.h"
#include "engine/caught_exception.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/time.h"

namespace engine {
namespace {

struct Entry {
  CoroutineId id = 0;
  Coroutine::Handle handle;
  const void* owner = nullptr;
  bool stopped = false;
  bool done = false;
  bool running = false;  // being resumed right now
};

struct Scheduler {
  std::vector<Entry> entries;
  CoroutineId next = 1;
  bool ticking = false;
};

Scheduler& S() {
  static Scheduler* s = new Scheduler;
  return *s;
}

Entry* FindEntry(CoroutineId id) {
  for (auto& e : S().entries) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// Resumes the entry at `index` once; afterwards notes whether it ended. The vector may grow while
// the routine runs, so the entry is found again by index.
void ResumeAt(std::size_t index) {
  Coroutine::Handle h = S().entries[index].handle;
  S().entries[index].running = true;
  // Cleared before resuming, since the next co_await writes its new wait into the promise during
  // the resume.
  h.promise().wait = Coroutine::Wait{};
  h.resume();
  Entry& e = S().entries[index];
  e.running = false;
  if (h.done()) {
    e.done = true;
    if (h.promise().exception) {
      try {
        std::rethrow_exception(h.promise().exception);
      } catch (...) {
        LogCaughtException("a routine");
      }
    }
  }
}

// A routine that awaited the one at `index` goes on in the same pass once that one has ended.
void ResumeWaitersOf(std::size_t index) {
  // A stopped child does not pass this test; its waiter goes on when Due finds the child no longer
  // running.
  if (!S().entries[index].done) return;
  const CoroutineId id = S().entries[index].id;
  for (std::size_t j = 0; j < S().entries.size(); ++j) {
    Entry& w = S().entries[j];
    if (w.stopped || w.done || w.running) continue;
    const Coroutine::Wait& wait = w.handle.promise().wait;
    if (wait.kind != Coroutine::Wait::Kind::Child || wait.child != id) continue;
    ResumeAt(j);
    // Recursion carries the end up a chain: if A awaits B and B awaits C, the end of C can finish
    // B and then A in one pass.
    ResumeWaitersOf(j);
  }
}

bool Due(const Entry& e) {
  const Coroutine::Wait& w = e.handle.promise().wait;
  // A wait begun in frame 10 is refused in frame 10 and first tested in 11; a child wait made in
  // frame 10 is stamped 9 and so can pass in 10.
  if (Time::frameCount() <= w.frame) return false;
  switch (w.kind) {
    case Coroutine::Wait::Kind::None:
    case Coroutine::Wait::Kind::NextFrame:
      return true;
    case Coroutine::Wait::Kind::GameTime:
      return Time::timeAsDouble() >= w.until;
    case Coroutine::Wait::Kind::RealTime:
      return Time::realtimeSinceStartupAsDouble() >= w.until;
    case Coroutine::Wait::Kind::Until:
      return !w.predicate || w.predicate();
    case Coroutine::Wait::Kind::While:
      return !w.predicate || !w.predicate();
    case Coroutine::Wait::Kind::Child:
      return !Coroutines::IsRunning(w.child);
  }
  return true;
}

}  // namespace

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Coroutine::~Coroutine() {
  if (handle_) handle_.destroy();
}

bool Coroutine::await_suspend(Handle awaiting) {
  // Start takes the handle out of this object, so the scheduler now owns the child's frame and
  // this object's destructor finds nothing to free.
  CoroutineId child = Coroutines::Start(std::move(*this), awaiting.promise().owner);
  if (!Coroutines::IsRunning(child)) return false;  // ended at once: go straight on
  Wait w;
  w.kind = Wait::Kind::Child;
  w.child = child;
  w.frame = Time::frameCount() - 1;  // looked at from this very frame's pass on
  awaiting.promise().wait = std::move(w);
  return true;
}

void WaitAwaiter::await_suspend(Coroutine::Handle h) {
  wait.frame = Time::frameCount();
  // until holds a duration up to here and now becomes a point in time: 0.5 s awaited at time 2.0
  // gives 2.5. The delay thus counts from the co_await, not from the call that made the awaiter.
  if (wait.kind == Coroutine::Wait::Kind::GameTime) wait.until += Time::timeAsDouble();
  if (wait.kind == Coroutine::Wait::Kind::RealTime) wait.until += Time::realtimeSinceStartupAsDouble();
  h.promise().wait = std::move(wait);
}

WaitAwaiter NextFrame() {
  WaitAwaiter a;
  a.wait.kind = Coroutine::Wait::Kind::NextFrame;
  return a;
}

WaitAwaiter WaitForSeconds(float seconds) {
  WaitAwaiter a;
  a.wait.kind = Coroutine::Wait::Kind::GameTime;
  a.wait.until = seconds;
  return a;
}

WaitAwaiter WaitForSecondsRealtime(float seconds) {
  WaitAwaiter a;
  a.wait.kind = Coroutine::Wait::Kind::RealTime;
  a.wait.until = seconds;
  return a;
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  WaitAwaiter a;
  a.wait.kind = Coroutine::Wait::Kind::Until;
  a.wait.predicate = std::move(predicate);
  return a;
}

WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  WaitAwaiter a;
  a.wait.kind = Coroutine::Wait::Kind::While;
  a.wait.predicate = std::move(predicate);
  return a;
}

CoroutineId Coroutines::Start(Coroutine routine, const void* owner) {
  Coroutine::Handle h = routine.Release();
  CoroutineId id = S().next++;
  // An empty Coroutine, such as a moved-from one, uses up an id but gets no entry, so IsRunning is
  // false for it.
  if (!h) return id;
  h.promise().owner = owner;
  S().entries.push_back(Entry{id, h, owner, false, false, false});
  ResumeAt(S().entries.size() - 1);
  return id;
}

void Coroutines::Stop(CoroutineId id) {
  if (Entry* e = FindEntry(id)) e->stopped = true;
}

void Coroutines::StopAllOwnedBy(const void* owner) {
  if (owner == nullptr) return;
  for (auto& e : S().entries) {
    if (e.owner == owner) e.stopped = true;
  }
}

bool Coroutines::IsRunning(CoroutineId id) {
  const Entry* e = FindEntry(id);
  return e != nullptr && !e->stopped && !e->done;
}

std::size_t Coroutines::RunningCount() {
  std::size_t n = 0;
  for (const auto& e : S().entries) n += (!e.stopped && !e.done) ? 1 : 0;
  return n;
}

void Coroutines::Tick() {
  Scheduler& s = S();
  if (s.ticking) return;
  s.ticking = true;
  // Fixed before the loop, so this loop does not reach routines started during it.
  const std::size_t n = s.entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = s.entries[i];
    if (e.stopped || e.done || e.running) continue;
    if (!Due(e)) continue;
    ResumeAt(i);
    ResumeWaitersOf(i);
  }
  // Free what ended or was stopped; a frame's destructors may stop or start routines, hence the loop.
  for (std::size_t i = 0; i < s.entries.size();) {
    Entry& e = s.entries[i];
    // Tick may be called from inside a routine that Start is running. Destroying a frame that is
    // not suspended is undefined, so such an entry stays for a later pass.
    if ((e.stopped || e.done) && !e.running) {
      Coroutine::Handle h = e.handle;
      // Leaves the list before destroy, as destructors of the routine's locals may call back into
      // the scheduler and change the vector.
      s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(i));
      h.destroy();
    } else {
      ++i;
    }
  }
  s.ticking = false;
}

void Coroutines::ResetForTests() {
  Scheduler& s = S();
  while (!s.entries.empty()) {
    Coroutine::Handle h = s.entries.back().handle;
    s.entries.pop_back();
    h.destroy();
  }
}

CoroutineId Component::StartCoroutine(Coroutine routine) {
  // On refusal the parameter's destructor frees the frame, whose body never ran. The 0 returned
  // cannot be mistaken for a routine, because ids start at 1.
  if (!isActiveAndEnabled()) {
    Debug::LogError("Coroutine couldn't be started because " + name() + " is not active and enabled");
    return 0;
  }
  return Coroutines::Start(std::move(routine), this);
}

void Component::StopCoroutine(CoroutineId id) {
  if (Entry* e = FindEntry(id); e != nullptr && e->owner == this) e->stopped = true;
}

void Component::StopAllCoroutines() {
  Coroutines::StopAllOwnedBy(this);
}

}  // namespace engine
