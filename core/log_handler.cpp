/*
 * Both calls go straight to the static LoggerCustom; LogFormat passes null instead of its context,
 * LogException hands its context on.
 */
#include "core/log_handler.h"

#include "core/logger_custom.h"

namespace core {

void LogHandler::LogFormat(engine::LogType logType, LogContext, std::string_view format, FormatArgs args) {
  LoggerCustom::LogFormat(logType, nullptr, format, args);
}

void LogHandler::LogException(const std::exception& exception, LogContext context) {
  LoggerCustom::LogException(exception, context);
}

}  // namespace core
