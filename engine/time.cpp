/*
 * Advances a set of clocks once per frame and answers time queries from them. BeginFrame moves the
 * frame clocks and returns the number of fixed steps due; the caller then makes that many
 * BeginFixedStep calls and closes with EndFixedSteps. In between, deltaTime and time answer from
 * the fixed clock.
 */
#include "engine/time.h"

#include <cmath>
#include <string>

#include "engine/base/debug.h"
#include "engine/base/text.h"

namespace engine {
namespace {

struct Clock {
  float delta = 0.0f;
  float unscaledDelta = 0.0f;
  float fixedDelta = 0.02f;
  float maxDelta = 1.0f / 3.0f;
  float scale = 1.0f;
  double time = 0.0;
  double fixedTime = 0.0;
  double unscaledTime = 0.0;
  double realtime = 0.0;
  int frames = 0;
  bool inFixed = false;
};

Clock& C() {
  static Clock* c = new Clock;
  return *c;
}

bool PositiveFinite(float v) {
  return std::isfinite(v) && v > 0.0f;
}

}  // namespace

float Time::deltaTime() {
  return C().inFixed ? C().fixedDelta : C().delta;
}
float Time::unscaledDeltaTime() {
  return C().unscaledDelta;
}
float Time::fixedDeltaTime() {
  return C().fixedDelta;
}

void Time::SetFixedDeltaTime(float seconds) {
  // A zero step would keep the counting loop in BeginFrame from ending.
  if (!PositiveFinite(seconds)) {
    Debug::LogError("Time.fixedDeltaTime must be positive and finite, not " + FloatToString(seconds));
    return;
  }
  C().fixedDelta = seconds;
}

float Time::maximumDeltaTime() {
  return C().maxDelta;
}

void Time::SetMaximumDeltaTime(float seconds) {
  if (!PositiveFinite(seconds)) {
    Debug::LogError("Time.maximumDeltaTime must be positive and finite, not " + FloatToString(seconds));
    return;
  }
  C().maxDelta = seconds;
}

float Time::timeScale() {
  return C().scale;
}

void Time::SetTimeScale(float scale) {
  // Zero is allowed: scaled time stands still while the unscaled clocks go on.
  if (!std::isfinite(scale) || scale < 0.0f) {
    Debug::LogError("Time.timeScale must be finite and not negative, not " + FloatToString(scale));
    return;
  }
  C().scale = scale;
}

float Time::time() {
  return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
  return C().inFixed ? C().fixedTime : C().time;
}
float Time::fixedTime() {
  return static_cast<float>(C().fixedTime);
}
double Time::fixedTimeAsDouble() {
  return C().fixedTime;
}
float Time::unscaledTime() {
  return static_cast<float>(C().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
  return C().unscaledTime;
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(C().realtime);
}
double Time::realtimeSinceStartupAsDouble() {
  return C().realtime;
}
int Time::frameCount() {
  return C().frames;
}
bool Time::inFixedTimeStep() {
  return C().inFixed;
}

int Time::BeginFrame(float unscaledDeltaSeconds) {
  Clock& c = C();
  // A NaN, infinite or negative delta becomes 0, yet the frame is still counted.
  float unscaled =
      std::isfinite(unscaledDeltaSeconds) && unscaledDeltaSeconds > 0.0f ? unscaledDeltaSeconds : 0.0f;
  ++c.frames;
  c.unscaledDelta = unscaled;
  c.unscaledTime += unscaled;
  c.realtime += unscaled;
  float scaled = unscaled * c.scale;
  // The cap applies after scaling and to scaled time only: 0.25 s at scale 2 gives 0.5, cut to
  // 1/3, while unscaledTime still gains 0.25.
  if (scaled > c.maxDelta) scaled = c.maxDelta;
  c.delta = scaled;
  c.time += scaled;
  // The steps due: a plain count of how many fixed steps fit, computed by the same additions the
  // steps themselves make, so the count and the stepped fixedTime can never disagree.
  int steps = 0;
  double t = c.fixedTime;
  const double step = c.fixedDelta;
  // With a step of 0.02 and time moving from 0 to 0.05, two steps fit; the remaining 0.01 counts
  // towards the next frame.
  while (t + step <= c.time) {
    t += step;
    ++steps;
  }
  return steps;
}

void Time::BeginFixedStep() {
  Clock& c = C();
  c.inFixed = true;
  c.fixedTime += c.fixedDelta;
}

void Time::EndFixedSteps() {
  C().inFixed = false;
}

void Time::AddRealtime(double seconds) {
  // Moves realtime alone, so it can run ahead of unscaledTime.
  if (std::isfinite(seconds) && seconds > 0.0) C().realtime += seconds;
}

void Time::ResetForTests() {
  C() = Clock{};
}

}  // namespace engine
