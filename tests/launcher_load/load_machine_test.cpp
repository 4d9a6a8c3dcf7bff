// The launcher's load machine: creation, the order of states and their bars, the version check
// with its fallbacks, the answer read into the settings, and the update decision's dialogs.
#include <gtest/gtest.h>

#include "launcher_fixture.h"

namespace launcher_test {
namespace {

TEST_F(LauncherTest, CreationFillsTheSettingsAndTheFirstFramesRunTheStatesInOrder) {
  EXPECT_EQ(Global::platform, "");
  EXPECT_EQ(Global::pfChannel, "");
  EXPECT_EQ(Global::deviceId, "");
  Script("/primary/version", {{200, FullAnswer(0)}});
  LoadDll& l = StartLauncher();
  EXPECT_EQ(LoadDll::instance, &l);
  EXPECT_EQ(Global::platform, "android");
  EXPECT_EQ(Global::pfChannel, "devud");
  EXPECT_EQ(Global::deviceId, "a9b7ba70783b617e9998dc4dd82eb3c5");  // MD5 of "1000"
  EXPECT_EQ(Global::versionUrl, server_->Url("/primary/version"));
  EXPECT_EQ(Global::staticsReportUrl, server_->Url("/primary/report"));
  EXPECT_TRUE(launcher::VersionManager::BUILD_YSDK);
  EXPECT_TRUE(launcher::VersionManager::PLATFORM_ANDROID);
  EXPECT_FALSE(launcher::VersionManager::DEBUG);
  EXPECT_FALSE(engine::HttpClientDefaults::keepAlive());
  EXPECT_TRUE(engine::HttpClientDefaults::cachingDisabled());
  EXPECT_EQ(core::Debugger::MainLogLevel, 7);  // a release build of the engine
  EXPECT_FALSE(core::Debugger::LogEnabled);
  EXPECT_EQ(l.currentState(), State::Wait);
  EXPECT_EQ(Bar(), 0.0f);
  EXPECT_EQ(Widget<engine::Slider>("UIWindow/Slider")->maxValue(), 100.0f);
  EXPECT_EQ(LoadDll::GetStr("TXT-startgame"), "TXT-startgame");  // before the table is read

  Frame();  // enters WaitLanguage; the table completes at the start of the next frame
  EXPECT_EQ(l.currentState(), State::WaitLanguage);
  Frame();  // the table is read; GETSERVERURL is requested
  EXPECT_TRUE(LoadDll::languageLoaded());
  EXPECT_EQ(Widget<engine::Text>("UIWindow/Text")->text, "本游戏由开发团队出版");
  EXPECT_EQ(Widget<engine::Text>("UIWindow/Slider/txt_tips")->text, "正在初始化...");
  EXPECT_EQ(l.currentState(), State::WaitLanguage);
  Frame();
  EXPECT_EQ(l.currentState(), State::GETSERVERURL);
  ASSERT_NE(l.VersionManager, nullptr);
  // Entering sets 2; the same frame's update creeps by 0.05.
  EXPECT_EQ(Bar(), 2.0f + 0.05f);
  ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::FETCH_SERVER; }));
  EXPECT_LE(Bar(), 17.0f);
  EXPECT_EQ(Widget<engine::Text>("UIWindow/Slider/txt_tips")->text, "正在检查资源...");
  // Code 0 without a notice goes on at once: WAITFOTLOAD is entered on the next frame.
  Frame();
  EXPECT_EQ(l.currentState(), State::WAITFOTLOAD);
  EXPECT_EQ(Bar(), 18.0f);
  EXPECT_NE(engine::GameObject::Find("PatchBoot"), nullptr);
  EXPECT_NE(l.bootScene, nullptr);
}

