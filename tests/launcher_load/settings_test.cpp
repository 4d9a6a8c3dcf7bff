// The global settings' start values, the version numbers and the current version kept in the
// preferences, the language table with its lookup, and the loading bar.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "launcher/language.h"
#include "launcher/loading_language.h"
#include "launcher_fixture.h"

namespace launcher_test {
namespace {

using launcher::VersionManager;

// Checks the start values of the static Global settings against constants and the fixture's
// server, then writes to one of two arrays to show that they don't share storage.
TEST_F(LauncherTest, GlobalStartValues) {
  EXPECT_FALSE(Global::SharePicUrl.has_value());
  EXPECT_FALSE(Global::ShareUrl.has_value());
  EXPECT_EQ(Global::resourceVersion, "0.0.9");
  EXPECT_EQ(Global::clientVersion, "0.0.9");
  EXPECT_EQ(Global::socketPort, 8002);
  EXPECT_EQ(Global::tradeType, "APP");
  EXPECT_EQ(Global::supportUrlRemoteFormalServer, Global::hostNameRemoteFormalServer);
  EXPECT_EQ(Global::hostName, Global::hostNameRemoteFormalServer);
  EXPECT_EQ(Global::webSocketUrl, Global::webSocketUrlTestServer);
  // The expected address is built on the fixture's own server under "/primary", so the fixture
  // must have pointed the settings at that server before this body runs.
  EXPECT_EQ(Global::privacyProtectionUrl, server_->Url("/primary") + "/privacyProtectionYsdk.html");
  // Comparing bit patterns demands exactly the float nearest to -9.81, with no tolerance for a
  // value reached by rounding.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(Global::gravity.y), std::bit_cast<std::uint32_t>(-9.81f));
  EXPECT_EQ(Global::gravity.x, 0.0f);
  EXPECT_EQ(Global::ballRadius, 0.531f);
  EXPECT_EQ(Global::fixedDeltaTime, 0.01f);
  // The list holds pointers, so the strings are read in place and not copied into the initializer
  // list.
  for (const std::string* id : {&Global::wechatgameVideoAdUnitId, &Global::wechatgameInterAdUnitId,
                                &Global::wechatgameBannerAdUnitId}) {
    EXPECT_EQ(id->size(), 23u) << *id;
  }
  for (const std::string& key : Global::talkingDataID) {
    EXPECT_EQ(key.size(), 32u);
    // npos means that no character lies outside the set, so lower-case hex digits fail as well.
    EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
  }
  EXPECT_EQ(Global::values_name[0], "球运动阻力");
  EXPECT_EQ(Global::values_name[23], "defaultSolverIterations");
  Global::values_name[0] = "changed";
  EXPECT_EQ(Global::values_detail[0], "球运动阻力");  // two arrays, not one
  // dump() without an indent gives compact text, so this one comparison covers the keys, their
  // order and the untouched UTF-8 names.
  EXPECT_EQ(Global::gameTypeStr.dump(),
            R"({"0":"","1":"9球","2":"打局8球","3":"迷踪球","4":"抢8球","5":"国标"})");
  EXPECT_EQ(Global::methods.size(), 8u);
  EXPECT_EQ(Global::methodStr.begin().key(), "ifLuckBall");
  EXPECT_EQ(Global::redPacketTableNames["2003"], "大师场");
}

// Each dotted part acts as a digit in base 100: the total so far is multiplied by 100 and the next
// part added.
TEST(VersionNumbers, DottedPartsMakeOneNumber) {
  // "1.2.3" gives (1 * 100 + 2) * 100 + 3 = 10203, and "1.0.10" gives 10010, which is above
  // "1.0.9" at 10009. The five 99s make 9999999999, which keeps its low 32 bits and becomes
  // 1410065407.
  const std::pair<const char*, std::int32_t> good[] = {
      {"1.2.3", 10203},
      {"0.0.9", 9},
      {"1.0.10", 10010},
      {"1.0.9", 10009},
      {"0.9.99", 999},
      {"1.0.0", 10000},
      {"7", 7},
      {"+1.2", 102},
      // Many parts wrap around in 32 bits instead of overflowing.
      {"1.0.0.0.0", 100000000},
      {"99.99.99.99.99", static_cast<std::int32_t>(9999999999ULL & 0xffffffffULL)},
  };
  for (const auto& [text, number] : good) EXPECT_EQ(VersionManager::CheckVersionInt(text), number) << text;
  // Refused are empty text, an empty part in the middle or at the end, letters, a leading space,
  // and a single part too large for 32 bits. Only the combined number may wrap, not a part.
  for (const char* bad : {"", "1..2", "1.2.", "a.b", "1.2a", " 1", "1.99999999999"}) {
    EXPECT_THROW(VersionManager::CheckVersionInt(bad), launcher::VersionFormatError) << bad;
    // The Try variant reports the same failures as an empty optional, so callers need no exception
    // handling.
    EXPECT_FALSE(VersionManager::TryCheckVersionInt(bad).has_value()) << bad;
  }
}

// GetCurrentVersion picks the higher of the stored and the installed version by number and writes
// the result back to the preferences. "1.0.10" beats "1.0.9" here, although a comparison as text
// would order them the other way. A blank or unreadable side loses to the readable one.
TEST_F(LauncherTest, TheCurrentVersionIsNeverBelowTheInstalledOne) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    const char* installed;
    const char* current;
  } cases[] = {
      {"1.0.10", "1.0.9", "1.0.10"}, {"0.9.99", "1.0.0", "1.0.0"}, {nullptr, "1.0.0", "1.0.0"},
      {"  ", "1.0.0", "1.0.0"},      {"x.y", "1.0.0", "1.0.0"},    {"1.0.5", "bad", "1.0.5"},
      {"1.0.0", "1.0.0", "1.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // Each lookup stores its result, so without this the row with nothing stored would find the
    // value left by the row before it.
    engine::PlayerPrefs::DeleteAll();
    if (c.stored) engine::PlayerPrefs::SetString("ApplicationVersion", c.stored);
    engine::Application::SetVersion(c.installed);
    EXPECT_EQ(VersionManager::GetCurrentVersion(), c.current);
    EXPECT_EQ(engine::PlayerPrefs::GetString("ApplicationVersion"), c.current);
  }
  // A blank version is ignored: the last row left "1.0.0" in the preferences, and that value must
  // still be there.
  VersionManager::SetVersion("   ");
  EXPECT_EQ(engine::PlayerPrefs::GetString("ApplicationVersion"), "1.0.0");
  VersionManager::SetVersion("2.0.0");
  EXPECT_EQ(engine::PlayerPrefs::GetString("ApplicationVersion"), "2.0.0");
}

TEST(VersionManagerTest, StartValuesAndAdOrder) {
  // The endpoints are shared static state, so they are reset before the manager and the expected
  // addresses are read.
  launcher::VersionEndpoints::ResetForTests();
  VersionManager vm;
  EXPECT_EQ(vm.versionInfoUrl, "{0}?version={1}&platform={2}&deviceid={3}&pfChannel={4}");
  EXPECT_EQ(vm.HotfixCdnUrl(), launcher::VersionEndpoints::Current().serviceHost + "/cdn");
  EXPECT_EQ(vm.CdnUrl(), launcher::VersionEndpoints::Current().defaultContentUrl);
  EXPECT_EQ(vm.adOrder, std::vector<std::int32_t>{1});
  // An object without "video_type" counts as success and keeps the current order.
  EXPECT_TRUE(vm.InitAds(nlohmann::json::object()));
  EXPECT_EQ(vm.adOrder, std::vector<std::int32_t>{1});
  // A valid list replaces the order as given, with duplicates and sequence kept.
  EXPECT_TRUE(vm.InitAds(nlohmann::json{{"video_type", {2, 2, 1}}}));
  EXPECT_EQ(vm.adOrder, (std::vector<std::int32_t>{2, 2, 1}));
  EXPECT_FALSE(vm.InitAds(nlohmann::json{{"video_type", 3}}));
  // The first element is valid, but 5000000000 exceeds the 32-bit maximum of 2147483647. The whole
  // list is refused, and the check below shows that nothing of it was taken over.
  EXPECT_FALSE(vm.InitAds(nlohmann::json{{"video_type", {1, 5000000000LL}}}));
  EXPECT_EQ(vm.adOrder, (std::vector<std::int32_t>{2, 2, 1}));
  EXPECT_EQ(VersionManager::GetPlatformForAssetBundles(engine::RuntimePlatform::Android), "Android");
  EXPECT_FALSE(VersionManager::GetPlatformForAssetBundles(engine::RuntimePlatform::LinuxPlayer).has_value());
}

TEST(LanguageTableTest, ReadsEntriesAndRefusesBadOnes) {
  launcher::LanguageTable table;
  std::string error;
  ASSERT_TRUE(launcher::ReadLanguageTable(
      R"({"TXT-a": {"zh_CN": "甲", "zh_Wei": "A-wei", "zh_Russia": "А"}, "TXT-b": {"zh_CN": "乙"}, "TXT-c": {}})",
      table, error))
      << error;
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table["TXT-b"].zh_CN, "乙");
  // A language absent from an entry stays an empty optional, which differs from a text that is
  // present but empty.
  EXPECT_FALSE(table["TXT-b"].zh_Wei.has_value());
  const std::pair<const char*, const char*> bad[] = {
      {"not json", "not a JSON object"},
      {"[]", "not a JSON object"},
      {R"({"TXT-a": "text"})", "/TXT-a: expected an object"},
      {R"({"TXT-a": {"zh_CN": 5}})", "/TXT-a/zh_CN: expected a string"},
  };
  for (const auto& [text, message] : bad) {
    // Each bad text gets a fresh copy of the three-entry table, so a size still at 3 shows that a
    // failed read didn't clear or extend its target.
    launcher::LanguageTable kept = table;
    EXPECT_FALSE(launcher::ReadLanguageTable(text, kept, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << error;
    EXPECT_EQ(kept.size(), 3u);
  }
}

// Before the table is loaded, GetStr returns the key itself. Afterwards the preference picks the
// text: 0 Chinese, 1 Wei, 2 Russian, and numbers outside that range, such as 3 and -1, fall back
// to Chinese.
TEST_F(LauncherTest, GetStrFollowsThePlayersLanguageAtEachLookup) {
  EXPECT_EQ(LoadDll::GetStr("TXT-startgame"), "TXT-startgame");
  StartLauncher();
  ASSERT_TRUE(RunUntil([] { return LoadDll::languageLoaded(); }));
  const std::pair<int, const char*> cases[] = {
      {0, "资源准备完毕，开始游戏"}, {1, "开始游戏（维）"},          {2, "Ресурсы готовы, начинаем игру"},
      {3, "资源准备完毕，开始游戏"}, {-1, "资源准备完毕，开始游戏"},
  };
  for (const auto& [language, text] : cases) {
    // Only the preference changes between lookups, with no reload, so a language cached by GetStr
    // would fail from the second row on.
    engine::PlayerPrefs::SetInt("PlayerLanguage", language);
    EXPECT_EQ(LoadDll::GetStr("TXT-startgame"), text) << language;
  }
  EXPECT_EQ(LoadDll::GetStr("TXT-no-such-key"), "TXT-no-such-key");
  LoadDll::MainLanguage["TXT-partial"] = launcher::MainLanguageData{std::string("只有中文"), {}, {}};
  engine::PlayerPrefs::SetInt("PlayerLanguage", 1);
  EXPECT_EQ(LoadDll::GetStr("TXT-partial"), "");  // no text, not the key
}

TEST_F(LauncherTest, AMissingLanguageTableKeepsTheGameFromStarting) {
  // The window template is there, the language table is not.
  std::filesystem::create_directories(dir_ / "res");
  std::filesystem::copy_file(std::string(BC_SOURCE_DIR) + "/apps/launcher/resources/PatchWindow.prefab",
                             dir_ / "res" / "PatchWindow.prefab");
  // The root must be switched before the launcher starts, so that its lookups go to the folder
  // holding just the window template.
  engine::Resources::SetRoot((dir_ / "res").string());
  LoadDll& l = StartLauncher();
  // An event that must not happen can't be waited for, so a fixed number of frames gives the
  // launcher its chance to move on.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(l.currentState(), State::WaitLanguage);
  EXPECT_FALSE(LoadDll::languageLoaded());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(LauncherTest, TheLoadingBarReachesOneHundredAndStays) {
  engine::GameObject& ui = engine::GameObject::Create("UIWindow");
  engine::GameObject& bar = engine::GameObject::Create("Slider", &ui.transform());
  auto& slider = bar.AddComponent<engine::Slider>();
  engine::GameObject::Create("txt_tips", &bar.transform()).AddComponent<engine::Text>();
  // The loader is created last, when the slider and the tip text are already in the scene.
  engine::GameObject::Create("Loader").AddComponent<launcher::LoadingLanguage>();
  int frames = 0;
  // The frame cap ends the loop if the bar stops short of 100; the upper limit below then fails
  // the test.
  while (slider.value() < 100.0f && frames < 10000) {
    Frame();
    ++frames;
  }
  // 100 / 0.013 is about 7,692 frames; float steps make it a few more.
  EXPECT_GT(frames, 7600);
  EXPECT_LT(frames, 7800);
  // Further frames must neither push the value past the maximum nor start the bar again.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(slider.value(), 100.0f);
  EXPECT_EQ(slider.maxValue(), 100.0f);
}

}  // namespace
}  // namespace launcher_test
