// The engine's clock as components see it: frame delta (scaled by timeScale and capped by
// maximumDeltaTime), the fixed step with its accumulator, time since start, real time and the frame
// count. The frame driver advances it; everything else reads it. Main thread only.
//
// Fixed steps: after each frame's time advances, fixed steps of fixedDeltaTime run while
// fixedTime + fixedDeltaTime <= time, each advancing fixedTime by fixedDeltaTime. Because a frame's
// scaled delta never exceeds maximumDeltaTime, a long frame runs at most
// floor(maximumDeltaTime / fixedDeltaTime) steps (+1 from a carried remainder); the time lost to the
// cap is dropped, not owed. Times are kept in double precision internally and given as floats.
#pragma once

namespace engine {

struct Time {
  // The frame's scaled duration; during a fixed step, fixedDeltaTime.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();  // 0.02 s by default
  // Values that are not finite and positive are refused with an engine error line.
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();  // 1/3 s by default
  static void SetMaximumDeltaTime(float seconds);
  static float timeScale();               // 1 by default; 0 pauses game time (and fixed steps)
  static void SetTimeScale(float scale);  // negative or non-finite values are refused

  // Scaled time since the first frame began; during a fixed step, fixedTime.
  static float time();
  static double timeAsDouble();
  static float fixedTime();
  static double fixedTimeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  // Real seconds since the driver began, paused frames included.
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  // Frames begun so far: 0 before the first frame, 1 during it.
  static int frameCount();
  static bool inFixedTimeStep();

  // Driver side. BeginFrame advances the clocks by one frame and returns how many fixed steps are
  // due; BeginFixedStep / EndFixedSteps bracket each step.
  static int BeginFrame(float unscaledDeltaSeconds);
  static void BeginFixedStep();
  static void EndFixedSteps();
  // Real time that passes without a frame (a paused, unfocused application).
  static void AddRealtime(double seconds);

  static void ResetForTests();
};

}  // namespace engine