TEST_F(LauncherTest, TheBarCreepsAndHoldsAtEachStatesCap) {
  // The service answers only after the bar has reached its cap.
  Script("/primary/version", {{200, FullAnswer(2)}});
  TearDown();
  beforeStart_ = [this] {
    server_->Get("/primary/version", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      res.set_content(FullAnswer(2), "application/json");
    });
  };
  SetUp();
  LoadDll& l = StartLauncher();
  ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::GETSERVERURL; }));
  std::vector<float> seen;
  while (l.currentState() == State::GETSERVERURL && seen.size() < 5000) {
    seen.push_back(Bar());
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(seen.size(), 70u);  // (5 - 2) / 0.05 frames and more
  // The scene's own patch window creeps the same bar in the same frame: 0.05 from each.
  EXPECT_EQ(seen[0], 2.05f);
  EXPECT_EQ(seen[1], (2.05f + 0.05f) + 0.05f);
  EXPECT_EQ(seen.back(), 5.0f);
  // Forced update: the dialog holds the machine in FETCH_SERVER with the bar at 17.
  ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::FETCH_SERVER; }));
  for (int i = 0; i < 400; ++i) Frame();
  EXPECT_EQ(l.currentState(), State::FETCH_SERVER);
  EXPECT_EQ(Bar(), 17.0f);
}

TEST_F(LauncherTest, AResultZeroAnswerSetsTheSettingsAndTheVersionManager) {
  Script("/primary/version", {{200, FullAnswer(0, "hello")}});
  engine::PlayerPrefs::SetString("ApplicationVersion", "0.9.0");
  LoadDll& l = StartLauncher();
  ASSERT_TRUE(RunUntil([&] { return l.checkRedirectDone(); }));
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The stored version is below the installed one, so the installed one is stored and sent.
  EXPECT_EQ(requests[0],
            "/primary/version?version=1.0.0&platform=android&deviceid=a9b7ba70783b617e9998dc4dd82eb3c5"
            "&pfChannel=devud");
  EXPECT_EQ(l.updateCodeValue(), 0);
  EXPECT_FALSE(Global::isReportStatics);
  EXPECT_TRUE(Global::isReportErrors);
  EXPECT_EQ(Global::SkipModeCode, 1);
  EXPECT_EQ(Global::ADsCode, 9);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("cameraController", -1), 3);
  EXPECT_FALSE(Global::ProtoTimeOut);
  EXPECT_TRUE(Global::netLog);
  EXPECT_TRUE(Global::isShare);
  EXPECT_EQ(Global::wechatgameVideoAdUnitId, "adunit-0000000000000001");
  EXPECT_EQ(l.VersionManager->Notice(), "hello");
  EXPECT_EQ(l.VersionManager->ContactMsg(), "contact");
  EXPECT_EQ(l.VersionManager->NoticeMsg(), "second notice");
  EXPECT_EQ(Global::hostName, "https://game.test");
  EXPECT_EQ(Global::socketIp, "10.0.0.1");
  EXPECT_EQ(Global::socketPort, 7001);
  EXPECT_EQ(Global::webSocketUrl, "wss://game.test/ws");
  EXPECT_EQ(Global::supportUrl, "https://support.test");
  EXPECT_TRUE(Global::isReview);
  EXPECT_EQ(Global::resourceVersion, "1.0.3");
  EXPECT_EQ(l.VersionManager->AppDownUrl(), "https://download.test/app.apk");
  EXPECT_EQ(l.VersionManager->CdnUrl(), "http://127.0.0.1:1/cdn");
  EXPECT_EQ(l.VersionManager->HotfixCdnUrl(), "http://127.0.0.1:1/cdn/hotfix_kvo/1.0.3/");
  EXPECT_EQ(Global::SharePicUrl, "https://img.test");
  EXPECT_EQ(Global::ShareUrl, "https://share.test");
  EXPECT_EQ(Global::tradeType, "H5");
  EXPECT_EQ(Global::privacyProtectionUrl, "https://privacy.test");
  EXPECT_EQ(l.VersionManager->adOrder, (std::vector<std::int32_t>{3, 1, 2}));
  // The notice is shown with code 0, and its button goes on.
  ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::FETCH_SERVER; }));
  EXPECT_TRUE(Find("UIWindow/MessgeBox")->activeSelf());
  EXPECT_EQ(Widget<engine::Text>("UIWindow/MessgeBox/txt_content")->text, "hello");
  EXPECT_TRUE(Widget<engine::Button>("UIWindow/MessgeBox/btn_ok4")->Click());
  EXPECT_FALSE(Find("UIWindow/MessgeBox")->activeSelf());
  Frame();
  EXPECT_EQ(l.currentState(), State::WAITFOTLOAD);
}

