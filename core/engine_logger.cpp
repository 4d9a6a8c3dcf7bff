#include "core/engine_logger.h"

namespace core {

void EngineLogger::Log(LogContext, std::string_view format, FormatArgs args) {
  if (!IsLogTypeAllowed(engine::LogType::Log)) return;
  engine::Debug::Write(engine::LogType::Log, FormatList(format, args));
}

void EngineLogger::LogError(LogContext, std::string_view format, FormatArgs args) {
  if (!IsLogTypeAllowed(engine::LogType::Error)) return;
  engine::Debug::Write(engine::LogType::Error, FormatList(format, args));
}

void EngineLogger::LogException(const std::exception& exception, LogContext) {
  engine::Debug::LogException(exception);
}

void EngineLogger::LogMessage(engine::LogType logType, std::string_view msg) {
  if (!IsLogTypeAllowed(logType)) return;
  engine::Debug::Write(logType, msg);
}

void EngineLogger::LogFormat(engine::LogType logType, LogContext, std::string_view format, FormatArgs args) {
  if (!IsLogTypeAllowed(logType)) return;
  engine::Debug::Write(logType, FormatList(format, args));
}

}  // namespace core
