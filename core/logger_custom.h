// The logging fan-out: the ordered list of sinks, built from the configuration by Init, and the
// hook on the engine's threaded log event that writes every engine exception to every sink (a sink
// that fails there, or an absent entry, is passed over: the others still get the line). The
// list is published whole (copy on write): a reader on any thread walks the list as it was when
// it started and keeps the sinks of that list alive until it is done, so a dropped sink is closed
// only once nothing can still write to it. No lock is held while a sink runs. Static, whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/composite_format.h"
#include "core/global_config.h"
#include "core/ilogger.h"

namespace core {

class LoggerCustom {
 public:
  using LoggerList = std::vector<std::shared_ptr<ILogger>>;

  // Subscribes the exception hook (once, however often Init runs), drops the current sinks and walks
  // the configuration: a disabled entry is skipped, an enabled "Engine" entry ends the walk, "File"
  // makes a file sink (key "ClearFileLogCounter"), "Battle" a battle file sink that is wiped at every
  // creation (key "ClearBattleLogCounter"), anything else nothing. A sink that cannot be made (a
  // refused file name, a file named twice in the list, a file that cannot be opened) ends the walk
  // with its error; the sinks made before it stay.
  static void Init(std::span<const LogConfig> configs);
  // The same from GlobalConfig::LogConfig(); an absent list is std::invalid_argument, changing nothing.
  static void Init(const std::vector<LogConfig>* configs);
  // At the end of the list, also an absent one; no duplicate check.
  static void AppendLogger(std::shared_ptr<ILogger> logger);

  // Each line operation returns at once while GlobalConfig::LogEnabled is false, and goes to every
  // sink but battle sinks, in list order; a sink's failure reaches the caller and ends the pass.
  static void Log(std::string_view log, LogContext obj = nullptr);
  static void LogWarning(std::string_view log, LogContext obj = nullptr);
  static void LogError(std::string_view log, LogContext obj = nullptr);
  // A null text logs as the empty text.
  static void Log(const char* log, LogContext obj = nullptr) { Log(NullAsEmpty(log), obj); }
  static void LogWarning(const char* log, LogContext obj = nullptr) { LogWarning(NullAsEmpty(log), obj); }
  static void LogError(const char* log, LogContext obj = nullptr) { LogError(NullAsEmpty(log), obj); }
  static void LogException(const std::exception& exception, LogContext context = nullptr);
  // Sinks receive LogMessage(logType, type name + formatted text), e.g. "Warning" + "1-2".
  static void LogFormat(engine::LogType logType, LogContext context, std::string_view format,
                        FormatArgs args);
  template <typename... A>
  static void LogFormat(engine::LogType logType, LogContext context, std::string_view format,
                        const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      LogFormat(logType, context, format, FormatArgs{});
    } else {
      const FormatArg list[] = {FormatArg(args)...};
      LogFormat(logType, context, format, FormatArgs(list));
    }
  }
  static void CloseLogger();
  static void ReOpenLogger();
  // Every sink, battle sinks included; no switch test.
  static void Close();

  // "\n" + ReportToServer() of each sink of that LoggerType number, in list order; then stores 50
  // under "ClearFileLogCounter" so the next start wipes the general file. With no sinks: the empty
  // text and the counter untouched.
  static std::string ReportLogToServer(std::int32_t loggerTypeNum);
  static std::string GetLogs(bool combat) {
    (void)combat;
    return {};
  }
  static void Error(std::int32_t error) { (void)error; }
  static void PushToServer() {}

  // "[HH:mm:ss.ffffff]:" in local time, or the empty text while the game is not playing.
  static std::string Time();

  // The list as published now (inspection).
  static std::shared_ptr<const LoggerList> Loggers();

  // For tests: unsubscribes the hook and empties the list.
  static void ResetForTests();

 private:
  static std::string_view NullAsEmpty(const char* s) { return s ? std::string_view(s) : std::string_view(); }
  static void Hook(std::string_view condition, std::string_view stackTrace, engine::LogType type);
};

}  // namespace core
