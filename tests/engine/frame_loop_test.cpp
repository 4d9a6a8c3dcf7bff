// The frame loop under a simulated clock: fixed steps per frame, the cap of a long frame, the time
// scale, the values components see, and frames skipped without focus.
#include <bit>
#include <chrono>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine_fixture.h"

namespace {

using engine::FrameDriver;
using engine::Time;

struct Counter : engine::Component {
  int fixed = 0;
  int frames = 0;
  std::vector<float> fixedDeltas;
  std::vector<float> fixedTimes;
  std::vector<float> frameDeltas;
  void FixedUpdate() override {
    ++fixed;
    fixedDeltas.push_back(Time::deltaTime());
    fixedTimes.push_back(Time::time());
  }
  void Update() override {
    ++frames;
    frameDeltas.push_back(Time::deltaTime());
  }
};

class FrameLoopTest : public engine_test::EngineTest {
 protected:
  // Steps per frame for a sequence of frame durations.
  std::vector<int> StepsFor(const std::vector<float>& frames) {
    auto& c = engine::GameObject::Create("C").AddComponent<Counter>();
    FrameDriver::RunFrame(0.0f);  // Start; no time passes
    std::vector<int> out;
    for (float dt : frames) {
      int before = c.fixed;
      FrameDriver::RunFrame(dt);
      out.push_back(c.fixed - before);
    }
    return out;
  }
};

TEST_F(FrameLoopTest, FixedStepsPerFrameFromTheAccumulator) {
  struct Case {
    const char* what;
    float fixedDelta;
    std::vector<float> frames;
    std::vector<int> steps;
  };
  const std::vector<Case> cases = {
      {"frame = step", 0.02f, {0.02f, 0.02f, 0.02f}, {1, 1, 1}},
      {"half steps carry", 0.25f, {0.125f, 0.125f, 0.125f, 0.125f}, {0, 1, 0, 1}},
      {"one and a half", 0.125f, {0.1875f, 0.1875f}, {1, 2}},
      {"zero-length frame", 0.25f, {0.0f, 0.25f}, {0, 1}},
      // 1 s frames are capped to maximumDeltaTime (1/3 s): 0.33333334 / 0.0625 = 5.33 steps, and the
      // remainders add up to one more step in the third frame.
      {"long frames hit the cap", 0.0625f, {1.0f, 1.0f, 1.0f}, {5, 5, 6}},
      {"negative and NaN frames count as zero", 0.25f, {-1.0f, std::nanf(""), 0.25f}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrameDriver::ResetForTests();
    Time::SetFixedDeltaTime(c.fixedDelta);
    EXPECT_EQ(StepsFor(c.frames), c.steps);
  }
}

TEST_F(FrameLoopTest, CapIsMaximumDeltaTimeAndTheLostTimeIsNotOwed) {
  Time::SetFixedDeltaTime(0.02f);
  Time::SetMaximumDeltaTime(0.1f);
  auto& c = engine::GameObject::Create("C").AddComponent<Counter>();
  FrameDriver::RunFrame(5.0f);  // five seconds of a stalled frame
  EXPECT_EQ(Time::deltaTime(), 0.1f);
  EXPECT_EQ(Time::unscaledDeltaTime(), 5.0f);
  EXPECT_EQ(c.fixed, 5);
  FrameDriver::RunFrame(0.02f);
  EXPECT_EQ(c.fixed, 6);  // back to one step a frame
  EXPECT_EQ(Time::realtimeSinceStartup(), 5.02f);
}

TEST_F(FrameLoopTest, ComponentsSeeTheFixedDeltaAndFixedTimeInsideASteps) {
  Time::SetFixedDeltaTime(0.125f);
  auto& c = engine::GameObject::Create("C").AddComponent<Counter>();
  FrameDriver::RunFrame(0.3125f);  // steps at 0.125 and 0.25
  ASSERT_EQ(c.fixed, 2);
  EXPECT_EQ(c.fixedDeltas, (std::vector<float>{0.125f, 0.125f}));
  EXPECT_EQ(c.fixedTimes, (std::vector<float>{0.125f, 0.25f}));
  EXPECT_EQ(c.frameDeltas, (std::vector<float>{0.3125f}));
  EXPECT_EQ(Time::time(), 0.3125f);
  EXPECT_EQ(Time::frameCount(), 1);
}

TEST_F(FrameLoopTest, TimeScaleScalesGameTimeNotRealTime) {
  Time::SetFixedDeltaTime(0.25f);
  auto& c = engine::GameObject::Create("C").AddComponent<Counter>();
  Time::SetTimeScale(0.5f);
  FrameDriver::RunFrame(0.5f);
  EXPECT_EQ(c.fixed, 1);
  EXPECT_EQ(Time::time(), 0.25f);
  EXPECT_EQ(Time::unscaledTime(), 0.5f);
  Time::SetTimeScale(0.0f);
  FrameDriver::RunFrame(0.5f);
  EXPECT_EQ(c.fixed, 1);
  EXPECT_EQ(c.frames, 2);     // frames go on while paused
  Time::SetTimeScale(-1.0f);  // refused
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(Lines(engine::LogType::Error).size(), 1u);
}

TEST_F(FrameLoopTest, UnfocusedFramesAreSkippedUnlessRunningInTheBackground) {
  auto& c = engine::GameObject::Create("C").AddComponent<Counter>();
  FrameDriver::SetFocused(false);
  FrameDriver::RunFrames(3, 0.02f);
  EXPECT_EQ(c.frames, 0);
  EXPECT_EQ(Time::frameCount(), 0);
  engine::Application::SetRunInBackground(true);
  FrameDriver::RunFrames(3, 0.02f);
  EXPECT_EQ(c.frames, 3);
}

TEST_F(FrameLoopTest, RunUntilQuitStopsAtTheQuitFrame) {
  struct Quitter : engine::Component {
    void Update() override {
      if (Time::frameCount() == 4) engine::Application::Quit();
    }
  };
  engine::GameObject::Create("Q").AddComponent<Quitter>();
  EXPECT_EQ(FrameDriver::RunUntilQuit(0.02f, 100), 4);
  EXPECT_TRUE(FrameDriver::hasQuit());
}

TEST_F(FrameLoopTest, RealTimeDriverPacesToTheTargetFrameRate) {
  engine::Application::SetTargetFrameRate(100);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FrameDriver::RunRealTime(5, 0), 5);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.04);  // five frames of 10 ms, the last sleep included
}

}  // namespace
