// The resource patch flow end to end: the boot object patches "HotResources" then "AllPackage" from
// a loopback content server through the patch manager's machine, the patch window shows the steps,
// failure boxes send the retries, and the facade then loads the code module.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/debugger.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/ui_widgets.h"
#include "launcher/asset_system.h"
#include "launcher/asset_system_services.h"
#include "launcher/bhv_application_quit.h"
#include "launcher/boot.h"
#include "launcher/patch_fsm_nodes.h"
#include "launcher/patch_launcher_link.h"
#include "launcher/patch_manager.h"
#include "launcher/patch_messages.h"
#include "launcher/patch_window.h"
#include "platform/device/activity_model.h"
#include "platform/framework/uni_singleton.h"
#include "tests/platform_assets/package_fixture.h"

namespace {

using namespace launcher;
namespace fw = platform::framework;
namespace fs = std::filesystem;
using test_support::Fault;

// The launcher as the flow sees it: content address, language lookup ("<key>" shown as "L:<key>"),
// bar and boot component.
class LauncherStandIn : public IPatchLauncher {
 public:
  // Empty until PublishBoth sets it; with an empty address the boot object runs the packages
  // offline.
  std::string cdn;
  Boot* boot = nullptr;
  // Set by the flow through SetLoadAssetsDone; the tests wait for it as the sign that both
  // packages are finished.
  bool loadAssetsDone = false;
  std::string HotfixCdnUrl() const override { return cdn; }
  // The "L:" mark shows that a text on screen went through the language lookup and isn't the bare
  // key.
  std::string LocalizedText(const std::string& key) const override { return "L:" + key; }
  // The bar found once in the scene's own window, as the launcher keeps it: it dangles once the
  // flow has replaced that window, and the window must cope.
  engine::Slider* LauncherSlider() const override { return bar; }
  engine::Slider* bar = nullptr;
  Boot* BootScene() const override { return boot; }
  void SetLoadAssetsDone(bool done) override { loadAssetsDone = done; }
};

// Sets up what the boot object expects to find: resource roots, an activity, the launcher link and
// a listener that logs each step's tip. The link and the listener refer to members of this
// fixture, so TearDown must detach them before the members go away.
class PatchFlowTest : public test_support::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    platform::assets::AssetPackageSystem::ResetForTests();  // the facade starts it
    // The reset above comes first, and the roots are set after it; the tests later look for cached
    // files under this sandbox folder.
    platform::assets::AssetPackageSystem::SetSandboxRoot((root_ / "sandbox").string());
    platform::assets::AssetPackageSystem::SetStreamingAssetsRoot((root_ / "streaming").string());
    AssetSystem::ResetForTests();
    StreamingAssetsHelper::ResetForTests();
    fw::UniEvent::ResetForTests();
    RegisterPatchWindow();
    engine::Resources::SetRoot(std::string(BC_SOURCE_DIR) + "/tests/patch_flow/resources");
    activity_ = platform::device::ActivityModel::Install();
    // Answering false for every bundle makes the flow fetch them all from the server, while the
    // recorded paths show what was asked.
    activity_->object()->SetMethod(
        "CheckAssetExist", [this](const std::vector<platform::device::JavaValue>& a) {
          queries_.push_back(platform::device::JavaObject::Arg<std::string>(a, 0, "CheckAssetExist"));
          return platform::device::JavaValue(false);
        });
    PatchLauncherLink::Set(&launcher_);
    // Subscribed after the event system's reset, so the listener isn't lost to it. It receives
    // only the type it was registered for, which makes the static_cast valid.
    tips_.AddListener<PatchEventDefine::PatchStatesChange>([this](const fw::IEventMessage& m) {
      tipLog_.push_back(static_cast<const PatchEventDefine::PatchStatesChange&>(m).Tips);
    });
    engine::FrameDriver::Begin();
  }
  void TearDown() override {
    tips_.RemoveAllListener();
    PatchLauncherLink::Clear(&launcher_);
    // The patch manager goes before the facade whose packages it works with is reset.
    fw::UniSingleton::Destroy();
    AssetSystem::ResetForTests();
    StreamingAssetsHelper::ResetForTests();
    platform::device::AndroidPlayer::SetCurrentActivity(nullptr);
    PackageTest::TearDown();
  }

  // Both packages are published under one version folder, and the content address points at that
  // folder, as the fault paths in the tests below do.
  void PublishBoth(const std::string& version) {
    Publish("HotResources", version);
    Publish("AllPackage", version);
    launcher_.cdn = server_->url("hotfix_kvo/" + version + "/");
  }
  // The scene as the launcher leaves it: its own window, then the boot object.
  void StartBoot() {
    std::string error;
    auto tmpl = engine::Resources::LoadTemplate("PatchWindow", &error);
    ASSERT_TRUE(tmpl) << error;
    engine::GameObject& own = engine::Instantiate(*tmpl);
    // A fresh instance is named with "(Clone)" at the end; the plain name is the one by which
    // Window() finds the window.
    own.SetName("PatchWindow");
    launcher_.bar = own.transform().Find("UIWindow/Slider")->gameObject().GetComponent<engine::Slider>();
    launcher_.bar->SetValue(18.0f);
    engine::GameObject& go = engine::GameObject::Create("PatchBoot");
    // Adding the component is enough to begin: the following frames drive the flow, so a test only
    // has to run frames and wait.
    launcher_.boot = &go.AddComponent<Boot>();
    go.AddComponent<BhvApplicationQuit>();
  }
  // Frames of 0.1 s until `done` (bounded: 3000 frames).
  template <class F>
  bool RunUntil(F done) {
    for (int i = 0; i < 3000; ++i) {
      // The condition is checked before each frame, so one that already holds costs no frame.
      if (done()) return true;
      engine::FrameDriver::RunFrame(0.1f);
      // The server answers in real time, not in frame time. The pause gives transfers at least
      // 3000 * 2 ms = 6 s before the wait gives up.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Checks once more, because the last frame may have met the condition.
    return done();
  }
  // Looked up anew at each call, because the flow replaces the window for each package and a kept
  // pointer could dangle.
  PatchWindow* Window() {
    engine::GameObject* go = engine::GameObject::Find("PatchWindow");
    return go == nullptr ? nullptr : go->GetComponent<PatchWindow>();
  }
  // Returns the first visible box, or null when there is no window or no box is shown. Closed
  // boxes can stay in the list, so visibility decides, not the list's size.
  PatchWindow::MessageBox* ShownBox() {
    PatchWindow* w = Window();
    if (w == nullptr) return nullptr;
    for (auto& b : w->messageBoxes()) {
      if (b->ActiveSelf()) return b.get();
    }
    return nullptr;
  }

  LauncherStandIn launcher_;
  std::shared_ptr<platform::device::ActivityModel> activity_;
  std::vector<std::string> queries_;
  fw::EventGroup tips_;
  std::vector<std::string> tipLog_;
};

