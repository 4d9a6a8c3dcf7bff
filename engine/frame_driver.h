// The headless player loop: runs frames over the scene tree with a simulated clock (each frame
// given its duration, so tests are exact) or in real time (the demo), and carries out the quit.
//
// One frame, in order: the clock advances (time.h); Start for components that have not started;
// the due fixed steps, each a FixedUpdate pass; background resource loads complete; the main-thread
// dispatcher drains; Update; routines resume (coroutine.h); delayed calls run (delayed_call.h);
// LateUpdate; destroyed objects are torn down; a scene load asked for during the frame happens.
// Then, when Application::Quit was asked for: OnApplicationQuit over the tree, the preferences are
// saved (when they were used), every object is torn down and isPlaying goes false; no frame runs
// after that until ResetForTests. While the application has no focus and runInBackground is off,
// frames are skipped (real time passes, nothing else). Main thread only; no frame inside a frame.
#pragma once

namespace engine {

struct FrameDriver {
  // Marks the calling thread as the main thread, routes other threads' log lines to the dispatcher
  // and sets isPlaying. Done by the first frame if not called before (call it before loading the
  // first scene so that Awake already sees a playing application).
  static void Begin();

  // One frame of the given real duration. False once the application has quit.
  static bool RunFrame(float unscaledDeltaSeconds);
  // Up to `count` frames; stops after the quit. Returns the frames run.
  static int RunFrames(int count, float unscaledDeltaSeconds);
  // Frames until the quit, at most maxFrames. Returns the frames run.
  static int RunUntilQuit(float unscaledDeltaSeconds, int maxFrames);
  // Frames timed by the steady clock, pacing to Application::targetFrameRate when it is positive,
  // until the quit, maxFrames frames (when >= 0) or maxSeconds of real time (when > 0).
  static int RunRealTime(int maxFrames, double maxSeconds);

  static void SetFocused(bool focused);
  static bool focused();
  static bool hasQuit();
  static bool inFrame();

  // Tears everything down (with the OnDisable/OnDestroy hooks) and resets the clock, the
  // application settings, the screen size, the dispatcher queue, routines, delayed calls, pending
  // loads and resources.
  static void ResetForTests();
};

}  // namespace engine
