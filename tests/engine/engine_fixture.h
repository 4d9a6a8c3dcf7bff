// Shared set-up of the engine tests: a fresh scene, clock and settings for every test, a private
// persistent data folder, and a recorder of engine log lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "engine/player_prefs.h"

namespace engine_test {

struct LogLine {
  engine::LogType type;
  std::string text;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FrameDriver::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::Debug::SetConsoleEcho(false);
    dir_ = std::filesystem::temp_directory_path() /
           ("engine_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_.string());
    token_ = engine::LogEvents::logMessageReceived().Subscribe(
        [this](std::string_view text, std::string_view, engine::LogType type) {
          lines_.push_back({type, std::string(text)});
        });
  }

  void TearDown() override {
    engine::FrameDriver::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::LogEvents::logMessageReceived().Unsubscribe(token_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Lines of the given type logged so far.
  std::vector<std::string> Lines(engine::LogType type) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
      if (l.type == type) out.push_back(l.text);
    }
    return out;
  }

  std::filesystem::path dir_;
  std::vector<LogLine> lines_;

 private:
  engine::LogEvent::Token token_ = 0;
  static inline int counter_ = 0;
};

}  // namespace engine_test
