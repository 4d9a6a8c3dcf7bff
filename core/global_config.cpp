#include "core/global_config.h"

namespace core {

ConfigData& GlobalConfig::configData() {
  static ConfigData* data = new ConfigData;
  return *data;
}

void GlobalConfig::InitConfig() {
  ConfigData& d = configData();
  d.UseConfigUser = false;
  d.CreateAccount = false;
  // Level 2 (Assert) keeps errors, assertions, warnings and exceptions, not plain log lines.
  d.LogConfig = std::vector<core::LogConfig>{
      core::LogConfig{"FileLogger", "File", true, core::LogLevel::Assert, 15, "ballLog.log"}};
}

const std::vector<core::LogConfig>* GlobalConfig::LogConfig() {
  const ConfigData& d = configData();
  return d.LogConfig ? &*d.LogConfig : nullptr;
}

void GlobalConfig::ResetForTests() {
  LogEnabled = true;
  configData() = ConfigData{};
}

}  // namespace core
