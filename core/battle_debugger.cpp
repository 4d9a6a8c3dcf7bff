#include "core/battle_debugger.h"

#include "core/debugger.h"

namespace core {

void BattleDebugger::Log(const char* log) {
  Debugger::Log(log);
}
void BattleDebugger::LogError(const char* error) {
  Debugger::LogError(error);
}
void BattleDebugger::LogWarning(const char* warn) {
  Debugger::LogWarning(warn);
}
void BattleDebugger::Log(std::string_view log) {
  Debugger::Log(log);
}
void BattleDebugger::LogError(std::string_view error) {
  Debugger::LogError(error);
}
void BattleDebugger::LogWarning(std::string_view warn) {
  Debugger::LogWarning(warn);
}

}  // namespace core
