// A fresh persistent data folder (real files, real preferences store), a pinned wall clock and the
// logging statics at their start values, for every logging test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/debugger.h"
#include "core/global_config.h"
#include "core/logger_custom.h"
#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/player_prefs.h"
#include "engine/wall_clock.h"

namespace core_test {

// 2026-03-04 05:06:07.9876549 UTC: the fractions show truncation (not rounding) in both texts.
inline engine::WallClock::time_point FixedInstant() {
  using namespace std::chrono;
  return system_clock::time_point(sys_days(year(2026) / 3 / 4).time_since_epoch() + hours(5) + minutes(6) +
                                  seconds(7) + duration_cast<system_clock::duration>(nanoseconds(987654900)));
}
inline const char* kPrefix = "[05:06:07.987654]:";
inline const char* kHeaderStamp = "2026-03-04 05:06:07.987";

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct LogFixture : ::testing::Test {
  std::filesystem::path dir;

  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    char tmpl[] = "/tmp/core_log_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = std::filesystem::path(tmpl) / "data";
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    engine::Application::SetIsPlaying(true);
    engine::PlayerPrefs::ResetForTests();
    engine::WallClock::SetFixed(FixedInstant());
    engine::Debug::SetConsoleEcho(false);
    ResetStatics();
  }

  void TearDown() override {
    ResetStatics();
    engine::PlayerPrefs::ResetForTests();
    engine::WallClock::ClearFixed();
    engine::Application::ResetForTests();
    engine::Debug::SetConsoleEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir.parent_path(), ec);
  }

  static void ResetStatics() {
    core::LoggerCustom::ResetForTests();
    core::GlobalConfig::ResetForTests();
    core::Debugger::ResetForTests();
  }

  // A start of the game as far as logging goes: preferences read again from their file, then the
  // launcher's logging start-up (default configuration, Init).
  void Start() {
    engine::PlayerPrefs::Reload();
    core::GlobalConfig::InitConfig();
    core::LoggerCustom::Init(core::GlobalConfig::LogConfig());
  }

  std::string File(const std::string& name = "ballLog.log") const { return ReadFile(dir / name); }
  static std::string Header(int counter) {
    return std::string("+++++") + kHeaderStamp + " Loop Counter: " + std::to_string(counter) + " +++++\n";
  }
  // The stored value as a restarted process would read it.
  static int Stored(const std::string& key) {
    engine::PlayerPrefs::Reload();
    return engine::PlayerPrefs::GetInt(key, -999);
  }
};

}  // namespace core_test
