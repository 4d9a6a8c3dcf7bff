// The main-thread dispatcher and the two engine log events across threads.
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/game_object.h"
#include "engine/main_thread_dispatcher.h"
#include "engine_fixture.h"

namespace {

using engine::MainThreadDispatcher;

// Checks that work and log lines produced on other threads arrive on the main thread at the start
// of a frame. Actions are posted first and a frame is then run by hand, so what happened before,
// during and after the drain can be told apart. Log lines are watched from both sides, by a
// threaded subscriber here and by the fixture's main-thread one.
class DispatcherTest : public engine_test::EngineTest {};

TEST_F(DispatcherTest, ActionsFromManyThreadsRunOnceEachOnTheMainThreadInPostingOrderPerThread) {
  engine::FrameDriver::Begin();
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  // Sized before the threads start and not resized later, so seen[t] stays valid. The inner
  // vectors need no lock, as the actions that fill them are expected on the main thread alone.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> offMain{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // t and i are copied, because the action runs after the loop that made them has ended.
        MainThreadDispatcher::Post([&, t, i] {
          if (!engine::MainThread::IsCurrent()) ++offMain;
          seen[t].push_back(i);
        });
      }
    });
  }
  for (auto& th : threads) th.join();
  // All 4 * 500 = 2000 actions are still queued after the joins, so none ran inside Post.
  EXPECT_EQ(MainThreadDispatcher::PendingCount(), static_cast<std::size_t>(kThreads * kEach));
  engine::FrameDriver::RunFrame(0.02f);
  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
    // Order is checked within one thread's actions; how the four threads interleave is left open.
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
  }
}

TEST_F(DispatcherTest, AnActionPostedWhileDrainingRunsNextFrameAndAThrowingOneDoesNotStopTheRest) {
  std::vector<int> order;
  MainThreadDispatcher::Post([&] {
    order.push_back(1);
    MainThreadDispatcher::Post([&] { order.push_back(3); });
  });
  // Placed between two good actions, so the 2 in the expected order proves that the drain went on
  // after the throw.
  MainThreadDispatcher::Post([] { throw std::runtime_error("bad action"); });
  MainThreadDispatcher::Post([&] { order.push_back(2); });
  engine::FrameDriver::RunFrame(0.02f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(Lines(engine::LogType::Exception), std::vector<std::string>{"bad action"});
  engine::FrameDriver::RunFrame(0.02f);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A line logged on a worker reaches threaded subscribers on that thread at once, and main-thread
// subscribers on the main thread at the next frame's drain, before Update.
TEST_F(DispatcherTest, WorkerLogLinesReachMainThreadSubscribersThroughTheDispatcher) {
  engine::FrameDriver::Begin();
  std::mutex m;
  std::vector<std::pair<std::string, bool>> threaded;  // text, on the main thread?
  auto token = engine::LogEvents::logMessageReceivedThreaded().Subscribe(
      [&](std::string_view text, std::string_view, engine::LogType) {
        // The handler runs on whichever thread logs, so the vector it fills is locked.
        std::lock_guard<std::mutex> lock(m);
        threaded.emplace_back(std::string(text), engine::MainThread::IsCurrent());
      });
  bool mainSawBeforeUpdate = false;
  struct Watcher : engine::Component {
    std::vector<engine_test::LogLine>* lines = nullptr;
    bool* sawBefore = nullptr;
    void Update() override { *sawBefore = !lines->empty(); }
  };
  auto& w = engine::GameObject::Create("W").AddComponent<Watcher>();
  w.lines = &lines_;
  w.sawBefore = &mainSawBeforeUpdate;

  std::thread worker([] { engine::Debug::LogException("worker failed", "at worker()"); });
  worker.join();
  {
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(threaded.size(), 1u);
    EXPECT_EQ(threaded[0].first, "worker failed");
    EXPECT_FALSE(threaded[0].second);
  }
  EXPECT_TRUE(lines_.empty());  // not yet on the main thread
  engine::FrameDriver::RunFrame(0.02f);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0].text, "worker failed");
  EXPECT_EQ(lines_[0].type, engine::LogType::Exception);
  EXPECT_TRUE(mainSawBeforeUpdate);
  engine::LogEvents::logMessageReceivedThreaded().Unsubscribe(token);
}

}  // namespace
