// The engine log: log, warning, error, assertion and exception lines, echoed to standard error
// (switchable) and raised on two events: logMessageReceivedThreaded on the thread that logs, at once,
// and logMessageReceived on the main thread (directly when the line comes from the main thread,
// through the main-thread poster otherwise). Subscribers run with no lock held, so a subscriber may
// log again. It keeps no history.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log", "Exception".
const char* LogTypeName(LogType type);

using LogCallback = std::function<void(std::string_view condition, std::string_view stackTrace, LogType type)>;

// An ordered list of log callbacks. Raising walks a snapshot, so a callback that subscribes or
// unsubscribes during a raise changes the next raise, not this one.
class LogEvent {
 public:
  using Token = std::uint64_t;
  Token Subscribe(LogCallback callback);
  // Removes the callback of the token; an unknown token is ignored.
  void Unsubscribe(Token token);
  void Clear();
  std::size_t Count() const;
  void Raise(std::string_view condition, std::string_view stackTrace, LogType type) const;

  LogEvent();
  ~LogEvent();
  LogEvent(const LogEvent&) = delete;
  LogEvent& operator=(const LogEvent&) = delete;

 private:
  struct Impl;
  Impl* impl_;
};

struct LogEvents {
  static LogEvent& logMessageReceived();
  static LogEvent& logMessageReceivedThreaded();
  // Hands a closure to the main thread (the engine layer installs its dispatcher here). Without a
  // poster, main-thread subscribers are called on the logging thread.
  static void SetMainThreadPoster(std::function<void(std::function<void()>)> poster);
};

struct MainThread {
  // The thread that ran static initialisation, unless Mark() named another.
  static bool IsCurrent();
  static void Mark();
};

struct Debug {
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogAssertion(std::string_view message);
  static void LogException(std::string_view message, std::string_view stackTrace = {});
  static void LogException(const std::exception& e);
  // The general form: one line of the given type.
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
  // Echo of every line to standard error ("[Warning] text"); on by default.
  static void SetConsoleEcho(bool on);
  static bool ConsoleEcho();
};

}  // namespace engine
