#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/debug.h"

using engine::Debug;
using engine::LogEvents;
using engine::LogType;

namespace {
struct QuietLog : ::testing::Test {
  void SetUp() override { Debug::SetConsoleEcho(false); }
  void TearDown() override {
    LogEvents::logMessageReceived().Clear();
    LogEvents::logMessageReceivedThreaded().Clear();
    LogEvents::SetMainThreadPoster(nullptr);
    Debug::SetConsoleEcho(true);
  }
};
}  // namespace

TEST_F(QuietLog, SubscribersSeeEveryTypeAndChangesCountFromTheNextRaise) {
  std::vector<std::string> seen;
  auto& ev = LogEvents::logMessageReceived();
  engine::LogEvent::Token late = 0;
  ev.Subscribe([&](std::string_view c, std::string_view, LogType t) {
    seen.push_back(std::string(engine::LogTypeName(t)) + ":" + std::string(c));
    if (late == 0) late = ev.Subscribe([&](std::string_view c2, std::string_view, LogType) {
      seen.push_back("late:" + std::string(c2));
    });
  });
  Debug::LogWarning("w");
  Debug::LogException("boom", "at x");
  ev.Unsubscribe(late);
  Debug::LogError("e");
  EXPECT_EQ(seen, (std::vector<std::string>{"Warning:w", "Exception:boom", "late:boom", "Error:e"}));
}

TEST_F(QuietLog, LinesFromOtherThreadsReachMainSubscribersThroughThePoster) {
  std::vector<std::function<void()>> posted;
  LogEvents::SetMainThreadPoster([&](std::function<void()> f) { posted.push_back(std::move(f)); });
  std::string threaded, main;
  LogEvents::logMessageReceivedThreaded().Subscribe(
      [&](std::string_view c, std::string_view, LogType) { threaded += std::string(c); });
  LogEvents::logMessageReceived().Subscribe(
      [&](std::string_view c, std::string_view, LogType) { main += std::string(c); });
  std::thread([] { Debug::Log("from worker"); }).join();
  EXPECT_EQ(threaded, "from worker");
  EXPECT_EQ(main, "");
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(main, "from worker");
}
