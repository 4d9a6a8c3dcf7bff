// The on-screen log collector and the vibration helper.
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "game_services/console_to_sceen.h"
#include "game_services/tools_main.h"
#include "platform/device/activity_model.h"
#include "platform/device/vibrator_model.h"
#include "services_fixture.h"

namespace {

using TextLines = std::vector<std::string>;

class DeviceServicesTest : public services_test::ServicesTest {
 protected:
  void TearDown() override {
    platform::device::AndroidPlayer::SetCurrentActivity(nullptr);
    ServicesTest::TearDown();
  }
  ConsoleToSceen& MakeConsole() {
    return engine::GameObject::Create("console").AddComponent<ConsoleToSceen>();
  }
  static TextLines Of(const ConsoleToSceen& c) { return TextLines(c.lines().begin(), c.lines().end()); }
};

TEST_F(DeviceServicesTest, MessagesAreSplitAtLineFeedsAndCutIntoPiecesOf120) {
  const std::string a119(119, 'a');
  struct Case {
    const char* label;
    std::string message;
    TextLines lines;
  };
  const std::vector<Case> cases = {
      {"240 characters", std::string(240, 'x'), {std::string(120, 'x'), std::string(120, 'x')}},
      {"250 characters",
       std::string(250, 'y'),
       {std::string(120, 'y'), std::string(120, 'y'), std::string(10, 'y')}},
      {"exactly 120", std::string(120, 'z'), {std::string(120, 'z')}},
      {"line feed inside", "first\nsecond", {"first", "second"}},
      {"line feed at the end", "last\n", {"last", ""}},
      {"empty message", "", {""}},
      {"two line feeds", "\n\n", {"", "", ""}},
      // Characters, not bytes: a three-byte character is one, a four-byte one is a pair.
      {"wide character at the edge", a119 + "\xe6\x9d\x8e" + "b", {a119 + "\xe6\x9d\x8e", "b"}},
      {"pair across the edge", a119 + "\xf0\x9f\x8e\xb1", {a119, "\xf0\x9f\x8e\xb1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ConsoleToSceen& console = MakeConsole();
    console.Log(c.message, "trace", engine::LogType::Log);
    EXPECT_EQ(Of(console), c.lines);
    std::string joined;
    for (std::size_t i = 0; i < c.lines.size(); ++i) joined += (i ? "\n" : "") + c.lines[i];
    EXPECT_EQ(console.logText(), joined);
  }
}

TEST_F(DeviceServicesTest, OnlyTheLast50LinesAreKept) {
  ConsoleToSceen& console = MakeConsole();
  for (int i = 1; i <= 50; ++i) console.Log("line " + std::to_string(i), "", engine::LogType::Log);
  EXPECT_EQ(console.lines().size(), 50u);
  console.Log("line 51", "", engine::LogType::Log);
  ASSERT_EQ(console.lines().size(), 50u);
  EXPECT_EQ(console.lines().front(), "line 2");
  console.Log(std::string(600, 'w'), "", engine::LogType::Log);  // five pieces at once
  EXPECT_EQ(console.lines().front(), "line 7");
  EXPECT_EQ(console.logText().substr(0, 7), "line 7\n");
  EXPECT_EQ(std::count(console.logText().begin(), console.logText().end(), '\n'), 49);
}

TEST_F(DeviceServicesTest, CollectsTheEngineLogOnlyWhileEnabled) {
  ConsoleToSceen& console = MakeConsole();
  engine::Debug::LogWarning("seen");
  console.SetEnabled(false);
  engine::Debug::Log("not seen");
  console.SetEnabled(true);
  engine::Debug::LogError("seen too");
  EXPECT_EQ(Of(console), (TextLines{"seen", "seen too"}));
  EXPECT_EQ(console.fontSize, 15);
  engine::Destroy(console.gameObject());
  engine::FrameDriver::RunFrame(0.02f);
  engine::Debug::Log("after the component");  // its subscription went with it
}

TEST_F(DeviceServicesTest, VibratesOnlyADeviceThatHasAVibrator) {
  ToolsMain::Vibrator(100);  // not on a device: nothing to do
  auto activity = platform::device::ActivityModel::Install();
  ToolsMain::Vibrator(100);  // a device without the service
  platform::device::VibratorModel vibrator(false);
  activity->SetSystemService(platform::device::VibratorModel::kServiceName, vibrator.object());
  ToolsMain::Vibrator(150);
  EXPECT_TRUE(vibrator.vibrations().empty());
  vibrator.SetHasVibrator(true);
  ToolsMain::Vibrator(200);
  ToolsMain::Vibrator(5'000'000'000LL);  // a Java long: more than 32 bits pass through
  EXPECT_EQ(vibrator.vibrations(), (std::vector<std::int64_t>{200, 5'000'000'000LL}));
  // The bridge refuses what the device does not offer.
  EXPECT_THROW(vibrator.object()->Call("vibrate", {platform::device::JavaValue{std::int32_t{5}}}),
               platform::device::AndroidJavaException);
  EXPECT_THROW(activity->object()->Call("getPackageName"), platform::device::AndroidJavaException);
}

}  // namespace
