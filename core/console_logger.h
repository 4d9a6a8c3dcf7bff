// The console sink, for direct use by the updatable game code. Here the console is the process's
// standard output (standard error when there is no standard output): Initialize takes its own
// duplicate of that descriptor, shared by all console sinks, and the last sink to shut down releases
// it. Lines are written whole, under one lock shared by all console sinks, in ASCII: each character
// outside ASCII shows as one '?'.
#pragma once

#include <string>
#include <string_view>

#include "core/ilogger.h"

namespace core {

class ConsoleLogger final : public BaseLogger, public ILogger {
 public:
  // filter is not used. Runs Initialize().
  ConsoleLogger(LogLevel level, std::int32_t filter);
  ~ConsoleLogger() override;  // runs Shutdown()

  // Attaches to the console: "Console Initialized" on standard output when it is open, otherwise
  // "Console Alloced" on standard error, which then serves as the console. A failure to take the
  // descriptor is logged through Debugger.Log as "Couldn't redirect output: " and the reason; lines
  // then go to the unchanged standard output.
  void Initialize();
  // Releases this sink's hold on the console; repeated calls count once.
  void Shutdown();
  // The terminal's window title, when the console is a terminal.
  void SetTitle(std::string_view strName);

  void LogException(const std::exception& exception, LogContext context) override;
  void LogMessage(engine::LogType logType, std::string_view msg) override;
  void LogFormat(engine::LogType logType, LogContext context, std::string_view format,
                 FormatArgs args) override;
  LoggerType GetLoggerType() const override { return LoggerType::CONSOLE_LOGGER; }
  std::string ReportToServer() override { return {}; }
  // Suspends console output for every console sink (lines are dropped) until ReOpenLogger.
  void CloseLogger() override;
  void ReOpenLogger() override;
  void Close() override {}

 private:
  bool initialized_ = false;
};

}  // namespace core