// Answers that are read only in part, or not at all.
TEST_F(LauncherTest, AnswersWithoutResultZeroOrWithFaultsFallBackToTheDefaults) {
  auto answer = [](auto edit) {
    nlohmann::json a = nlohmann::json::parse(FullAnswer(1, "n"));
    edit(a);
    return a.dump();
  };
  struct Case {
    const char* what;
    std::string body;
    bool fault;        // "返回数据异常" logged
    int skipModeCode;  // the feature code applied (or left at its default 0)
    int camera;        // the stored camera setting
    bool review;
    std::string webSocketUrl;
  } cases[] = {
      {"result code 1", answer([](nlohmann::json& a) { a["resultCode"] = 1; }), false, 1, 3, false,
       "login.billiards.example/billiardWebsocket1"},
      {"no camera setting", answer([](nlohmann::json& a) {
         a["resultCode"] = 1;
         a.erase("cameraController");
       }),
       false, 1, 0, false, "login.billiards.example/billiardWebsocket1"},
      {"no review flag, no web socket", answer([](nlohmann::json& a) {
         a["resultCode"] = 0;
         a["versionDetail"].erase("isReview");
         a["servers"].erase("webSocketUrl");
       }),
       false, 1, 3, false, ""},
      {"review flag 2", answer([](nlohmann::json& a) {
         a["resultCode"] = 0;
         a["versionDetail"]["isReview"] = 2;
       }),
       false, 1, 3, false, "wss://game.test/ws"},
      {"not JSON", "<html>busy</html>", true, 0, -1, false, "login.billiards.example/billiardWebsocket1"},
      {"empty", "", true, 0, -1, false, "login.billiards.example/billiardWebsocket1"},
      {"an array", "[1, 2]", true, 0, -1, false, "login.billiards.example/billiardWebsocket1"},
      {"missing feature code", answer([](nlohmann::json& a) { a.erase("ads"); }), true, 1, -1, false,
       "login.billiards.example/billiardWebsocket1"},
      {"code of another kind", answer([](nlohmann::json& a) { a["rank"] = "7"; }), true, 1, -1, false,
       "login.billiards.example/billiardWebsocket1"},
      {"code out of range", answer([](nlohmann::json& a) { a["rank"] = 4294967296LL; }), true, 1, -1, false,
       "login.billiards.example/billiardWebsocket1"},
      {"missing servers", answer([](nlohmann::json& a) {
         a["resultCode"] = 0;
         a.erase("servers");
       }),
       true, 1, 3, false, "login.billiards.example/billiardWebsocket1"},
      {"bad ad order", answer([](nlohmann::json& a) {
         a["resultCode"] = 0;
         a["video_type"] = {1, "x"};
       }),
       true, 1, 3, true, "wss://game.test/ws"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Script("/primary/version", {{200, c.body}});
    engine::PlayerPrefs::SetString("ApplicationVersion", "1.2.0");
    LoadDll& l = StartLauncher();
    ASSERT_TRUE(RunUntil([&] { return l.checkRedirectDone(); }));
    EXPECT_EQ(ErrorCount("返回数据异常"), c.fault ? 1 : 0);
    EXPECT_EQ(Global::SkipModeCode, c.skipModeCode);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("cameraController", -1), c.camera);
    EXPECT_EQ(Global::isReview, c.review);
    EXPECT_EQ(Global::webSocketUrl, c.webSocketUrl);
    const bool resultZeroRead = !c.fault && nlohmann::json::parse(c.body)["resultCode"] == 0;
    if (!resultZeroRead) {
      EXPECT_EQ(l.updateCodeValue(), 0);
      EXPECT_EQ(Global::resourceVersion, "1.2.0");  // the current version
      EXPECT_EQ(l.VersionManager->CdnUrl(), "http://127.0.0.1:1/content");
      EXPECT_EQ(l.VersionManager->HotfixCdnUrl(), "http://127.0.0.1:1/content/hotfix_kvo/1.2.0/");
    }
  }
}

