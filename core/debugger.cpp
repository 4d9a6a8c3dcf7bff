#include "core/debugger.h"

#include "core/exception_text.h"
#include "core/logger_custom.h"

namespace core {

void Debugger::Log(std::string_view message, LogContext) {
  if (Passes(3)) LoggerCustom::Log(message);
}

void Debugger::LogWarning(std::string_view message, LogContext) {
  if (Passes(2)) LoggerCustom::LogWarning(message);
}

void Debugger::LogError(std::string_view message, LogContext) {
  if (Passes(0)) LoggerCustom::LogError(message);
}

void Debugger::LogException(const std::exception& e, LogContext) {
  if (LogEnabled && MainLogLevel >= 0) LoggerCustom::LogError(e.what());
}

void Debugger::LogFormat(std::string_view format, FormatArgs args) {
  if (Passes(3)) LoggerCustom::Log(FormatList(format, args));
}

void Debugger::LogWarningFormat(std::string_view format, FormatArgs args) {
  if (Passes(2)) LoggerCustom::LogWarning(FormatList(format, args));
}

void Debugger::LogErrorFormat(std::string_view format, FormatArgs args) {
  if (Passes(0)) LoggerCustom::LogError(FormatList(format, args));
}

void Debugger::CloseLog() {
  if (Passes(0)) LoggerCustom::CloseLogger();
}

void Debugger::ReOpenLog() {
  if (Passes(0)) LoggerCustom::ReOpenLogger();
}

void Debugger::CurrentDomain_UnhandledException(std::optional<std::string_view> sender,
                                                const UnhandledExceptionEventArgs* e) {
  std::string line = "UnhandledException Sender: ";
  if (sender) {
    line += *sender;
  } else {
    line += "null, > ";
  }
  if (e != nullptr) {
    if (e->ExceptionObject) line += ExceptionText(e->ExceptionObject);
    line += "; IsTerminating = ";
    line += e->IsTerminating ? "True" : "False";
  }
  LogError(line);
}

void Debugger::ResetForTests() {
  LogEnabled = true;
  MainLogLevel = 5;
}

}  // namespace core
