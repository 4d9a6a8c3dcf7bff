// The fan-out: building the sink list from the configuration, refused file names, re-initialisation,
// the exception hook, absent entries and the engine-log sink.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/engine_logger.h"
#include "core/file_logger.h"
#include "core/log_handler.h"
#include "core/logger_custom.h"
#include "log_fixture.h"

using core::FileLogger;
using core::LogConfig;
using core::LoggerCustom;
using core::LoggerType;
using core::LogLevel;
using engine::LogType;

namespace {

// Drives the fan-out with real files in the fixture's folder and compares whole file contents, so
// a missing, doubled or reordered line fails a test. The usual path is a configuration list into
// Init, calls on the fan-out or a raised engine exception, then a look at the sink list and the
// files. The fixture also listens to the engine log, which lets the last test follow a line out
// through the engine sink and back in through the exception hook. Tests build on the statics the
// base fixture resets.
struct FanOut : core_test::LogFixture {
  // Lines of the engine log, as the threaded event delivers them.
  std::mutex mutex;
  // Guarded by the mutex, since the threaded event may call in from whichever thread raised the
  // line. Entries read "Type:text", such as "Warning:warned".
  std::vector<std::string> engineLines;
  engine::LogEvent::Token token = 0;
  // The base set-up runs first so that the subscription starts from clean engine state. The
  // callback captures this fixture, so the token has to be kept for TearDown.
  void SetUp() override {
    core_test::LogFixture::SetUp();
    token = engine::LogEvents::logMessageReceivedThreaded().Subscribe(
        [this](std::string_view c, std::string_view, LogType t) {
          std::lock_guard<std::mutex> lock(mutex);
          engineLines.push_back(std::string(engine::LogTypeName(t)) + ":" + std::string(c));
        });
  }
  // Unsubscribes before the base tears down; a callback left behind would write into a destroyed
  // fixture.
  void TearDown() override {
    engine::LogEvents::logMessageReceivedThreaded().Unsubscribe(token);
    core_test::LogFixture::TearDown();
  }
  // File names in list order, without folders. An entry that is not a file sink shows as "other",
  // so an unexpected one still changes the result.
  std::vector<std::string> SinkFiles() {
    std::vector<std::string> out;
    for (const auto& l : *LoggerCustom::Loggers()) {
      auto* f = dynamic_cast<FileLogger*>(l.get());
      out.push_back(f ? std::filesystem::path(f->FullPath()).filename().string() : "other");
    }
    return out;
  }
};

// The file name comes in as a C string and ends at the first NUL; the refused-names test therefore
// builds its middle entry directly.
LogConfig Entry(const char* type, const char* file, bool enable = true, LogLevel level = LogLevel::Info) {
  return LogConfig{"n", type, enable, level, 0, file};
}

}  // namespace

TEST_F(FanOut, ConfigurationWalk) {
  // The disabled Engine entry in front does not keep a.log from being made, yet b.log, an enabled
  // entry of the same kind, is never reached: an entry between them ends the walk. The enabled
  // Engine entry adds no sink either, or the list would show "other".
  const LogConfig list[] = {Entry("Engine", "", false),      Entry("File", "a.log"),
                            Entry("Console", "c.log"),       Entry("file", "lower.log"),
                            Entry("File", "off.log", false), Entry("Engine", ""),
                            Entry("File", "b.log")};
  LoggerCustom::Init(list);
  EXPECT_EQ(SinkFiles(), (std::vector<std::string>{"a.log"}));
  for (const char* f : {"c.log", "lower.log", "off.log", "b.log"})
    EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
  // A null list throws before the current sinks are touched.
  EXPECT_THROW(LoggerCustom::Init(nullptr), std::invalid_argument);
  EXPECT_EQ(SinkFiles(), (std::vector<std::string>{"a.log"}));
}

TEST_F(FanOut, BattleSinksGetOnlyCloseTheHookAndTheirReport) {
  const LogConfig list[] = {Entry("Battle", "battle.log"), Entry("File", "general.log")};
  LoggerCustom::Init(list);
  LoggerCustom::Log("l");
  LoggerCustom::LogWarning("w");
  LoggerCustom::LogError("e");
  LoggerCustom::LogException(std::runtime_error("x"));
  LoggerCustom::LogFormat(LogType::Error, nullptr, "{0}", 1);
  LoggerCustom::CloseLogger();
  LoggerCustom::ReOpenLogger();
  engine::Debug::LogException("hooked", "");
  // None of the five direct calls above left a line. CloseLogger passed the battle sink over as
  // well, so it was still open when the hook wrote. The hook's line has no time here.
  EXPECT_EQ(File("battle.log"), Header(1) + "[Error]Exception Received: hooked\r\nstackTrace:\r\n\n");
  auto battle = std::static_pointer_cast<FileLogger>((*LoggerCustom::Loggers())[0]);
  LoggerCustom::Close();
  EXPECT_FALSE(battle->IsOpen());
  // With 3 the report holds the battle file alone, after a line break, although general.log is
  // listed too. Reporting also leaves the closed sink open again.
  EXPECT_EQ(LoggerCustom::ReportLogToServer(3), "\n" + File("battle.log"));
  EXPECT_TRUE(battle->IsOpen());
}

