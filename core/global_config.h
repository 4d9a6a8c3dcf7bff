// The logging configuration: the global logging switch and the configuration record whose log list
// LoggerCustom::Init builds its sinks from. The record's other fields are carried for the updatable
// game code; nothing here reads them. Static, lives for the whole run.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/log_level.h"

namespace core {

// One configured sink. Type "File" makes a file sink, "Battle" a battle file sink, an enabled
// "Engine" ends the list, anything else ("Console" included) makes nothing. Name and LogFilter are
// carried, not applied.
struct LogConfig {
  std::string Name;
  std::string Type;
  bool Enable = false;
  core::LogLevel LogLevel = core::LogLevel::Exception;
  std::int32_t LogFilter = 0;
  std::string LogFile;  // relative to the persistent data folder: a plain file name
};

struct ConfigData {
  bool UseConfigUser = false;
  bool CreateAccount = false;
  std::string ServerIP;
  std::int32_t ServerPort = 0;
  std::string ServerId;
  std::string UIN;
  std::string UserId;
  std::string SessionKey;
  bool LogEnable = false;
  std::int32_t LogLevel = 0;
  // Absent until GlobalConfig::InitConfig.
  std::optional<std::vector<core::LogConfig>> LogConfig;
};

// Records of the same family for the updatable game code; nothing here fills or reads them.
struct VersionJsonData {
  std::string version;
};
struct ServerConnData {
  std::string ServerHost;
  std::int32_t ServerPort = 0;
};

class GlobalConfig {
 public:
  using ConfigData = core::ConfigData;

  // When false the fan-out's line operations and the exception hook return at once. Read from the
  // thread that raises an engine exception, hence atomic.
  static inline std::atomic<bool> LogEnabled{true};
  // Main thread only.
  static ConfigData& configData();

  // Account switches off and the default log list: one "File" entry on "ballLog.log" at level 2.
  static void InitConfig();
  // configData().LogConfig, or null before InitConfig.
  static const std::vector<core::LogConfig>* LogConfig();

  // The start values: switch on, an empty record.
  static void ResetForTests();
};

}  // namespace core
