// The whole start: version answer, both packages patched from a loopback content server, and the
// hand-over that loads the code module from the patched packages and runs HotStart.Main.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "launcher/asset_system_services.h"
#include "launcher/boot.h"
#include "launcher_fixture.h"
#include "platform/assets/asset_package_system.h"
#include "platform/assets/content_builder.h"
#include "platform/device/activity_model.h"
#include "platform/framework/event_message.h"
#include "tests/platform_assets/loopback_content_server.h"

namespace launcher_test {
namespace {

namespace fs = std::filesystem;

void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

class HandOverTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    platform::assets::AssetPackageSystem::ResetForTests();
    platform::assets::AssetPackageSystem::SetSandboxRoot((dir_ / "sandbox").string());
    platform::assets::AssetPackageSystem::SetStreamingAssetsRoot((dir_ / "streaming").string());
    launcher::StreamingAssetsHelper::ResetForTests();
    platform::framework::UniEvent::ResetForTests();
    activity_ = platform::device::ActivityModel::Install();
    activity_->object()->SetMethod("CheckAssetExist", [](const std::vector<platform::device::JavaValue>&) {
      return platform::device::JavaValue(false);
    });
    marker_ = dir_ / "hotstart.marker";
    ::setenv("HOTSTART_MARKER", marker_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("HOTSTART_MARKER");
    LauncherTest::TearDown();
    content_.reset();
    launcher::StreamingAssetsHelper::ResetForTests();
    platform::device::AndroidPlayer::SetCurrentActivity(nullptr);
    platform::assets::AssetPackageSystem::ResetForTests();
  }

  // Both packages of version 1.0.3 built from a source folder holding `module` (when given) as the
  // code resource, a content server on them, and a version answer that points at it.
  void Publish(const std::optional<std::string>& module) {
    const fs::path source = dir_ / "source";
    WriteAll(source / "Common/Config.json", "{\"a\": 1}");
    if (module) WriteAll(source / "Common/HotFix.dll.bytes", *module);
    const fs::path out = dir_ / "content" / "hotfix_kvo" / "1.0.3" / "BuildinFiles";
    for (const char* package : {"HotResources", "AllPackage"}) {
      platform::assets::PackageManifest m;
      std::string error;
      ASSERT_TRUE(
          platform::assets::BuildPackageFolder(source.string(), out.string(), {package, "1.0.3"}, m, error))
          << error;
    }
    content_ = std::make_unique<test_support::LoopbackContentServer>(dir_ / "content");
    nlohmann::json a = nlohmann::json::parse(FullAnswer(0));
    a["cdnUrl"] = content_->url();
    Script("/primary/version", {{200, a.dump()}});
  }

  std::shared_ptr<platform::device::ActivityModel> activity_;
  std::unique_ptr<test_support::LoopbackContentServer> content_;
  fs::path marker_;
};

TEST_F(HandOverTest, ThePatchedCodeModuleIsLoadedAndItsEntryRunsOnce) {
  Publish(ReadAll(HOTSTART_TEST_MODULE));
  LoadDll& l = StartLauncher();
  ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::LOAD_STATE_ALL_DONE; }, 6000));
  EXPECT_EQ(ReadAll(marker_), "Main\n");
  ASSERT_NE(l.gameModule(), nullptr);
  EXPECT_EQ(engine::PlayerPrefs::GetString("ApplicationVersion"), "1.0.3");
  // The boot component is gone, its object stays with the quit hook.
  EXPECT_EQ(l.bootScene, nullptr);
  engine::GameObject* boot = engine::GameObject::Find("PatchBoot");
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(boot->GetComponent<launcher::Boot>(), nullptr);
  EXPECT_TRUE(l.LoadAssetsDone);
  EXPECT_TRUE(launcher::VersionManager::BUILD_YSDK);
  // The scene's own window was replaced by the patch flow's copy: the launcher holds no pointer to
  // its freed bar.
  EXPECT_EQ(l.LauncherSlider(), nullptr);
  EXPECT_EQ(l.GetSliderValue(), 0.0f);
  // The last state is final: nothing more happens.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(ReadAll(marker_), "Main\n");
  EXPECT_EQ(LoadDll::instance, &l);
}

TEST_F(HandOverTest, WithoutALoadableModuleTheGameIsNotStarted) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"missing", std::nullopt},
      {"not a module", std::string("\x7f"
                                   "ELF but not really",
                                   19)},
  };
  for (const auto& [what, module] : cases) {
    SCOPED_TRACE(what);
    TearDown();
    SetUp();
    // A debug build, so the front door writes its lines to the log file.
    engine::Application::SetIsDebugBuild(true);
    launcher::VersionEndpoints::Current().developmentHost = launcher::VersionEndpoints::Current().serviceHost;
    Publish(module);
    LoadDll& l = StartLauncher();
    ASSERT_TRUE(RunUntil([&] { return l.currentState() == State::LOAD_STATE_ALL_DONE; }, 6000));
    Frame();
    EXPECT_EQ(l.gameModule(), nullptr);
    EXPECT_FALSE(fs::exists(marker_));
    const std::string log = ReadAll(dir_ / "ballLog.log");
    EXPECT_NE(log.find("RunMainRunMain"), std::string::npos);
    EXPECT_NE(log.find("dll未加载"), std::string::npos);
    // The version is stored only when the module starts.
    EXPECT_EQ(engine::PlayerPrefs::GetString("ApplicationVersion"), "1.0.0");
  }
}

}  // namespace
}  // namespace launcher_test