TEST_F(PatchFlowTest, BothPackagesArePatchedInTurnAndTheCodeModuleLoads) {
  PublishBoth("1.0.1");
  StartBoot();
  ASSERT_TRUE(RunUntil([&] { return launcher_.loadAssetsDone; }));
  // The five steps of one package in order. The full log is this list twice and the final start
  // tip, 2 * 5 + 1 = 11 entries, so a repeated or skipped step fails the comparison.
  const std::vector<std::string> onePackage = {"L:TXT-chushiziyuan", "L:TXT-huoquzuixin",
                                               "L:TXT-gengxinziyuan", "L:TXT-chuangjianbudingqi",
                                               "L:TXT-chuangjianxiazaibuding"};
  std::vector<std::string> expected = onePackage;
  expected.insert(expected.end(), onePackage.begin(), onePackage.end());
  expected.push_back("L:TXT-startgame");
  EXPECT_EQ(tipLog_, expected);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_TRUE(engine::Application::runInBackground());
  // The host mode follows from the content address that PublishBoth set.
  EXPECT_EQ(AssetSystem::PlayMode, platform::assets::EPlayMode::HostPlayMode);
  // Every bundle was asked of the built-in files first, once.
  EXPECT_EQ(queries_.size(), 6u);
  // rfind with start position 0 can match only at the beginning, which makes it a prefix test; it
  // also shows that "HotResources" goes first.
  EXPECT_EQ(queries_[0].rfind("BuildinFiles/HotResources/", 0), 0u);

  // The window was replaced for each package; one window remains and it shows the last tip.
  ASSERT_TRUE(RunUntil([&] { return engine::GameObject::Find("PatchWindow(Clone)") == nullptr; }));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->tips()->text, "L:TXT-startgame");

  engine::Destroy(*launcher_.boot);
  engine::FrameDriver::RunFrame(0.1f);
  // The manager ends with the boot component, but the facade keeps its packages, so the load below
  // still works.
  EXPECT_FALSE(fw::UniSingleton::Contains<PatchManager>());
  auto h = AssetSystem::LoadAssetSync<engine::TextAsset>("Common/HotFix.dll.bytes");
  ASSERT_EQ(h->Status(), platform::assets::EOperationStatus::Succeed) << h->Error();
  EXPECT_EQ(AssetSystem::DefaultPackage()->PackageName(), "AllPackage");
  // Comparing with the source file shows that the bytes came through packing, download and loading
  // unchanged.
  EXPECT_EQ(h->AssetObject()->bytes, test_support::ReadFile(source_ / "Common/HotFix.dll.bytes"));

  // A second run over the same cache finds nothing to download and clears the cache instead.
  tipLog_.clear();
  // Only the state in memory is reset. The files in the sandbox stay, and they are what the second
  // run finds.
  AssetSystem::ResetForTests();
  fw::UniSingleton::Destroy();
  engine::GameObject& go = engine::GameObject::Create("PatchBoot2");
  launcher_.boot = &go.AddComponent<Boot>();
  launcher_.loadAssetsDone = false;
  ASSERT_TRUE(RunUntil([&] { return launcher_.loadAssetsDone; }));
  // Index 4 is the first package's fifth step, where the first run showed the tip for creating the
  // download.
  EXPECT_EQ(tipLog_[4], "L:TXT-qingli");
}