TEST_F(LauncherTest, FailedRequestsGoToTheFallbacksWithTheVersionReadAtTheFirstFailure) {
  Script("/primary/version", {{503, "busy"}});
  Script("/fallback1/version", {{0, "", true}});
  Script("/fallback2/version", {{200, FullAnswer(0)}});
  engine::PlayerPrefs::SetString("ApplicationVersion", "1.0.7");
  LoadDll& l = StartLauncher();
  ASSERT_TRUE(RunUntil([&] { return l.checkRedirectDone(); }));
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].rfind("/primary/version?version=1.0.7&", 0), 0u);
  EXPECT_EQ(requests[1].rfind("/fallback1/version?version=1.0.7&", 0), 0u);
  EXPECT_EQ(requests[2].rfind("/fallback2/version?version=1.0.7&platform=android&", 0), 0u);
  EXPECT_EQ(
      ErrorCount("No Redirect Info Found 111111 fetchUrl: " + server_->Url("/fallback1/version") +
                 "?version=1.0.7&platform=android&deviceid=a9b7ba70783b617e9998dc4dd82eb3c5&pfChannel=devud"
                 " result:ProtocolError error:HTTP/1.1 503 Service Unavailable"),
      1);
  EXPECT_EQ(ErrorCount("No Redirect Info Found 2222222 fetchUrl: " + server_->Url("/fallback2/version")), 1);
  EXPECT_EQ(Global::versionUrl, server_->Url("/fallback2/version"));
  EXPECT_EQ(Global::staticsReportUrl, server_->Url("/fallback2/report"));
  EXPECT_EQ(Global::resourceVersion, "1.0.3");  // the answer of the third request was read
}

TEST_F(LauncherTest, WhenEveryRequestFailsTheDefaultsComeWithUpdateCodeMinusOne) {
  Script("/primary/version", {{500, ""}});
  Script("/fallback1/version", {{404, ""}});
  Script("/fallback2/version", {{0, "", true}});
  LoadDll& l = StartLauncher();
  ASSERT_TRUE(RunUntil([&] { return l.checkRedirectDone(); }));
  EXPECT_EQ(Requests().size(), 3u);
  EXPECT_EQ(ErrorCount("No Redirect Info Found"), 2);
  EXPECT_EQ(l.updateCodeValue(), -1);
  EXPECT_EQ(Global::resourceVersion, "1.0.0");
  EXPECT_EQ(l.VersionManager->HotfixCdnUrl(), "http://127.0.0.1:1/content/hotfix_kvo/1.0.0/");
  // Update code -1 without a notice goes straight on.
  ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::WAITFOTLOAD; }));
}

TEST_F(LauncherTest, ADebugBuildAsksTheDevelopmentHostAndTheSpecialEditionItsChannel) {
  TearDown();
  beforeStart_ = [this] {
    server_->Get("/development/version", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(FullAnswer(0), "application/json");
    });
  };
  SetUp();
  engine::Application::SetIsDebugBuild(true);
  LoadDll& l = StartLauncher();
  EXPECT_EQ(core::Debugger::MainLogLevel, 5);
  EXPECT_TRUE(core::Debugger::LogEnabled);
  ASSERT_TRUE(RunUntil([&] { return l.checkRedirectDone(); }));
  EXPECT_EQ(Global::versionUrl, server_->Url("/development/version"));
  EXPECT_EQ(Global::staticsReportUrl, server_->Url("/development/report"));
  EXPECT_EQ(Global::resourceVersion, "1.0.3");

  launcher::VersionManager vm;
  launcher::VersionManager::BUILD_PACKAGETYPE = 1;
  engine::Application::SetIsDebugBuild(false);
  Global::deviceId = "id with space&x";
  EXPECT_EQ(vm.FormatQuery("http://h/version", "1.0.0"),
            "http://h/"
            "version?version=1.0.0&platform=android&deviceid=id%20with%20space%26x&pfChannel=devud_Velmar");
}