TEST_F(FanOut, FileNamesThatLeaveTheFolderAreRefused) {
  // The explicit length 8 keeps the NUL inside the last name; without it the string would end at
  // "nul", an ordinary name.
  const std::string refused[] = {
      "", ".", "..", "../escape.log", "sub/x.log", "/tmp/abs.log", "a\\b.log", std::string("nul\0.log", 8)};
  // The data folder's parent belongs to this test alone, so a file escaping through "../" would
  // raise this count.
  const auto parentBefore = std::distance(std::filesystem::directory_iterator(dir.parent_path()), {});
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    const LogConfig list[] = {Entry("File", "first.log"),
                              LogConfig{"n", "Battle", true, LogLevel::Info, 0, name},
                              Entry("File", "after.log")};
    EXPECT_THROW(LoggerCustom::Init(list), core::LogFileNameError);
    EXPECT_EQ(SinkFiles(), (std::vector<std::string>{"first.log"}));  // made before the failure: kept
    EXPECT_FALSE(std::filesystem::exists(dir / "after.log"));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.parent_path()), {}), parentBefore);
  EXPECT_FALSE(std::filesystem::exists("/tmp/abs.log"));
  // The constructor refuses the name too, not just the walk over the configuration.
  EXPECT_THROW(FileLogger("..", LogLevel::Info, true, "k"), core::LogFileNameError);
}

TEST_F(FanOut, AFileNamedTwiceIsRefusedAndTheFirstSinkKeepsItsFile) {
  const LogConfig list[] = {Entry("File", "same.log"), Entry("Battle", "same.log")};
  EXPECT_THROW(LoggerCustom::Init(list), core::LogFileNameError);
  ASSERT_EQ(SinkFiles(), (std::vector<std::string>{"same.log"}));
  core::Debugger::LogWarning("not unlinked");
  // A single header with the line after it: the refused second entry neither replaced the file nor
  // wrote to it.
  EXPECT_EQ(File("same.log"), Header(0) + core_test::kPrefix + "not unlinked\n");
}

TEST_F(FanOut, AFileThatCannotBeOpenedReachesTheCaller) {
  // A folder of that name makes opening the file for writing fail, although the name itself is
  // acceptable.
  std::filesystem::create_directory(dir / "taken.log");
  const LogConfig list[] = {Entry("File", "ok.log"), Entry("File", "taken.log"), Entry("File", "never.log")};
  EXPECT_THROW(LoggerCustom::Init(list), core::LogFileError);
  EXPECT_EQ(SinkFiles(), (std::vector<std::string>{"ok.log"}));
}

TEST_F(FanOut, InitAgainSubscribesOnceAndClosesTheDroppedSinks) {
  const LogConfig first[] = {Entry("File", "one.log")};
  LoggerCustom::Init(first);
  // A weak pointer, so that the test does not keep the sink alive itself.
  std::weak_ptr<core::ILogger> old = (*LoggerCustom::Loggers())[0];
  const LogConfig second[] = {Entry("File", "two.log")};
  LoggerCustom::Init(second);
  LoggerCustom::Init(second);
  EXPECT_TRUE(old.expired());  // nothing held it: closed and freed at once
  engine::Debug::LogException("once", "");
  // The counter lives in the preferences and is shared by these sinks: one.log took 0 and the two
  // later Inits took 1 and 2. Both headers remain because reopening appends. The single exception
  // line after three Inits shows a single subscription.
  EXPECT_EQ(File("two.log"), Header(1) + Header(2) + core_test::kPrefix +
                                 "[Error]Exception Received: once\r\nstackTrace:\r\n\n");
  EXPECT_EQ(File("one.log"), Header(0));
}

namespace {
// A sink whose every operation fails, as one on a vanished device would.
struct FailingSink : core::ILogger {
  void LogException(const std::exception&, core::LogContext) override { Fail(); }
  void LogMessage(LogType, std::string_view) override { Fail(); }
  void LogFormat(LogType, core::LogContext, std::string_view, core::FormatArgs) override { Fail(); }
  // Any type but battle: ordinary lines pass battle sinks over, and the LogWarning at the end has
  // to reach this one.
  LoggerType GetLoggerType() const override { return LoggerType::CONSOLE_LOGGER; }
  std::string ReportToServer() override { return {}; }
  void CloseLogger() override { Fail(); }
  void ReOpenLogger() override { Fail(); }
  void Close() override { Fail(); }
  [[noreturn]] static void Fail() { throw std::runtime_error("sink failed"); }
};
}  // namespace

