/*
 * Advances the engine by calling its static subsystems in a fixed order, with one process-wide
 * record of driver state. RunFrame does the work, and the loops around it repeat it until a limit
 * or the quit flag stops them. DoQuit sets that flag after a frame's last pass, so the frame that
 * asks to quit still completes.
 */
#include "engine/frame_driver.h"

#include <chrono>
#include <thread>

#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/coroutine.h"
#include "engine/delayed_call.h"
#include "engine/main_thread_dispatcher.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "engine/scene_tree.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace engine {
namespace {

struct DriverState {
  bool begun = false;
  bool quit = false;
  bool inFrame = false;
  bool focused = true;
};

// Allocated on first use and never deleted, so destructors running at process exit can still read
// it.
DriverState& D() {
  static DriverState* d = new DriverState;
  return *d;
}

void DoQuit() {
  DriverState& d = D();
  // Set before the hooks run: inFrame is already false here, so this flag is what turns away a
  // RunFrame call made from a quit hook.
  d.quit = true;
  SceneTree::RunApplicationQuit();
  if (PlayerPrefs::IsLoaded()) PlayerPrefs::Save();
  SceneTree::DestroyAll();
  Coroutines::ResetForTests();
  DelayedCalls::ResetForTests();
  Application::SetIsPlaying(false);
}

}  // namespace

void FrameDriver::Begin() {
  DriverState& d = D();
  if (d.begun) return;
  d.begun = true;
  MainThread::Mark();
  MainThreadDispatcher::InstallLogPoster();
  Application::SetIsPlaying(true);
}

bool FrameDriver::RunFrame(float unscaledDeltaSeconds) {
  DriverState& d = D();
  if (d.quit) return false;
  if (d.inFrame || SceneTree::InPass()) {
    Debug::LogError("FrameDriver: a frame cannot run inside another frame");
    // True, because a refused frame is not a quit.
    return true;
  }
  Begin();
  if (!d.focused && !Application::runInBackground()) {
    Time::AddRealtime(unscaledDeltaSeconds);
    return true;
  }
  d.inFrame = true;
  int steps = Time::BeginFrame(unscaledDeltaSeconds);
  SceneTree::RunStart();
  // With steps at 0 no fixed pass runs; with 3, three run before the single Update.
  for (int i = 0; i < steps; ++i) {
    Time::BeginFixedStep();
    SceneTree::RunFixedUpdate();
  }
  Time::EndFixedSteps();
  Resources::CompletePending();
  MainThreadDispatcher::Drain();
  SceneTree::RunUpdate();
  Coroutines::Tick();
  DelayedCalls::Tick();
  SceneTree::RunLateUpdate();
  SceneTree::FlushDestroyed();
  SceneManager::ProcessPendingLoad();
  d.inFrame = false;
  if (Application::quitRequested()) DoQuit();
  return !d.quit;
}

// The quitting frame counts: a quit in the third of 10 frames returns 3. Skipped unfocused frames
// count too.
int FrameDriver::RunFrames(int count, float unscaledDeltaSeconds) {
  int n = 0;
  while (n < count && !D().quit) {
    RunFrame(unscaledDeltaSeconds);
    ++n;
  }
  return n;
}

int FrameDriver::RunUntilQuit(float unscaledDeltaSeconds, int maxFrames) {
  return RunFrames(maxFrames, unscaledDeltaSeconds);
}

int FrameDriver::RunRealTime(int maxFrames, double maxSeconds) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  auto last = start;
  int n = 0;
  while (!D().quit && (maxFrames < 0 || n < maxFrames)) {
    auto now = clock::now();
    if (maxSeconds > 0 && std::chrono::duration<double>(now - start).count() >= maxSeconds) break;
    // Measured between iteration starts, so it includes the previous sleep; the first frame gets
    // nearly zero.
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    RunFrame(dt);
    ++n;
    int fps = Application::targetFrameRate();
    if (fps > 0) {
      // Counted from the frame's start: at 50 fps a 5 ms frame sleeps about 15 ms, and a 30 ms
      // frame does not wait.
      auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(next);
    }
  }
  return n;
}

void FrameDriver::SetFocused(bool focused) {
  D().focused = focused;
}
bool FrameDriver::focused() {
  return D().focused;
}
bool FrameDriver::hasQuit() {
  return D().quit;
}
bool FrameDriver::inFrame() {
  return D().inFrame;
}

void FrameDriver::ResetForTests() {
  // Goes first so that whatever the teardown hooks start or queue is discarded by the resets
  // below.
  SceneTree::DestroyAll();
  Coroutines::ResetForTests();
  DelayedCalls::ResetForTests();
  MainThreadDispatcher::Clear();
  SceneManager::ResetForTests();
  Resources::ResetForTests();
  Screen::ResetForTests();
  Time::ResetForTests();
  Application::ResetForTests();
  D() = DriverState{};
}

}  // namespace engine
