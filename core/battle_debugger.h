// The battle front door: forwards every line to Debugger (whose switch and level then apply). Its
// own switch and level are carried for the updatable game code and read by nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace core {

class BattleDebugger {
 public:
  static inline std::atomic<bool> LogEnabled{false};
  static inline std::atomic<std::int32_t> MainLogLevel{1};

  // A null text logs as the empty text.
  static void Log(const char* log);
  static void LogError(const char* error);
  static void LogWarning(const char* warn);
  static void Log(std::string_view log);
  static void LogError(std::string_view error);
  static void LogWarning(std::string_view warn);
};

}  // namespace core