TEST_F(FanOut, AbsentEntriesAndFailingSinksDoNotKeepTheHooksLineFromTheOthers) {
  LoggerCustom::Init(std::span<const LogConfig>());
  // The null entry sits before the file sink, so each later pass has to get beyond it to reach
  // after.log.
  LoggerCustom::AppendLogger(nullptr);
  LoggerCustom::AppendLogger(std::make_shared<FileLogger>("after.log", LogLevel::Info, false, "k"));
  LoggerCustom::LogWarning("reached");
  LoggerCustom::Close();
  LoggerCustom::ReOpenLogger();
  // Closing and reopening writes no second header.
  EXPECT_EQ(LoggerCustom::ReportLogToServer(1), "\n" + Header(0) + core_test::kPrefix + "reached\n");
  LoggerCustom::AppendLogger(std::make_shared<FailingSink>());
  // Order matters: last.log comes behind the failing sink, so a line in it proves that the hook
  // went on after the failure.
  LoggerCustom::AppendLogger(std::make_shared<FileLogger>("last.log", LogLevel::Info, false, "k2"));
  engine::Debug::LogException("every sink", "");
  const std::string line =
      std::string(core_test::kPrefix) + "[Error]Exception Received: every sink\r\nstackTrace:\r\n\n";
  EXPECT_EQ(File("after.log"), Header(0) + core_test::kPrefix + "reached\n" + line);
  EXPECT_EQ(File("last.log"), Header(0) + line);
  // Outside the hook a sink's failure reaches the caller and ends the pass.
  EXPECT_THROW(LoggerCustom::LogWarning("stops"), std::runtime_error);
  // Unchanged, as the exception left the pass before this sink's turn.
  EXPECT_EQ(File("last.log"), Header(0) + line);
}

TEST_F(FanOut, EngineSinkPassesLinesToTheEngineLogAndExceptionsComeBackThroughTheHook) {
  LoggerCustom::Init(std::span<const LogConfig>());
  LoggerCustom::AppendLogger(std::make_shared<core::EngineLogger>(LogLevel::Assert, 0));
  LoggerCustom::AppendLogger(std::make_shared<FileLogger>("f.log", LogLevel::Info, false, "k"));
  LoggerCustom::Log("refused by level");
  LoggerCustom::LogWarning("warned");
  LoggerCustom::LogException(std::runtime_error("boom"));
  core::LogHandler handler;
  const core::FormatArg seven(7);
  handler.LogFormat(LogType::Error, &handler, "n={0}", core::FormatArgs(&seven, 1));
  handler.LogException(std::logic_error("again"), nullptr);
  {
    // The lock must end with this block: the engine sink further down raises another line, whose
    // callback takes the same non-recursive mutex on this thread.
    std::lock_guard<std::mutex> lock(mutex);
    // The engine sink raises "boom" as an engine exception, and the hook answers with an Error
    // line to every sink. As that line is an Error and not an exception, the hook is not set off
    // again.
    EXPECT_EQ(engineLines, (std::vector<std::string>{"Warning:warned", "Exception:boom",
                                                     "Error:Exception Received: boom\r\nstackTrace:\r\n",
                                                     "Error:Errorn=7", "Exception:again",
                                                     "Error:Exception Received: again\r\nstackTrace:\r\n"}));
  }
  const std::string p = core_test::kPrefix;
  // The hook's line for "boom" stands before the sink's own [Exception] line: the engine sink is
  // first in the list, and the hook runs to its end inside that sink's call.
  EXPECT_EQ(File("f.log"), Header(0) + p + "refused by level\n" + p + "warned\n" + p +
                               "[Error]Exception Received: boom\r\nstackTrace:\r\n\n" + p +
                               "[Exception]std::runtime_error: boom\n" + p + "Errorn=7\n" + p +
                               "[Error]Exception Received: again\r\nstackTrace:\r\n\n" + p +
                               "[Exception]std::logic_error: again\n");
  core::EngineLogger quiet(LogLevel::Exception, 0);
  const core::FormatArg arg("x");
  quiet.Log(nullptr, "log {0}", core::FormatArgs(&arg, 1));
  quiet.LogError(nullptr, "err {0}", core::FormatArgs(&arg, 1));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(engineLines.back(), "Error:err x");
}
