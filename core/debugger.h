// The logging front door of the launcher and the updatable game code: checks its own switch and
// level, then hands the text to the fan-out LoggerCustom. A message that does not pass costs nothing
// (no formatting, no allocation). Static state only; main thread.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/composite_format.h"
#include "core/ilogger.h"

namespace core {

// What a process-wide unhandled-exception notice carries.
struct UnhandledExceptionEventArgs {
  std::exception_ptr ExceptionObject;
  bool IsTerminating = false;
};

class Debugger {
 public:
  static inline std::atomic<bool> LogEnabled{true};
  // A message passes when MainLogLevel is at least its LogLevel.
  static inline std::atomic<std::int32_t> MainLogLevel{5};

  // Level > 3: LoggerCustom::Log; > 2: LogWarning; > 0: LogError. obj is not used.
  static void Log(std::string_view message, LogContext obj = nullptr);
  static void LogWarning(std::string_view message, LogContext obj = nullptr);
  static void LogError(std::string_view message, LogContext obj = nullptr);
  // A null text logs as the empty text.
  static void Log(const char* message, LogContext obj = nullptr) { Log(NullAsEmpty(message), obj); }
  static void LogWarning(const char* message, LogContext obj = nullptr) {
    LogWarning(NullAsEmpty(message), obj);
  }
  static void LogError(const char* message, LogContext obj = nullptr) { LogError(NullAsEmpty(message), obj); }
  // Any other message object is logged as its text form ("{0}").
  template <typename T>
  requires(!std::convertible_to<const T&, std::string_view>) static void Log(const T& message,
                                                                             LogContext obj = nullptr) {
    if (Passes(3)) Log(std::string_view(Format("{0}", message)), obj);
  }
  template <typename T>
  requires(!std::convertible_to<const T&, std::string_view>) static void LogWarning(
      const T& message, LogContext obj = nullptr) {
    if (Passes(2)) LogWarning(std::string_view(Format("{0}", message)), obj);
  }
  template <typename T>
  requires(!std::convertible_to<const T&, std::string_view>) static void LogError(const T& message,
                                                                                  LogContext obj = nullptr) {
    if (Passes(0)) LogError(std::string_view(Format("{0}", message)), obj);
  }
  // Level >= 0: LoggerCustom::LogError with the exception's message only.
  static void LogException(const std::exception& e, LogContext obj = nullptr);

  // Formatted forms; a bad format is a FormatError at the call (only when the line passes).
  static void LogFormat(std::string_view format, FormatArgs args);
  static void LogWarningFormat(std::string_view format, FormatArgs args);
  static void LogErrorFormat(std::string_view format, FormatArgs args);
  template <typename... A>
  static void LogFormat(std::string_view format, const A&... args) {
    if (Passes(3)) WithArgs([&](FormatArgs list) { LogFormat(format, list); }, args...);
  }
  template <typename... A>
  static void LogWarningFormat(std::string_view format, const A&... args) {
    if (Passes(2)) WithArgs([&](FormatArgs list) { LogWarningFormat(format, list); }, args...);
  }
  template <typename... A>
  static void LogErrorFormat(std::string_view format, const A&... args) {
    if (Passes(0)) WithArgs([&](FormatArgs list) { LogErrorFormat(format, list); }, args...);
  }

  // Level > 0: LoggerCustom::CloseLogger / ReOpenLogger.
  static void CloseLog();
  static void ReOpenLog();

  // A handler for unhandled exceptions of the process (nothing here subscribes it): logs
  // "UnhandledException Sender: " + the sender's text (or "null, > "), then, with a record, the
  // exception's full text and "; IsTerminating = True"/"False", through LogError.
  static void CurrentDomain_UnhandledException(std::optional<std::string_view> sender,
                                               const UnhandledExceptionEventArgs* e);

  // Switch on, level 5.
  static void ResetForTests();

 private:
  static std::string_view NullAsEmpty(const char* s) { return s ? std::string_view(s) : std::string_view(); }
  // Strictly above `threshold`.
  static bool Passes(std::int32_t threshold) { return LogEnabled && MainLogLevel > threshold; }

  template <typename F, typename... A>
  static void WithArgs(F&& f, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      f(FormatArgs{});
    } else {
      const FormatArg list[] = {FormatArg(args)...};
      f(FormatArgs(list));
    }
  }
};

}  // namespace core
