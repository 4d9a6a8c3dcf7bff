// The levels and sink kinds of the logging facility. A front door passes a message when its level is
// at least the message's LogLevel; a sink compares its level with the engine log type's number
// (engine::LogType: Error 0, Assert 1, Warning 2, Log 3, Exception 4), see BaseLogger.
#pragma once

#include <cstdint>

namespace core {

enum class LogLevel : std::int32_t { Exception = 0, Error = 1, Assert = 2, Warning = 3, Log = 4, Info = 5 };

enum class LoggerType : std::int32_t {
  ENGINE_LOGGER = 0,
  FILE_LOGGER = 1,
  CONSOLE_LOGGER = 2,
  BATTLE_LOGGER = 3
};

}  // namespace core
