// The start counters of the file sinks across simulated starts, with the real preferences file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/file_logger.h"
#include "core/logger_custom.h"
#include "log_fixture.h"

using core::LoggerCustom;

namespace {
struct WipeCycle : core_test::LogFixture {};
}  // namespace

// The stored number counts starts since the last wipe. A start appends while it is below 12: start
// 12 finds 11, shows 11 and stores 12. Start 13 finds 12, wipes, shows 1 and stores 1. The cycle
// then repeats: start 24 finds 11 and start 25 finds 12.
TEST_F(WipeCycle, FreshInstallWipesAtTheThirteenthStartThenEveryTwelfth) {
  ASSERT_FALSE(std::filesystem::exists(engine::PlayerPrefs::FilePath()));
  std::string expect;
  for (int start = 1; start <= 25; ++start) {
    SCOPED_TRACE(start);
    Start();
    core::Debugger::LogWarning("start " + std::to_string(start));
    // Starts 1..12 show 0..11; 13 wipes and shows 1; 14 shows 1 again; 25 wipes.
    int shown = start <= 12 ? start - 1 : start == 13 || start == 25 ? 1 : start - 13;
    // The file keeps growing between wipes, so the expected text is carried over from start to
    // start and emptied just at the two wiping ones.
    if (start == 13 || start == 25) expect.clear();
    expect += Header(shown) + core_test::kPrefix + "start " + std::to_string(start) + "\n";
    EXPECT_EQ(File(), expect);
    EXPECT_EQ(Stored("ClearFileLogCounter"), start <= 12                  ? start
                                             : start == 13 || start == 25 ? 1
                                                                          : start - 12);
  }
}

// A report writes 50, which is past the limit of 12, so the next start takes the same wiping
// branch as a full cycle and begins again at 1.
TEST_F(WipeCycle, AReportStoresFiftySoTheNextStartWipes) {
  Start();
  Start();
  core::Debugger::LogError("before report");
  const std::string whole = File();
  EXPECT_EQ(LoggerCustom::ReportLogToServer(1), "\n" + whole);
  EXPECT_EQ(Stored("ClearFileLogCounter"), 50);
  core::Debugger::LogError("after report");  // the report left the sink open
  EXPECT_EQ(File(), whole + core_test::kPrefix + "after report\n");
  Start();
  EXPECT_EQ(File(), Header(1));
  EXPECT_EQ(Stored("ClearFileLogCounter"), 1);
}

TEST_F(WipeCycle, ReportCollectsOneKindAndSetsTheCounterWheneverThereAreSinks) {
  EXPECT_EQ(LoggerCustom::ReportLogToServer(1), "");  // no sinks: counter untouched
  EXPECT_EQ(Stored("ClearFileLogCounter"), -999);

  // Kind 1 finds no sink here and yields an empty text, yet the counter still becomes 50, since
  // having some sink is enough. Kind 3 is the one that collects the battle file.
  const core::LogConfig battleOnly[] = {{"B", "Battle", true, core::LogLevel::Info, 0, "battle.log"}};
  LoggerCustom::Init(battleOnly);
  EXPECT_EQ(LoggerCustom::ReportLogToServer(1), "");
  EXPECT_EQ(Stored("ClearFileLogCounter"), 50);
  EXPECT_EQ(LoggerCustom::ReportLogToServer(3), "\n" + Header(1));

  const core::LogConfig two[] = {{"A", "File", true, core::LogLevel::Info, 0, "a.log"},
                                 {"B", "File", true, core::LogLevel::Info, 0, "b.log"}};
  // Both sinks share one counter, so each creation within a single Init counts: a finds 3 and
  // stores 4, b finds 4. The report joins the files in configuration order, with a line break
  // before each.
  engine::PlayerPrefs::SetInt("ClearFileLogCounter", 3);
  LoggerCustom::Init(two);  // a shows 3, b shows 4
  EXPECT_EQ(LoggerCustom::ReportLogToServer(1), "\n" + Header(3) + "\n" + Header(4));
}

// The battle counter stays at 1 and the file holds just the latest exception, whatever the number
// of starts.
TEST_F(WipeCycle, BattleSinkWipesAtEveryCreation) {
  const core::LogConfig config[] = {{"General", "File", true, core::LogLevel::Info, 0, "ballLog.log"},
                                    {"Fight", "Battle", true, core::LogLevel::Info, 0, "battle.log"}};
  for (int start = 1; start <= 3; ++start) {
    engine::PlayerPrefs::Reload();
    LoggerCustom::Init(config);
    engine::Debug::LogException("e" + std::to_string(start), "");
    EXPECT_EQ(File("battle.log"),
              Header(1) + "[Error]Exception Received: e" + std::to_string(start) + "\r\nstackTrace:\r\n\n");
    EXPECT_EQ(Stored("ClearBattleLogCounter"), 1);
  }
  EXPECT_EQ(Stored("ClearFileLogCounter"), 3);  // the general file keeps its own cycle
}

TEST_F(WipeCycle, ReportThatCannotReadTheFileStillReopensTheSink) {
  Start();
  // The report has to read the file back, so a missing file makes it throw. The next log line
  // makes the file anew without a header, because the header belongs to sink creation.
  std::filesystem::remove(dir / "ballLog.log");
  EXPECT_THROW(LoggerCustom::ReportLogToServer(1), core::LogFileError);
  core::Debugger::LogError("still logging");
  EXPECT_EQ(File(), std::string(core_test::kPrefix) + "still logging\n");
  // An emptied file reports the empty text and stays open.
  std::filesystem::resize_file(dir / "ballLog.log", 0);
  auto sink = std::static_pointer_cast<core::FileLogger>((*LoggerCustom::Loggers())[0]);
  EXPECT_EQ(sink->ReportToServer(), "");
  EXPECT_TRUE(sink->IsOpen());
}

TEST_F(WipeCycle, StoredCounterOfAnyValueIsHandled) {
  struct Row {
    int stored, shown, next;
  };
  // The rows sit around the limit: 11 is the last value that appends and 12 the first that wipes.
  // Negative values simply count up, -5 to -4. The largest int wipes back to 1 and is never
  // incremented, so it cannot overflow.
  const Row rows[] = {{11, 11, 12}, {12, 1, 1}, {50, 1, 1}, {-5, -5, -4}, {2147483647, 1, 1}};
  for (const Row& r : rows) {
    engine::PlayerPrefs::SetInt("ClearFileLogCounter", r.stored);
    engine::PlayerPrefs::Save();
    // Without the old file, the text compared below is this start's header alone, also in rows
    // that append.
    std::filesystem::remove(dir / "ballLog.log");
    Start();
    EXPECT_EQ(File(), Header(r.shown)) << r.stored;
    EXPECT_EQ(Stored("ClearFileLogCounter"), r.next) << r.stored;
  }
}
