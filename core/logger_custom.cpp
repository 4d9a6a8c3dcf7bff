#include "core/logger_custom.h"

#include <mutex>
#include <set>
#include <stdexcept>

#include "core/file_logger.h"
#include "core/log_time.h"
#include "engine/player_prefs.h"

namespace core {
namespace {

struct State {
  // Guards only the exchange of the published pointer, never a sink call.
  std::mutex mutex;
  std::shared_ptr<const LoggerCustom::LoggerList> loggers =
      std::make_shared<const LoggerCustom::LoggerList>();
  // Guards the hook's subscription; separate, so no reader ever waits on an engine call.
  std::mutex hookMutex;
  bool hooked = false;
  engine::LogEvent::Token hookToken = 0;
};

State& S() {
  static State* state = new State;
  return *state;
}

std::shared_ptr<const LoggerCustom::LoggerList> Snapshot() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.loggers;
}

void Publish(std::shared_ptr<const LoggerCustom::LoggerList> list) {
  State& s = S();
  std::shared_ptr<const LoggerCustom::LoggerList> old;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    old = std::move(s.loggers);
    s.loggers = std::move(list);
  }
  // `old` is released here, outside the lock: a sink's destructor (closing its file) must not run
  // under it.
}

template <typename F>
void ForEachNonBattle(F&& f) {
  if (!GlobalConfig::LogEnabled) return;
  const auto list = Snapshot();
  for (const auto& logger : *list) {
    if (!logger || logger->GetLoggerType() == LoggerType::BATTLE_LOGGER) continue;
    f(*logger);
  }
}

}  // namespace

void LoggerCustom::Init(const std::vector<LogConfig>* configs) {
  if (configs == nullptr)
    throw std::invalid_argument("LoggerCustom::Init: the log configuration list is absent");
  Init(std::span<const LogConfig>(*configs));
}

void LoggerCustom::Init(std::span<const LogConfig> configs) {
  {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.hookMutex);
    if (!s.hooked) {
      s.hookToken = engine::LogEvents::logMessageReceivedThreaded().Subscribe(&LoggerCustom::Hook);
      s.hooked = true;
    }
  }
  // Drop the old sinks first, so they are closed (unless a thread is still writing to them) before a
  // new sink wipes a file one of them had open.
  Publish(std::make_shared<const LoggerList>());

  auto fresh = std::make_shared<LoggerList>();
  std::set<std::string, std::less<>> files;
  try {
    for (const LogConfig& config : configs) {
      if (!config.Enable) continue;
      if (config.Type == "Engine") break;
      const bool file = config.Type == "File";
      const bool battle = config.Type == "Battle";
      if (!file && !battle) continue;
      FileLogger::CheckFileName(config.LogFile);
      // Two sinks on one file would write into each other, and a battle sink's wipe would unlink the
      // other's open file.
      if (!files.insert(config.LogFile).second) {
        throw LogFileNameError("log file \"" + config.LogFile + "\" named twice in the log configuration");
      }
      auto sink = std::make_shared<FileLogger>(config.LogFile, config.LogLevel, battle,
                                               battle ? "ClearBattleLogCounter" : "ClearFileLogCounter");
      sink->SetBattleLogger(battle);
      fresh->push_back(std::move(sink));
    }
  } catch (...) {
    Publish(std::move(fresh));
    throw;
  }
  Publish(std::move(fresh));
}

void LoggerCustom::AppendLogger(std::shared_ptr<ILogger> logger) {
  State& s = S();
  std::shared_ptr<const LoggerList> old;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto next = std::make_shared<LoggerList>(*s.loggers);
    next->push_back(std::move(logger));
    old = std::move(s.loggers);
    s.loggers = std::move(next);
  }
}

void LoggerCustom::Log(std::string_view log, LogContext) {
  ForEachNonBattle([&](ILogger& l) { l.LogMessage(engine::LogType::Log, log); });
}

void LoggerCustom::LogWarning(std::string_view log, LogContext) {
  ForEachNonBattle([&](ILogger& l) { l.LogMessage(engine::LogType::Warning, log); });
}

void LoggerCustom::LogError(std::string_view log, LogContext) {
  ForEachNonBattle([&](ILogger& l) { l.LogMessage(engine::LogType::Error, log); });
}

void LoggerCustom::LogException(const std::exception& exception, LogContext context) {
  ForEachNonBattle([&](ILogger& l) { l.LogException(exception, context); });
}

void LoggerCustom::LogFormat(engine::LogType logType, LogContext, std::string_view format, FormatArgs args) {
  if (!GlobalConfig::LogEnabled) return;
  std::string text = engine::LogTypeName(logType);
  AppendFormatList(text, format, args);
  ForEachNonBattle([&](ILogger& l) { l.LogMessage(logType, text); });
}

void LoggerCustom::CloseLogger() {
  ForEachNonBattle([](ILogger& l) { l.CloseLogger(); });
}

void LoggerCustom::ReOpenLogger() {
  ForEachNonBattle([](ILogger& l) { l.ReOpenLogger(); });
}

void LoggerCustom::Close() {
  const auto list = Snapshot();
  for (const auto& logger : *list)
    if (logger) logger->Close();
}

std::string LoggerCustom::ReportLogToServer(std::int32_t loggerTypeNum) {
  const auto list = Snapshot();
  if (list->empty()) return {};
  std::string text;
  for (const auto& logger : *list) {
    if (!logger || static_cast<std::int32_t>(logger->GetLoggerType()) != loggerTypeNum) continue;
    text += '\n';
    text += logger->ReportToServer();
  }
  engine::PlayerPrefs::SetInt("ClearFileLogCounter", 50);
  engine::PlayerPrefs::Save();
  return text;
}

std::string LoggerCustom::Time() {
  std::string t;
  AppendLinePrefix(t);
  return t;
}

std::shared_ptr<const LoggerCustom::LoggerList> LoggerCustom::Loggers() {
  return Snapshot();
}

void LoggerCustom::Hook(std::string_view condition, std::string_view stackTrace, engine::LogType type) {
  if (type != engine::LogType::Exception || !GlobalConfig::LogEnabled) return;
  const auto list = Snapshot();
  std::string received;
  try {
    received = "Exception Received: ";
    received += condition;
  } catch (...) {
    return;  // out of memory inside the engine's log call: nothing sensible to write
  }
  const FormatArg args[] = {FormatArg(received), FormatArg(stackTrace)};
  for (const auto& logger : *list) {
    if (!logger) continue;
    // The hook runs inside the engine's log call: a sink's failure is swallowed, and the other
    // sinks still get the line.
    try {
      logger->LogFormat(engine::LogType::Error, nullptr, "{0}\r\nstackTrace:\r\n{1}", args);
    } catch (...) {
    }
  }
}

void LoggerCustom::ResetForTests() {
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.hookMutex);
    if (s.hooked) engine::LogEvents::logMessageReceivedThreaded().Unsubscribe(s.hookToken);
    s.hooked = false;
    s.hookToken = 0;
  }
  Publish(std::make_shared<const LoggerList>());
}

}  // namespace core
