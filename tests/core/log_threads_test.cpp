// The exception hook runs on the raising thread while the main thread logs and re-initialises.
// Run under ThreadSanitizer (tsan preset) this shows the sink list and the sinks race-free; in every
// build it shows that lines never mix.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/engine_logger.h"
#include "core/file_logger.h"
#include "core/logger_custom.h"
#include "log_fixture.h"

using core::LogConfig;
using core::LoggerCustom;
using core::LogLevel;

namespace {
// Several threads raise engine exceptions, which reach the sinks through the hook, while the main
// thread logs through the front door. The first test keeps the sinks fixed and accounts for every
// line; the second replaces, closes and reopens them meanwhile, so lines may be lost and only
// their form is checked. Both join the raising threads before reading the files.
struct LogThreads : core_test::LogFixture {};

// Splits at the line feed only, so the carriage return inside an exception entry stays at the end
// of its line. The final line feed adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}
}  // namespace

TEST_F(LogThreads, LinesFromManyThreadsNeverMix) {
  engine::Application::SetIsPlaying(false);  // lines without prefix: easy to check whole
  const LogConfig list[] = {{"f", "File", true, LogLevel::Info, 0, "ballLog.log"},
                            {"b", "Battle", true, LogLevel::Info, 0, "battle.log"}};
  LoggerCustom::Init(list);
  constexpr int kThreads = 4, kPerThread = 300, kMain = 600;
  std::vector<std::thread> raisers;
  for (int t = 0; t < kThreads; ++t) {
    raisers.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i)
        engine::Debug::LogException("T" + std::to_string(t) + " " + std::to_string(i), "trace");
    });
  }
  for (int i = 0; i < kMain; ++i)
    core::Debugger::LogWarning("main " + std::to_string(i) + std::string(200, '.'));
  for (auto& r : raisers) r.join();

  // Each exception is three text lines ("...\r", "stackTrace:\r", "trace"); each warning one.
  std::map<std::string, int> counts;
  const auto lines = Lines(File());
  // The header, 600 warnings and three lines for each of 1200 exceptions: 4201.
  ASSERT_EQ(lines.size(), 1u + kMain + 3u * kThreads * kPerThread);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind("main ", 0) == 0) {
      // The first dot follows the number, so "main 7" has it at 6 and the whole line is 206 long;
      // foreign text inside would change the length.
      ASSERT_EQ(l.size(), l.find('.') + 200) << l;
      ++counts["main"];
    } else {
      ASSERT_EQ(l.rfind("[Error]Exception Received: T", 0), 0u) << l;
      ASSERT_EQ(l.back(), '\r');
      ASSERT_EQ(lines[i + 1], "stackTrace:\r");
      ASSERT_EQ(lines[i + 2], "trace");
      // Skips the two lines just checked; the loop's own step then moves to the next entry.
      i += 2;
      ++counts["exception"];
    }
  }
  EXPECT_EQ(counts["main"], kMain);
  EXPECT_EQ(counts["exception"], kThreads * kPerThread);
  // The battle file holds the header and the 3600 exception lines, but none of the warnings.
  EXPECT_EQ(Lines(File("battle.log")).size(), 1u + 3u * kThreads * kPerThread);
}

TEST_F(LogThreads, ReinitialisingWhileTheHookWritesIsSafe) {
  const LogConfig a[] = {{"f", "File", true, LogLevel::Info, 0, "a.log"}};
  const LogConfig b[] = {{"f", "File", true, LogLevel::Info, 0, "b.log"},
                         {"x", "Battle", true, LogLevel::Info, 0, "x.log"}};
  LoggerCustom::Init(a);
  // Captured by reference in the raising threads, so it has to outlive them; the join below sees
  // to that.
  std::atomic<bool> stop{false};
  std::vector<std::thread> raisers;
  for (int t = 0; t < 3; ++t) {
    raisers.emplace_back([&] {
      while (!stop) engine::Debug::LogException("raised", "trace");
    });
  }
  for (int i = 0; i < 60; ++i) {
    if (i % 2) {
      LoggerCustom::Init(a);
    } else {
      LoggerCustom::Init(b);
    }
    // Lasts until the next Init replaces the list, so these sinks do not pile up over the rounds.
    LoggerCustom::AppendLogger(std::make_shared<core::EngineLogger>(LogLevel::Info, 0));
    core::Debugger::LogError("main");
    // Exceptions raised between closing and reopening may go unwritten, hence no counts at the
    // end.
    LoggerCustom::CloseLogger();
    LoggerCustom::ReOpenLogger();
    LoggerCustom::ReportLogToServer(1);
  }
  stop = true;
  for (auto& r : raisers) r.join();
  for (const char* f : {"a.log", "b.log"}) {
    for (const std::string& l : Lines(File(f))) {
      // Searches inside the line where a time prefix may come first, since the game counts as
      // playing here. A line cut short or starting in the middle of another would match none of
      // these forms.
      const bool ok = l.rfind("+++++", 0) == 0 || l.find("main") != std::string::npos ||
                      l.find("Exception Received: raised") != std::string::npos || l == "stackTrace:\r" ||
                      l == "trace" || l.find("[Exception]") != std::string::npos;
      ASSERT_TRUE(ok) << f << ": " << l;
    }
  }
}
