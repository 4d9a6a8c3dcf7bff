// An adapter with the shape of an engine log handler (format a line, log an exception) that routes
// into the fan-out LoggerCustom. Nothing installs it; the updatable game code may. Stateless.
#pragma once

#include <exception>
#include <string_view>

#include "core/composite_format.h"
#include "core/ilogger.h"

namespace core {

class LogHandler {
 public:
  // LoggerCustom::LogFormat(logType, no context, format, args).
  void LogFormat(engine::LogType logType, LogContext context, std::string_view format, FormatArgs args);
  // LoggerCustom::LogException(exception, context).
  void LogException(const std::exception& exception, LogContext context);
};

}  // namespace core
