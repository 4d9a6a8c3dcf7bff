// Byte-exact lines of the sinks on a pinned clock, and the level tests of the front door and sinks.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/battle_debugger.h"
#include "core/debugger.h"
#include "core/file_logger.h"
#include "core/logger_custom.h"
#include "log_fixture.h"

using core::Debugger;
using core::FileLogger;
using core::LoggerCustom;
using core::LogLevel;
using engine::LogType;

namespace {
using core_test::kPrefix;

// Compares complete log files with expected text, which works because the fixture pins the clock
// and resets the logging statics. Lines enter at three depths: through the Debugger front door
// with its own switch and level, through the LoggerCustom fan-out, or straight into one sink. Each
// depth filters and decorates differently, so the tests open the other filters wide to observe
// one. Exceptions raised in the engine arrive by the hook, which exists only after an Init.
struct LogLines : core_test::LogFixture {};

// Adds a sink without going through Init, so the exception hook stays unsubscribed unless the test
// calls Init itself. The returned pointer lets a test ask for the sink's state and keeps it alive
// when the list is emptied.
std::shared_ptr<FileLogger> AppendFileSink(const std::string& name, LogLevel level, bool battle = false) {
  // Battle and general sinks count their starts under separate keys, so one kind does not move the
  // other's header number.
  auto sink = std::make_shared<FileLogger>(name, level, battle,
                                           battle ? "ClearBattleLogCounter" : "ClearFileLogCounter");
  sink->SetBattleLogger(battle);
  LoggerCustom::AppendLogger(sink);
  return sink;
}
}  // namespace

TEST_F(LogLines, DefaultConfigurationWritesTheLaunchersLinesExactly) {
  Start();
  Debugger::Log("plain log line");  // the file's level 2 refuses Log lines
  Debugger::LogWarning("warn: 100%");
  Debugger::LogError("LoadDllLoadDllLoadDllLoadDll");
  Debugger::LogError("dll未加载");  // UTF-8 as given; the file has no byte-order mark
  Debugger::LogFormat("refused {0}", 1);
  Debugger::LogWarningFormat("{0}/{1} {2:F2}MB", 3, 10, 1.5f);
  // Through the front door only the message is logged; the fan-out's LogException below adds
  // "[Exception]" and the type name.
  Debugger::LogException(std::runtime_error("only the message"));
  Debugger::LogError(static_cast<const char*>(nullptr));  // a null text logs as the empty text
  // The fan-out puts the bare type name directly before the text, giving "Warning1-2"; a sink's
  // own LogFormat writes it in brackets.
  LoggerCustom::LogFormat(LogType::Warning, nullptr, "{0}-{1}", 1, 2);
  LoggerCustom::LogException(std::logic_error("boom"));
  engine::Debug::LogException("NullReferenceException: x", "at Game.Update ()");
  // From here on lines carry no time, since the prefix is empty while the game is not playing.
  engine::Application::SetIsPlaying(false);
  Debugger::LogError("not playing");
  engine::Debug::LogException("late", "trace");

  const std::string p = kPrefix;
  EXPECT_EQ(File(),
            Header(0) + p + "warn: 100%\n" + p + "LoadDllLoadDllLoadDllLoadDll\n" + p + "dll未加载\n" + p +
                "3/10 1.50MB\n" + p + "only the message\n" + p + "\n" + p + "Warning1-2\n" + p +
                "[Exception]std::logic_error: boom\n" + p +
                "[Error]Exception Received: NullReferenceException: x\r\nstackTrace:\r\nat Game.Update ()\n" +
                "not playing\n" + "[Error]Exception Received: late\r\nstackTrace:\r\ntrace\n");
}

TEST_F(LogLines, BattleSinkPutsTheTimeOnlyOnExceptionLines) {
  LoggerCustom::Init(std::span<const core::LogConfig>());  // subscribes the exception hook
  auto battle = AppendFileSink("battle.log", LogLevel::Info, true);
  // Called on the sink itself, because the fan-out does not pass ordinary lines to battle sinks.
  battle->LogMessage(LogType::Log, "shot 1");
  const core::FormatArg three(3);
  battle->LogFormat(LogType::Warning, nullptr, "{0} balls", core::FormatArgs(&three, 1));
  battle->LogException(std::runtime_error("bad"), nullptr);
  engine::Debug::LogException("hooked", "st");
  // The hook's line has no time even though it reports an exception; the prefix belongs to the
  // sink's own LogException. A battle counter starts at 1, a general one at 0.
  EXPECT_EQ(File("battle.log"),
            Header(1) + "shot 1\n[Warning]3 balls\n" + kPrefix +
                "[Exception]std::runtime_error: bad\n[Error]Exception Received: hooked\r\n"
                "stackTrace:\r\nst\n");
  EXPECT_EQ(battle->GetLoggerType(), core::LoggerType::BATTLE_LOGGER);
}

