// Shared set-up of the launcher tests: fresh engine, logging, settings and preferences in a private
// folder; the game's built-in resources (language table, window template); a loopback version
// service whose answers a test scripts; the scene's patch window and the launcher on its object;
// and a recorder of engine log lines.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/debugger.h"
#include "core/global_config.h"
#include "core/logger_custom.h"
#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "engine/ui_widgets.h"
#include "engine/web_request.h"
#include "launcher/asset_system.h"
#include "launcher/global.h"
#include "launcher/load_dll.h"
#include "launcher/patch_window.h"
#include "launcher/version_endpoints.h"
#include "platform/framework/uni_singleton.h"
#include "tests/web_request/loopback_server.h"

namespace launcher_test {

using launcher::Global;

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
using launcher::LoadDll;
using State = launcher::LoadDll::LoadingState;

// One scripted answer of the version service: a status (200 unless set) and a body, or a cut
// connection.
struct Reply {
  int status = 200;
  std::string body;
  bool cut = false;
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FrameDriver::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::Debug::SetConsoleEcho(false);
    dir_ = std::filesystem::temp_directory_path() /
           ("launcher_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Application::SetIsDebugBuild(false);
    engine::Application::SetVersion("1.0.0");
    engine::Resources::SetRoot(std::string(BC_SOURCE_DIR) + "/apps/launcher/resources");
    core::LoggerCustom::ResetForTests();
    core::GlobalConfig::ResetForTests();
    core::Debugger::ResetForTests();
    engine::HttpClientDefaults::ResetForTests();
    launcher::VersionEndpoints::ResetForTests();
    launcher::VersionManager::ClearBuildFlags();
    LoadDll::ResetForTests();
    launcher::RegisterPatchWindow();
    launcher::AssetSystem::ResetForTests();
    token_ = engine::LogEvents::logMessageReceived().Subscribe(
        [this](std::string_view text, std::string_view, engine::LogType type) {
          if (type == engine::LogType::Error) errors_.emplace_back(text);
        });
    errors_.clear();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      script_.clear();
      requests_.clear();
    }
    server_ = std::make_unique<web_test::LoopbackServer>();
    if (beforeStart_) beforeStart_();  // the first handler of a path wins
    for (const char* path : {"/primary/version", "/fallback1/version", "/fallback2/version"}) {
      server_->Get(path, [this, path](const httplib::Request& req, httplib::Response& res) {
        Answer(path, req, res);
      });
    }
    server_->Start();
    auto& ep = launcher::VersionEndpoints::Current();
    ep.serviceHost = server_->Url("/primary");
    ep.fallbackHost1 = server_->Url("/fallback1");
    ep.fallbackHost2 = server_->Url("/fallback2");
    ep.developmentHost = server_->Url("/development");
    ep.defaultContentUrl = "http://127.0.0.1:1/content";
    Global::ResetToDefaults();
    engine::FrameDriver::Begin();
  }

  void TearDown() override {
    engine::LogEvents::logMessageReceived().Unsubscribe(token_);
    // The facade and the singleton host keep pointers to their scene objects: they go first.
    platform::framework::UniSingleton::Destroy();
    launcher::AssetSystem::ResetForTests();
    engine::FrameDriver::ResetForTests();
    engine::WebRequests::ResetForTests();
    server_->Stop();
    LoadDll::ResetForTests();
    core::LoggerCustom::ResetForTests();
    core::Debugger::ResetForTests();
    Global::ResetToDefaults();
    engine::Application::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Answers for one path, taken one a request; the last one repeats.
  void Script(const std::string& path, std::deque<Reply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_[path] = std::move(replies);
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

  // The scene of the first frame: the window made from its template and renamed, then the launcher.
  LoadDll& StartLauncher() {
    std::string error;
    auto tmpl = engine::Resources::LoadTemplate("PatchWindow", &error);
    EXPECT_TRUE(tmpl) << error;
    engine::GameObject& window = engine::Instantiate(*tmpl);
    window.SetName("PatchWindow");
    engine::GameObject& go = engine::GameObject::Create("GameLoader");
    return go.AddComponent<LoadDll>();
  }
  engine::GameObject* Find(const std::string& path) {
    engine::GameObject* root = engine::GameObject::Find("PatchWindow");
    if (root == nullptr) return nullptr;
    engine::Transform* t = root->transform().Find(path);
    return t == nullptr ? nullptr : &t->gameObject();
  }
  template <class T>
  T* Widget(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go == nullptr ? nullptr : go->GetComponent<T>();
  }
  float Bar() { return Widget<engine::Slider>("UIWindow/Slider")->value(); }

  // Frames of 1/60 s until `done` (bounded).
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine::FrameDriver::RunFrame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  void Frame() { engine::FrameDriver::RunFrame(1.0f / 60.0f); }

  int ErrorCount(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : errors_) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  std::filesystem::path dir_;
  // Extra handlers, registered on the server before it starts.
  std::function<void()> beforeStart_;
  std::unique_ptr<web_test::LoopbackServer> server_;
  std::vector<std::string> errors_;

 private:
  void Answer(const std::string& path, const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(req.path + "?" + QueryText(req));
      auto it = script_.find(path);
      if (it == script_.end() || it->second.empty()) {
        reply.status = 404;
      } else {
        reply = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
      }
    }
    if (reply.cut) {
      res.set_content_provider(1000, "application/json",
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
  }
  static std::string QueryText(const httplib::Request& req) {
    std::string q;
    for (const char* key : {"version", "platform", "deviceid", "pfChannel"}) {
      if (!q.empty()) q += "&";
      q += std::string(key) + "=" + req.get_param_value(key);
    }
    return q;
  }

  std::mutex mutex_;
  std::map<std::string, std::deque<Reply>> script_;
  std::vector<std::string> requests_;
  engine::LogEvent::Token token_{};
  static inline int counter_ = 0;
};

// A complete answer with result code 0 and update code `code`.
inline std::string FullAnswer(int code, const std::string& notice = "") {
  nlohmann::json a = {
      {"resultCode", 0},
      {"isReportStatics", 0},
      {"isReportErrors", 1},
      {"skipNoviceGuide", 1},
      {"dimension2Or3", 2},
      {"breakLevelOr1V1", 3},
      {"direct1V1", 4},
      {"pvpAgain", 5},
      {"passToken", 6},
      {"rank", 7},
      {"recharge", 8},
      {"ads", 9},
      {"cameraController", 3},
      {"isProtoTimeOut", 0},
      {"netLog", 1},
      {"isShare", 1},
      {"wechatgameVideoAdUnitId", "adunit-0000000000000001"},
      {"versionDetail", {{"code", code}, {"toVersion", "1.0.3"}, {"isReview", 1}}},
      {"notice", notice},
      {"contactMsg", "contact"},
      {"noticeMsg", "second notice"},
      {"servers",
       {{"hostName", "https://game.test"},
        {"socketIp", "10.0.0.1"},
        {"socketPort", 7001},
        {"webSocketUrl", "wss://game.test/ws"}}},
      {"supportUrl", "https://support.test"},
      {"url", "https://download.test/app.apk"},
      {"cdnUrl", "http://127.0.0.1:1/cdn"},
      {"imgCdnUrl", "https://img.test"},
      {"shareUrl", "https://share.test"},
      {"trade_type", "H5"},
      {"privacyProtectionUrl", "https://privacy.test"},
      {"video_type", {3, 1, 2}},
  };
  return a.dump();
}

}  // namespace launcher_test
