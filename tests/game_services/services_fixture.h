// Shared set-up of the game-service tests: a fresh scene, bus, scripted platform SDK and a private
// data folder with an encrypted store under a test key; recorders of engine log lines and of the
// account link's events as "name" or "name:payload".
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/message_manager.h"
#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "engine/main_thread_dispatcher.h"
#include "engine/player_prefs.h"
#include "game_services/osdk_events.h"
#include "game_services/osdk_init.h"
#include "platform/protected_storage/protected_storage.h"
#include "platform/sdk/scripted_game_sdk.h"

namespace services_test {

// A key for the tests only; the game's key comes from its setting.
inline constexpr const char* kTestKeyHex = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

struct LogLine {
  engine::LogType type;
  std::string text;
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FrameDriver::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::Debug::SetConsoleEcho(false);
    core::MessageManager::Reset();
    Douyin::Game::OSDKInit::ResetForTests();
    dir_ = std::filesystem::temp_directory_path() /
           ("services_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_.string());
    UseStore(kTestKeyHex);
    platform::sdk::GameSdk::Clear();
    sdk_ = platform::sdk::ScriptedGameSdk::Install();
    token_ = engine::LogEvents::logMessageReceived().Subscribe(
        [this](std::string_view text, std::string_view, engine::LogType type) {
          lines_.push_back({type, std::string(text)});
        });
    RecordEvents();
  }

  void TearDown() override {
    engine::FrameDriver::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::MainThreadDispatcher::Clear();
    core::MessageManager::Reset();
    platform::sdk::GameSdk::Clear();
    platform::ProtectedStorage::ResetForTests();
    engine::LogEvents::logMessageReceived().Unsubscribe(token_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string StorePath() const { return (dir_ / "ProtectedStorage.json").string(); }

  // A new store object over the same file: what the next run of the game opens.
  void UseStore(const char* keyHex) {
    platform::ProtectedStorage::SetDefault(std::make_shared<platform::EncryptedFileStorage>(
        StorePath(), *platform::StorageKey::FromHex(keyHex)));
  }

  void RecordEvents() {
    namespace E = Douyin::Game::OSDKEvents;
    for (const char* name : {E::kInitSuccess, E::kAuthorizeSuccess}) {
      core::MessageManager::AddEvent(name, core::Action<>(this, [this, name] { events_.push_back(name); }));
    }
    for (const char* name :
         {E::kInitFail, E::kRequestOAuth, E::kLoginSuccess, E::kLoginFail, E::kChangeAccountSuccess,
          E::kChangeAccountFail, E::kSwitchLogout, E::kLogOutSuccess, E::kLogOutFail}) {
      core::MessageManager::AddEvent<const std::string&>(
          name, core::Action<const std::string&>(this, [this, name](const std::string& text) {
            events_.push_back(std::string(name) + ":" + text);
          }));
    }
    core::MessageManager::AddEvent<int>(
        E::kRequestOAuthFail, core::Action<int>(this, [this](int code) {
          events_.push_back(std::string(E::kRequestOAuthFail) + ":" + std::to_string(code));
        }));
  }

  std::vector<std::string> Lines(engine::LogType type) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
      if (l.type == type) out.push_back(l.text);
    }
    return out;
  }

  // Everything the engine log received, one text, for "never logged" checks.
  std::string AllLogText() const {
    std::string all;
    for (const auto& l : lines_) all += l.text + "\n";
    return all;
  }

  std::filesystem::path dir_;
  std::shared_ptr<platform::sdk::ScriptedGameSdk> sdk_;
  std::vector<std::string> events_;
  std::vector<LogLine> lines_;

 private:
  engine::LogEvent::Token token_ = 0;
  static inline int counter_ = 0;
};

}  // namespace services_test
