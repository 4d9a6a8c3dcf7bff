// The patch window alone: the progress line, the bar's creep and its mirror into the launcher's
// bar, the message-box pool with one retry per OK, and the refusal of unknown messages.
#include "launcher/patch_window.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/ui_widgets.h"
#include "launcher/patch_launcher_link.h"
#include "launcher/patch_messages.h"

namespace {

using namespace launcher;
namespace fw = platform::framework;

// Sent once to show that a message type without a listener in the window is ignored and does not
// throw.
struct Stranger : fw::IEventMessage {};

// Stands in for the launcher the window reaches through PatchLauncherLink. LocalizedText puts "L:"
// before the key, so an expected text such as "L:TXT-shibaixiazai a.bundle" proves that the key
// went through the lookup while the file name was appended as it is.
class Launcher : public IPatchLauncher {
 public:
  // Not owned; null until SetUp has created the slider.
  engine::Slider* bar = nullptr;
  std::string HotfixCdnUrl() const override { return ""; }
  std::string LocalizedText(const std::string& key) const override { return "L:" + key; }
  engine::Slider* LauncherSlider() const override { return bar; }
  Boot* BootScene() const override { return nullptr; }
  void SetLoadAssetsDone(bool) override {}
};

class PatchWindowTest : public ::testing::Test {
 protected:
  // The launcher's bar is set to 40 and linked before the window is instantiated, because the
  // window's own bar takes its start from it: 40 + 2 = 42.
  void SetUp() override {
    engine::FrameDriver::ResetForTests();
    fw::UniEvent::ResetForTests();
    RegisterPatchWindow();
    engine::Resources::SetRoot(std::string(BC_SOURCE_DIR) + "/tests/patch_flow/resources");
    engine::FrameDriver::Begin();
    launcherBar_ = &engine::GameObject::Create("LauncherBar").AddComponent<engine::Slider>();
    launcherBar_->SetMaxValue(100.0f);
    launcherBar_->SetValue(40.0f);
    launcher_.bar = launcherBar_;
    PatchLauncherLink::Set(&launcher_);
    auto tmpl = engine::Resources::LoadTemplate("PatchWindow");
    window_ = engine::Instantiate(*tmpl).GetComponent<PatchWindow>();
    retries_.AddListener<UserEventDefine::UserTryDownloadWebFiles>(
        [this](const fw::IEventMessage&) { ++retries; });
    retries_.AddListener<UserEventDefine::UserBeginDownloadWebFiles>(
        [this](const fw::IEventMessage&) { ++begins; });
  }
  // The listeners capture this and the link holds the address of launcher_, so both are undone
  // here, while the fixture still exists.
  void TearDown() override {
    retries_.RemoveAllListener();
    PatchLauncherLink::Clear(&launcher_);
    engine::FrameDriver::ResetForTests();
    fw::UniEvent::ResetForTests();
  }

  Launcher launcher_;
  engine::Slider* launcherBar_ = nullptr;
  PatchWindow* window_ = nullptr;
  // Holds the listeners behind both counters, so one RemoveAllListener call drops them together.
  fw::EventGroup retries_;
  int retries = 0;
  int begins = 0;
};

TEST_F(PatchWindowTest, ProgressLineAndBar) {
  // A megabyte is 1048576 bytes here: 1572864 / 1048576 = 1.5 and 10485760 / 1048576 = 10.0.
  EXPECT_EQ(FormatDownloadProgress(3, 10, 1572864, 10485760), "3/10 1.5MB/10.0MB");
  EXPECT_EQ(FormatDownloadProgress(0, 1, 0, 1), "0/1 0.0MB/0.0MB");
  // The event takes each total before its current value, the reverse of FormatDownloadProgress,
  // yet must give the same line.
  PatchEventDefine::DownloadProgressUpdate::SendEventMessage(10, 3, 10485760, 1572864);
  EXPECT_EQ(window_->tips()->text, "3/10 1.5MB/10.0MB");
  PatchEventDefine::PatchStatesChange::SendEventMessage("step", 99);
  EXPECT_EQ(window_->tips()->text, "step");
  // The copy starts at the launcher's bar + 2 and creeps by 0.05 a frame, mirrored.
  EXPECT_EQ(window_->slider()->value(), 42.0f);
  engine::FrameDriver::RunFrames(2, 0.02f);
  // Two separate additions repeat the float rounding of two frames; EXPECT_EQ allows no tolerance,
  // and a single + 0.1f could round differently.
  EXPECT_EQ(window_->slider()->value(), 42.0f + 0.05f + 0.05f);
  EXPECT_EQ(launcherBar_->value(), window_->slider()->value());
  window_->SetProgress(10.0f);  // only raises
  EXPECT_EQ(window_->slider()->value(), 42.0f + 0.05f + 0.05f);
  // One creep from here would give 99.99 + 0.05 = 100.04, so the bar must stop at exactly 100.
  window_->SetProgress(99.99f);
  engine::FrameDriver::RunFrames(3, 0.02f);
  EXPECT_EQ(window_->slider()->value(), 100.0f);
  // Found files start the download at once, without a box.
  PatchEventDefine::FoundUpdateFiles::SendEventMessage(2, 100);
  EXPECT_EQ(begins, 1);
  EXPECT_TRUE(window_->messageBoxes().empty());
  EXPECT_NO_THROW(fw::UniEvent::SendMessage(Stranger{}));  // a type the window does not listen to
}

// At 0 the bar neither creeps nor accepts a higher progress; the raise to 50 would work from any
// start such as the usual 42.
TEST_F(PatchWindowTest, AStillBarNeverMoves) {
  window_->slider()->SetValue(0.0f);
  engine::FrameDriver::RunFrames(5, 0.02f);
  EXPECT_EQ(window_->slider()->value(), 0.0f);
  window_->SetProgress(50.0f);
  EXPECT_EQ(window_->slider()->value(), 0.0f);
}

TEST_F(PatchWindowTest, TwoFailuresShowTwoBoxesAndEachOkRetriesOnce) {
  PatchEventDefine::WebFileDownloadFailed::SendEventMessage("a.bundle", "HTTP/1.1 503");
  PatchEventDefine::WebFileDownloadFailed::SendEventMessage("b.bundle", "cut");
  // ASSERT ends the test here if a box is absent, before the indexing below.
  ASSERT_EQ(window_->messageBoxes().size(), 2u);
  auto& first = *window_->messageBoxes()[0];
  auto& second = *window_->messageBoxes()[1];
  EXPECT_EQ(first.Content()->text, "L:TXT-shibaixiazai a.bundle");
  EXPECT_EQ(second.Content()->text, "L:TXT-shibaixiazai b.bundle");
  // The newest box is in front: last among its siblings.
  EXPECT_EQ(second.Object()->transform().GetSiblingIndex(),
            second.Object()->transform().parent()->childCount() - 1);
  EXPECT_TRUE(first.ButtonOK()->Click());
  EXPECT_EQ(retries, 1);
  EXPECT_FALSE(first.ActiveSelf());
  // OK also empties the text of the box it hides.
  EXPECT_EQ(first.Content()->text, "");
  EXPECT_TRUE(second.ButtonOK()->Click());
  EXPECT_EQ(retries, 2);
  // A hidden box is reused.
  PatchEventDefine::PatchManifestUpdateFailed::SendEventMessage();
  // Both boxes are hidden by now, so the third failure goes into the first one and the pool stays
  // at two.
  EXPECT_EQ(window_->messageBoxes().size(), 2u);
  EXPECT_EQ(first.Content()->text, "L:TXT-shibaiwangluo");
}

}  // namespace