// The decision table: (code, notice) -> what the player sees and what a click does.
TEST_F(LauncherTest, TheUpdateDecisionShowsTheDialogOfItsCode) {
  struct Case {
    int code;
    std::string notice;
    bool box;            // the message box is shown
    std::string text;    // its text
    const char* button;  // the button the dialog uses ("" none)
    bool opensPage;      // a click (or the decision itself) opens the download page
    State after;         // the state after the click (or after the decision without a dialog)
  } cases[] = {
      {1, "", true, "发现新版本，是否更新？", "UIWindow/MessgeBox/BtnGroup_2/btn_ok2", true,
       State::FETCH_SERVER},
      {1, "  ", true, "  ", "UIWindow/MessgeBox/BtnGroup_2/btn_cancle", false, State::WAITFOTLOAD},
      {2, "", true, "检测到新版本，请更新后继续", "UIWindow/MessgeBox/btn_ok4", true, State::FETCH_SERVER},
      {2, "update!", true, "update!", "UIWindow/MessgeBox/btn_ok4", true, State::FETCH_SERVER},
      {3, "", true, "正在为您更新到新版本", "UIWindow/MessgeBox/btn_ok4", true, State::FETCH_SERVER},
      {3, "auto", false, "", "", true, State::FETCH_SERVER},
      {4, "   ", true, "请下载新的安装包", "UIWindow/MessgeBox/btn_ok4", true, State::FETCH_SERVER},
      {4, "go", true, "go", "UIWindow/MessgeBox/btn_ok4", true, State::FETCH_SERVER},
      {0, "note", true, "note", "UIWindow/MessgeBox/btn_ok4", false, State::WAITFOTLOAD},
      {7, "", false, "", "", false, State::WAITFOTLOAD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " \"" + c.notice + "\"");
    TearDown();
    SetUp();
    Script("/primary/version", {{200, FullAnswer(c.code, c.notice)}});
    LoadDll& l = StartLauncher();
    ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::FETCH_SERVER; }));
    EXPECT_EQ(Find("UIWindow/MessgeBox")->activeSelf(), c.box);
    if (c.box) {
      EXPECT_EQ(Widget<engine::Text>("UIWindow/MessgeBox/txt_content")->text, c.text);
      EXPECT_FALSE(Find("UIWindow/MessgeBox/btn_ok")->activeSelf());
      EXPECT_TRUE(Widget<engine::Button>(c.button)->Click());
      if (c.code == 4) {  // the dialog stays
        EXPECT_TRUE(Find("UIWindow/MessgeBox")->activeSelf());
        EXPECT_TRUE(Widget<engine::Button>(c.button)->Click());
      }
    }
    const auto pages = engine::Application::openedURLs();
    if (c.opensPage) {
      ASSERT_FALSE(pages.empty());
      EXPECT_EQ(pages.back(), "https://download.test/app.apk");
    } else {
      EXPECT_TRUE(pages.empty());
    }
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(static_cast<int>(l.currentState()), static_cast<int>(c.after));
  }
}

TEST_F(LauncherTest, ADownloadPageThatIsNoWebAddressIsNotOpened) {
  nlohmann::json a = nlohmann::json::parse(FullAnswer(2));
  a["url"] = "file:///data/local/evil.apk";
  Script("/primary/version", {{200, a.dump()}});
  LoadDll& l = StartLauncher();
  ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::FETCH_SERVER; }));
  EXPECT_TRUE(Widget<engine::Button>("UIWindow/MessgeBox/btn_ok4")->Click());
  EXPECT_TRUE(engine::Application::openedURLs().empty());
}

}  // namespace
}  // namespace launcher_test