TEST_F(PatchFlowTest, AFailedVersionRequestWaitsForOkThenRetries) {
  PublishBoth("1.0.1");
  // The fault holds for each request to this path until Heal, so a repeated request can't get past
  // it early.
  server_->Always("hotfix_kvo/1.0.1/BuildinFiles/HotResources.version", Fault::Status503);
  StartBoot();
  ASSERT_TRUE(RunUntil([&] { return ShownBox() != nullptr; }));
  EXPECT_EQ(ShownBox()->Content()->text, "L:TXT-shibaigenxin");
  // The machine stays in the failed step while the box is up.
  for (int i = 0; i < 20; ++i) engine::FrameDriver::RunFrame(0.1f);
  // The box doesn't move the machine by itself; only the click on OK sends the retry.
  EXPECT_TRUE(fw::UniSingleton::GetSingleton<PatchManager>()->machine()->IsCurrent<FsmUpdateVersion>());
  // The server must be healed before the click, or the retry would run into the same fault.
  server_->Heal();
  ASSERT_TRUE(ShownBox()->ButtonOK()->Click());
  // No frame runs between the click and these checks, so the box closes and the version step
  // starts again within the click itself.
  EXPECT_EQ(ShownBox(), nullptr);
  EXPECT_EQ(tipLog_.back(), "L:TXT-huoquzuixin");
  ASSERT_TRUE(RunUntil([&] { return launcher_.loadAssetsDone; }));
}