// The sink's level against the engine log type's number (Error 0, Assert 1, Warning 2, Log 3,
// Exception 4); exceptions always pass.
TEST_F(LogLines, SinkLevelComparesWithTheEngineLogTypeNumber) {
  struct Row {
    LogLevel level;
    const char* written;  // one letter per type E A W L X that the sink keeps
  };
  // From Exception to Warning each level lets in one more type: Error keeps E and A, Assert adds W
  // but still refuses L. From Warning on nothing is refused.
  const Row rows[] = {
      {LogLevel::Exception, "EX"},  {LogLevel::Error, "EAX"}, {LogLevel::Assert, "EAWX"},
      {LogLevel::Warning, "EAWLX"}, {LogLevel::Log, "EAWLX"}, {LogLevel::Info, "EAWLX"},
  };
  const std::pair<LogType, char> types[] = {{LogType::Error, 'E'},
                                            {LogType::Assert, 'A'},
                                            {LogType::Warning, 'W'},
                                            {LogType::Log, 'L'},
                                            {LogType::Exception, 'X'}};
  for (const Row& r : rows) {
    // A file and a counter key per level, so that each file starts with header 0 and holds one
    // row's lines.
    const std::string name = "level" + std::to_string(static_cast<int>(r.level)) + ".log";
    FileLogger sink(name, r.level, false, "k" + name);
    for (auto [type, letter] : types) sink.LogMessage(type, std::string(1, letter));
    for (auto [type, letter] : types) {
      const core::FormatArg arg(letter);
      sink.LogFormat(type, nullptr, "{0}", core::FormatArgs(&arg, 1));
    }
    // Expected order follows the two loops above: first the plain lines of the kept types, then
    // the same types again with their bracketed names.
    std::string expect = Header(0);
    for (const char* c = r.written; *c; ++c) expect += std::string(kPrefix) + *c + "\n";
    for (const char* c = r.written; *c; ++c) {
      const char* typeName = *c == 'E'   ? "Error"
                             : *c == 'A' ? "Assert"
                             : *c == 'W' ? "Warning"
                             : *c == 'L' ? "Log"
                                         : "Exception";
      expect += std::string(kPrefix) + "[" + typeName + "]" + *c + "\n";
    }
    EXPECT_EQ(File(name), expect) << "level " << static_cast<int>(r.level);
  }
}

// The front door's own level: Log and LogFormat need > 3, warnings > 2, errors > 0, LogException >= 0.
TEST_F(LogLines, FrontDoorSwitchAndLevel) {
  // The sink takes every type, so a line missing from the file was stopped by the front door.
  AppendFileSink("all.log", LogLevel::Info);
  struct Row {
    bool enabled;
    int level;
    const char* passed;
  };
  // Letters are the texts sent below, in call order. At level 1 the warnings W and V drop out and
  // R, T and X remain; at 0 only the exception is left, and -1 stops that as well.
  const Row rows[] = {{true, 5, "LFWVRTX"}, {true, 4, "LFWVRTX"}, {true, 3, "WVRTX"}, {true, 1, "RTX"},
                      {true, 0, "X"},       {true, -1, ""},       {false, 5, ""}};
  // Grows over all rows, as they share one file that is read once at the end.
  std::string expect = Header(0);
  for (const Row& r : rows) {
    Debugger::LogEnabled = r.enabled;
    Debugger::MainLogLevel = r.level;
    Debugger::Log("L");
    Debugger::LogFormat("{0}", "F");
    Debugger::LogWarning("W");
    Debugger::LogWarningFormat("{0}", 'V');
    Debugger::LogError("R");
    Debugger::LogErrorFormat("{0}", "T");
    Debugger::LogException(std::runtime_error("X"));
    for (const char* c = r.passed; *c; ++c) expect += std::string(kPrefix) + *c + "\n";
  }
  EXPECT_EQ(File("all.log"), expect);

  // The battle front door forwards through Debugger, whatever its own switch says.
  Debugger::LogEnabled = true;
  Debugger::MainLogLevel = 5;
  core::BattleDebugger::Log("bl");
  // Errors need a level above 0, so the battle call is dropped by Debugger's test.
  Debugger::MainLogLevel = 0;
  core::BattleDebugger::LogError("refused");
  EXPECT_EQ(File("all.log"), expect + kPrefix + "bl\n");
}

TEST_F(LogLines, FormattedLinesCheckTheFormatOnlyWhenTheyPass) {
  AppendFileSink("all.log", LogLevel::Info);
  // One argument has index 0 only, so "{1}" points past the end and throws once the line passes
  // the level.
  EXPECT_THROW(Debugger::LogFormat("{1}", 0), core::FormatError);
  Debugger::MainLogLevel = 3;
  Debugger::LogFormat("{1}", 0);  // dropped before formatting
  EXPECT_THROW(LoggerCustom::LogFormat(LogType::Log, nullptr, "{", 1), core::FormatError);
  // Only the header: both failing formats threw before a sink wrote anything.
  EXPECT_EQ(File("all.log"), Header(0));
}

