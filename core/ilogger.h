// The interface of a log sink, fed by the fan-out LoggerCustom, and the level test shared by the
// sinks (BaseLogger). A sink may be called from the main thread and from the thread that raised an
// engine exception at once, so every implementation keeps its own writes apart.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/composite_format.h"
#include "core/log_level.h"
#include "engine/base/debug.h"

namespace core {

// The engine object a line is about, or null. Carried through to the sinks; none of them reads it
// (the engine log takes no context).
using LogContext = const void*;

class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void LogException(const std::exception& exception, LogContext context) = 0;
  virtual void LogMessage(engine::LogType logType, std::string_view msg) = 0;
  // A format error (FormatError) reaches the caller.
  virtual void LogFormat(engine::LogType logType, LogContext context, std::string_view format,
                         FormatArgs args) = 0;
  virtual LoggerType GetLoggerType() const = 0;
  // Everything the sink has stored, for a report.
  virtual std::string ReportToServer() = 0;
  virtual void CloseLogger() = 0;   // suspend output
  virtual void ReOpenLogger() = 0;  // resume output
  virtual void Close() = 0;
};

class BaseLogger {
 public:
  explicit BaseLogger(LogLevel level) : logLevel(level) {}

  // Exceptions always pass; otherwise the sink's level and the engine log type compare as plain
  // numbers, so a level-2 sink keeps errors, assertions and warnings but not plain log lines.
  bool IsLogTypeAllowed(engine::LogType logType) const {
    return logType == engine::LogType::Exception || static_cast<int>(logLevel) >= static_cast<int>(logType);
  }

 private:
  LogLevel logLevel;
};

}  // namespace core