TEST_F(PatchFlowTest, AFailedDownloadShowsOneBoxPerFileAndRetriesFromTheDownloader) {
  PublishBoth("1.0.1");
  // One bundle is missing on the server and the other breaks off during the transfer, so two kinds
  // of failure must each bring up their own box.
  server_->Always("hotfix_kvo/1.0.1/BuildinFiles/hotresources_common.bundle", Fault::Missing);
  server_->Always("hotfix_kvo/1.0.1/BuildinFiles/hotresources_varlo.bundle", Fault::CutConnection);
  StartBoot();
  ASSERT_TRUE(RunUntil([&] {
    PatchWindow* w = Window();
    // The size is checked first, so index 1 is read only when the second box exists.
    return w != nullptr && w->messageBoxes().size() == 2 && w->messageBoxes()[1]->ActiveSelf();
  }));
  auto* machine = fw::UniSingleton::GetSingleton<PatchManager>()->machine();
  // Waits until the downloader has finished, so that both failures are settled before the texts
  // and the cache are checked.
  ASSERT_TRUE(RunUntil([&] {
    return machine->IsCurrent<FsmDownloadFiles>() &&
           fw::UniSingleton::GetSingleton<PatchManager>()->Downloader->IsDone();
  }));
  std::vector<std::string> texts;
  for (auto& b : Window()->messageBoxes()) texts.push_back(b->Content()->text);
  // The order of the failures depends on the transfers, so the texts are sorted before they are
  // compared.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"L:TXT-shibaixiazai hotresources_common.bundle",
                                             "L:TXT-shibaixiazai hotresources_varlo.bundle"}));
  // Nothing broken reached the cache.
  EXPECT_FALSE(fs::exists(root_ / "sandbox/HotResources/CacheFiles/hotresources_common.bundle"));
  // The broken transfer must not leave its partial ".temp" file behind either.
  EXPECT_FALSE(fs::exists(root_ / "sandbox/HotResources/CacheFiles/hotresources_varlo.bundle.temp"));
  server_->Heal();
  tipLog_.clear();
  ASSERT_TRUE(Window()->messageBoxes()[0]->ButtonOK()->Click());
  // The only new tip is the one for creating the downloader: the retry starts there and doesn't
  // repeat the version and manifest steps.
  EXPECT_EQ(tipLog_, (std::vector<std::string>{"L:TXT-chuangjianbudingqi"}));
  // The second box still takes its click after the first retry has begun, and the flow must reach
  // its end all the same.
  ASSERT_TRUE(Window()->messageBoxes()[1]->ButtonOK()->Click());
  ASSERT_TRUE(RunUntil([&] { return launcher_.loadAssetsDone; }));
}

// With no server in play, both packages are built straight into the streaming folder, each under
// "BuildinFiles" and its own name, where the offline mode reads them.
TEST_F(PatchFlowTest, WithoutAContentAddressBothPackagesRunOffline) {
  platform::assets::PackageManifest m;
  std::string error;
  for (const char* p : {"HotResources", "AllPackage"}) {
    ASSERT_TRUE(platform::assets::BuildPackageFolder(
        source_.string(), (root_ / "streaming/BuildinFiles" / p).string(),
        {p, "0.0.9", platform::assets::EBundleEncryption::Stream}, m, error));
  }
  launcher_.cdn = "";
  StartBoot();
  ASSERT_TRUE(RunUntil([&] { return launcher_.loadAssetsDone; }));
  EXPECT_EQ(AssetSystem::PlayMode, platform::assets::EPlayMode::OfflinePlayMode);
  // Offline, the activity is never asked whether a bundle is built in.
  EXPECT_TRUE(queries_.empty());
  EXPECT_EQ(AssetSystem::LoadRawFileSync("Top.txt")->GetRawFileText(), "top level");
  // The quit hook shuts the facade down.
  engine::Application::Quit();
  // One frame is run after the quit request before the facade is checked.
  engine::FrameDriver::RunFrame(0.1f);
  EXPECT_FALSE(AssetSystem::IsInitialized());
}

}  // namespace