TEST_F(LogLines, UnhandledExceptionLine) {
  AppendFileSink("all.log", LogLevel::Info);
  // Without a sender the text is "null, > ", and without arguments nothing follows it.
  Debugger::CurrentDomain_UnhandledException(std::nullopt, nullptr);
  core::UnhandledExceptionEventArgs args{std::make_exception_ptr(std::out_of_range("index 3")), true};
  Debugger::CurrentDomain_UnhandledException("Game", &args);
  // Arguments without an exception leave its place empty but still add the IsTerminating part.
  core::UnhandledExceptionEventArgs bare{nullptr, false};
  Debugger::CurrentDomain_UnhandledException(std::nullopt, &bare);
  Debugger::MainLogLevel = 0;  // goes through LogError: obeys the front door
  Debugger::CurrentDomain_UnhandledException("refused", nullptr);
  const std::string p = kPrefix;
  EXPECT_EQ(File("all.log"),
            Header(0) + p + "UnhandledException Sender: null, > \n" + p +
                "UnhandledException Sender: Gamestd::out_of_range: index 3; IsTerminating = True\n" + p +
                "UnhandledException Sender: null, > ; IsTerminating = False\n");
}

TEST_F(LogLines, CloseAndReopen) {
  auto sink = AppendFileSink("a.log", LogLevel::Info);
  auto battle = AppendFileSink("b.log", LogLevel::Info, true);
  Debugger::CloseLog();
  Debugger::CloseLog();  // twice: no error
  EXPECT_FALSE(sink->IsOpen());
  EXPECT_TRUE(battle->IsOpen());  // CloseLogger skips battle sinks
  // Written while the general sink is closed: the line is dropped, not held back for the
  // reopening.
  Debugger::LogWarning("lost");
  Debugger::ReOpenLog();
  Debugger::LogWarning("kept");
  LoggerCustom::Close();  // every sink
  EXPECT_FALSE(battle->IsOpen());
  LoggerCustom::ReOpenLogger();  // reopens the general sink, not the battle one
  EXPECT_TRUE(sink->IsOpen());
  EXPECT_FALSE(battle->IsOpen());
  Debugger::MainLogLevel = 0;
  Debugger::CloseLog();  // the front door's level applies to closing too
  EXPECT_TRUE(sink->IsOpen());
  // One header although the file was closed and opened again: reopening continues the same file
  // and does not count as a new start.
  EXPECT_EQ(File("a.log"), Header(0) + kPrefix + "kept\n");
}

TEST_F(LogLines, GlobalSwitchStopsTheFanOutAndTheHook) {
  auto sink = AppendFileSink("a.log", LogLevel::Info);
  core::GlobalConfig::LogEnabled = false;
  Debugger::LogError("no");
  LoggerCustom::LogFormat(LogType::Error, nullptr, "{0}", 1);
  // The global switch stops closing too, which is why the sink is still open on the next line.
  LoggerCustom::CloseLogger();
  EXPECT_TRUE(sink->IsOpen());
  // The local pointer keeps the sink alive and open while the list is emptied, so it can be
  // appended again with its header already written.
  LoggerCustom::Init(std::span<const core::LogConfig>());  // subscribes the hook, empties the list
  LoggerCustom::AppendLogger(sink);
  engine::Debug::LogException("no", "");
  core::GlobalConfig::LogEnabled = true;
  Debugger::LogEnabled = false;  // the hook does not look at the front door
  engine::Debug::LogException("yes", "");
  EXPECT_EQ(File("a.log"), Header(0) + kPrefix + "[Error]Exception Received: yes\r\nstackTrace:\r\n\n");
}

TEST_F(LogLines, TimesAreLocalAndTruncated) {
  setenv("TZ", "UTC-8", 1);  // POSIX form: eight hours east of UTC
  // The C library takes up the changed zone only on this call.
  tzset();
  // 05 plus eight hours gives 13, and the fraction .9876549 is cut to .987654, where rounding
  // would give .987655.
  EXPECT_EQ(LoggerCustom::Time(), "[13:06:07.987654]:");
  FileLogger sink("local.log", LogLevel::Info, false, "k");
  sink.LogMessage(LogType::Error, "x");
  EXPECT_EQ(File("local.log"), "+++++2026-03-04 13:06:07.987 Loop Counter: 0 +++++\n[13:06:07.987654]:x\n");
  engine::Application::SetIsPlaying(false);
  EXPECT_EQ(LoggerCustom::Time(), "");
  // The zone belongs to the whole process, so it is put back before the test ends.
  setenv("TZ", "UTC", 1);
  tzset();
}
