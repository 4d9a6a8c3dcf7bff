// The engine-log sink: passes the lines it lets through to the engine's own log (engine::Debug).
// An exception logged here comes back through the engine's threaded log event to the fan-out's
// exception hook, which writes it to every sink again as an error line. It stores nothing and
// holds no lock while calling the engine.
#pragma once

#include <string>
#include <string_view>

#include "core/ilogger.h"

namespace core {

class EngineLogger final : public BaseLogger, public ILogger {
 public:
  // filter is not used.
  EngineLogger(LogLevel level, std::int32_t filter) : BaseLogger(level) { (void)filter; }

  // Engine log lines of type Log (when the sink's level is at least 3) and Error, with the formatted
  // text; the context is carried, not read.
  void Log(LogContext context, std::string_view format, FormatArgs args);
  void LogError(LogContext context, std::string_view format, FormatArgs args);

  void LogException(const std::exception& exception, LogContext context) override;
  void LogMessage(engine::LogType logType, std::string_view msg) override;
  void LogFormat(engine::LogType logType, LogContext context, std::string_view format,
                 FormatArgs args) override;
  LoggerType GetLoggerType() const override { return LoggerType::ENGINE_LOGGER; }
  std::string ReportToServer() override { return {}; }
  void CloseLogger() override {}
  void ReOpenLogger() override {}
  void Close() override {}
};

}  // namespace core
