// Routines that wait across frames and delayed calls: the frame each resumes on, and their end
// with their owner.
#include "engine/coroutine.h"

#include <string>
#include <vector>

#include "engine/delayed_call.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine_fixture.h"

namespace {

using engine::Coroutine;
using engine::FrameDriver;
using engine::Time;

// Checks coroutines and delayed calls by the log they leave: each line is a text and the frame it
// was written in, so the tests pin both order and timing. The routines write through Note to
// g_out, which the fixture points at its own vector for the length of a test. Host carries a
// routine into the engine by starting it from Start, so a routine made before the first frame
// begins in frame 1.
std::vector<std::string>* g_out = nullptr;

void Note(const std::string& what) {
  g_out->push_back(what + "@" + std::to_string(Time::frameCount()));
}

// The last "next" and "end" share a frame, because nothing is awaited between them; with n = 0 the
// body runs through without waiting.
Coroutine Frames(int n) {
  Note("begin");
  for (int i = 0; i < n; ++i) {
    co_await engine::NextFrame();
    Note("next");
  }
  Note("end");
}

Coroutine Seconds(float s) {
  Note("wait");
  co_await engine::WaitForSeconds(s);
  Note("waited");
}

Coroutine Realtime(float s) {
  co_await engine::WaitForSecondsRealtime(s);
  Note("real");
}

// The predicate reads the flag through the pointer at each check, so the bool must outlive the
// wait.
Coroutine Until(const bool* flag) {
  co_await engine::WaitUntil([flag] { return *flag; });
  Note("until");
}

Coroutine Child() {
  Note("child");
  co_await engine::NextFrame();
  Note("child done");
}

// The end of Child resumes Parent in the same frame: "child done@2" is followed by "parent
// done@2", not by a line of frame 3.
Coroutine Parent() {
  Note("parent");
  co_await Child();
  Note("parent done");
}

// The await comes first so that the throw happens on a resume in a later frame, not while the
// routine is being started.
Coroutine Throws() {
  co_await engine::NextFrame();
  throw std::runtime_error("routine failed");
}

// Shows that a coroutine frame was destroyed: the loop in Holds has no exit, so this local goes
// away only with the frame itself.
struct Guard {
  bool* freed;
  ~Guard() { *freed = true; }
};

Coroutine Holds(bool* freed) {
  Guard g{freed};
  while (true) {
    co_await engine::NextFrame();
    Note("tick");
  }
}

struct Host : engine::Component {
  // Must be set before the frame that calls Start, since calling an empty std::function throws.
  std::function<Coroutine()> make;
  engine::CoroutineId id = 0;
  void Start() override { id = StartCoroutine(make()); }
};

class CoroutineTest : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_out = &out_;
    Time::SetFixedDeltaTime(10.0f);
  }
  void TearDown() override {
    // g_out stays set while the base tear-down resets the driver; cleared earlier, a Note made
    // during that reset would go through a null pointer.
    EngineTest::TearDown();
    g_out = nullptr;
  }
  Host& Make(std::function<Coroutine()> make, const char* name = "H") {
    auto& h = engine::GameObject::Create(name).AddComponent<Host>();
    h.make = std::move(make);
    return h;
  }
  std::vector<std::string> out_;
};

using Log = std::vector<std::string>;

TEST_F(CoroutineTest, NextFrameResumesExactlyOneFrameLater) {
  Make([] { return Frames(2); });
  FrameDriver::RunFrames(4, 0.1f);
  EXPECT_EQ(out_, (Log{"begin@1", "next@2", "next@3", "end@3"}));
}

TEST_F(CoroutineTest, WaitForSecondsUsesScaledTimeFromTheWait) {
  // Started in frame 1 at time 0.25; 0.5 s later is time 0.75, reached in frame 3.
  Make([] { return Seconds(0.5f); });
  FrameDriver::RunFrames(4, 0.25f);
  EXPECT_EQ(out_, (Log{"wait@1", "waited@3"}));

  out_.clear();
  FrameDriver::ResetForTests();
  Time::SetTimeScale(0.5f);  // game time runs at half speed: 0.125 s a frame
  Make([] { return Seconds(0.5f); });
  Make([] { return Realtime(0.5f); }, "R");
  // Game time is 0.125 after frame 1, so the scaled wait is due at 0.625, in frame 5. The
  // real-time wait runs from 0.25 to 0.75, in frame 3.
  FrameDriver::RunFrames(6, 0.25f);
  EXPECT_EQ(out_, (Log{"wait@1", "real@3", "waited@5"}));
}

TEST_F(CoroutineTest, WaitUntilChecksOncePerFrameAfterUpdate) {
  bool flag = false;
  struct Setter : engine::Component {
    bool* flag = nullptr;
    void Update() override {
      if (Time::frameCount() == 3) *flag = true;
    }
  };
  Make([&] { return Until(&flag); });
  engine::GameObject::Create("S").AddComponent<Setter>().flag = &flag;
  FrameDriver::RunFrames(5, 0.1f);
  EXPECT_EQ(out_, (Log{"until@3"}));
}

TEST_F(CoroutineTest, AwaitingARoutineWaitsForItsEnd) {
  Make([] { return Parent(); });
  FrameDriver::RunFrames(4, 0.1f);
  EXPECT_EQ(out_, (Log{"parent@1", "child@1", "child done@2", "parent done@2"}));
}

TEST_F(CoroutineTest, RoutinesDieWithTheirComponentAndWithDeactivationButNotWithDisable) {
  bool freed = false;
  Host& h = Make([&] { return Holds(&freed); });
  FrameDriver::RunFrames(2, 0.1f);
  EXPECT_EQ(out_, (Log{"tick@2"}));

  h.SetEnabled(false);  // a disabled component keeps its routines
  FrameDriver::RunFrame(0.1f);
  EXPECT_EQ(out_.back(), "tick@3");

  h.gameObject().SetActive(false);  // deactivation stops them
  FrameDriver::RunFrames(2, 0.1f);
  EXPECT_EQ(out_.back(), "tick@3");
  EXPECT_TRUE(freed);  // and the frame with its locals is gone
  EXPECT_EQ(engine::Coroutines::RunningCount(), 0u);

  // Destroying the component stops them at once, even before the end of the frame.
  out_.clear();
  bool freed2 = false;
  Host& h2 = Make([&] { return Holds(&freed2); }, "H2");
  FrameDriver::RunFrames(2, 0.1f);
  ASSERT_EQ(out_.size(), 1u);
  engine::Destroy(h2);
  // The id is read before the next frame runs, because the destroyed component is torn down at the
  // end of that frame.
  EXPECT_FALSE(engine::Coroutines::IsRunning(h2.id));
  FrameDriver::RunFrames(2, 0.1f);
  EXPECT_EQ(out_.size(), 1u);
  EXPECT_TRUE(freed2);
}

TEST_F(CoroutineTest, StartOnAnInactiveComponentIsRefused) {
  auto& go = engine::GameObject::Create("G");
  auto& h = go.AddComponent<Host>();
  go.SetActive(false);
  EXPECT_EQ(h.StartCoroutine(Frames(1)), 0u);
  // Even "begin", which precedes the first await, is missing: calling Frames only creates the
  // routine, and the refused start does not run its body.
  EXPECT_TRUE(out_.empty());
  EXPECT_EQ(Lines(engine::LogType::Error).size(), 1u);
}

TEST_F(CoroutineTest, AThrowingRoutineEndsAloneAndIsReported) {
  Make([] { return Throws(); });
  Make([] { return Frames(3); }, "Other");
  FrameDriver::RunFrames(5, 0.1f);
  EXPECT_EQ(Lines(engine::LogType::Exception), Log{"routine failed"});
  EXPECT_EQ(out_.back(), "end@4");
}

TEST_F(CoroutineTest, OwnerlessRoutinesRunUntilStopped) {
  bool freed = false;
  // Started before any frame, this one ticks in frame 1 already; a routine started by a Host in
  // frame 1 first ticks in frame 2.
  engine::CoroutineId id = engine::Coroutines::Start(Holds(&freed));
  FrameDriver::RunFrames(2, 0.1f);
  EXPECT_EQ(out_, (Log{"tick@1", "tick@2"}));
  engine::Coroutines::Stop(id);
  FrameDriver::RunFrame(0.1f);
  EXPECT_EQ(out_.size(), 2u);
  EXPECT_TRUE(freed);
}

TEST_F(CoroutineTest, DelayedCallsRunOnceInDueOrderAndDieWithTheirOwner) {
  Log calls;
  auto& go = engine::GameObject::Create("D");
  auto& owner = go.AddComponent<Host>();
  owner.make = [] { return Frames(0); };
  engine::DelayedCalls::Schedule(0.375f, [&] { calls.push_back("b@" + std::to_string(Time::frameCount())); });
  engine::DelayedCalls::Schedule(0.0f,
                                 [&] { calls.push_back("zero@" + std::to_string(Time::frameCount())); });
  engine::DelayedCalls::Schedule(0.125f, [&] { calls.push_back("a@" + std::to_string(Time::frameCount())); });
  // Due at 0.1, this would run before "a" at 0.125 if its owner were not destroyed below.
  owner.Invoke([&] { calls.push_back("owned"); }, 0.1f);
  auto cancelled = engine::DelayedCalls::Schedule(0.1f, [&] { calls.push_back("cancelled"); });
  engine::DelayedCalls::Cancel(cancelled);
  engine::Destroy(owner);
  FrameDriver::RunFrames(5, 0.125f);
  // Frame 1 is at time 0.125: "zero" (0) and "a" (0.125) are due, earliest first.
  EXPECT_EQ(calls, (Log{"zero@1", "a@1", "b@3"}));
  EXPECT_EQ(engine::DelayedCalls::PendingCount(), 0u);
}

}  // namespace
