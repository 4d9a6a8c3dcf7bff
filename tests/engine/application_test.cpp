// Application info: where the persistent data folder comes from, the device identity, open-URL.
#include "engine/application.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine_fixture.h"

namespace {

using engine::Application;

// The environment belongs to the whole process, so the variables a test changes are recorded first
// and put back afterwards.
class ApplicationTest : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Save("ENGINE_DATA_DIR");
    Save("XDG_DATA_HOME");
    Save("HOME");
    // A folder set explicitly would win over the environment and hide what these tests vary.
    Application::ClearPersistentDataPath();
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value.has_value())
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    EngineTest::TearDown();
  }
  void Save(const char* name) {
    const char* v = std::getenv(name);
    // Copied, because a later setenv may invalidate the pointer from getenv. An empty optional
    // marks a variable that was not set, which TearDown unsets again instead of leaving it empty.
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Sources are added from weakest to strongest, each one overriding those before. The folder is
// worked out again on each call, so a changed variable shows at once.
TEST_F(ApplicationTest, DataFolderFromFlagThenEnvironmentThenDataHome) {
  const std::string base = dir_.string();
  setenv("HOME", (base + "/home").c_str(), 1);
  unsetenv("ENGINE_DATA_DIR");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Application::persistentDataPath(), base + "/home/.local/share/billiards");
  EXPECT_TRUE(std::filesystem::is_directory(base + "/home/.local/share/billiards"));

  // The trailing slash must not be doubled in the result. The application's subfolder is added
  // below the data homes, but not to a folder named by ENGINE_DATA_DIR or the flag.
  setenv("XDG_DATA_HOME", (base + "/xdg/").c_str(), 1);
  EXPECT_EQ(Application::persistentDataPath(), base + "/xdg/billiards");
  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(Application::persistentDataPath(), base + "/home/.local/share/billiards");

  setenv("ENGINE_DATA_DIR", (base + "/env").c_str(), 1);
  EXPECT_EQ(Application::persistentDataPath(), base + "/env");

  const std::string flagDir = base + "/flag";
  // An option that the parser does not know is passed over, and the value may follow as a separate
  // argument or, as below, after an equals sign.
  const char* argv1[] = {"app", "--verbose", "--data-dir", flagDir.c_str()};
  Application::ParseCommandLine(4, argv1);
  EXPECT_EQ(Application::persistentDataPath(), flagDir);
  const std::string eqDir = "--data-dir=" + base + "/eq/";
  const char* argv2[] = {"app", eqDir.c_str()};
  Application::ParseCommandLine(2, argv2);
  EXPECT_EQ(Application::persistentDataPath(), base + "/eq");
  const char* argv3[] = {"app", "--data-dir"};  // no value: unchanged
  Application::ParseCommandLine(2, argv3);
  EXPECT_EQ(Application::persistentDataPath(), base + "/eq");
}

TEST_F(ApplicationTest, DeviceIdentifierIsStableHexAndHidesTheMachineId) {
  std::string a = Application::deviceUniqueIdentifier();
  ASSERT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  // After the reset the identifier is obtained afresh and must come out the same.
  Application::ResetForTests();
  Application::SetPersistentDataPath(dir_.string());
  EXPECT_EQ(Application::deviceUniqueIdentifier(), a);
  std::ifstream in("/etc/machine-id");
  std::string machine;
  // Where the file is missing or empty the comparison is skipped, so the test also passes on such
  // systems.
  if (in >> machine) {
    EXPECT_EQ(a.find(machine), std::string::npos);
  }
  Application::SetDeviceUniqueIdentifier("fixed");
  EXPECT_EQ(Application::deviceUniqueIdentifier(), "fixed");
}

TEST_F(ApplicationTest, OpenUrlIsRecordedAndLogged) {
  // Under test the request is recorded and logged, which makes it checkable without a browser.
  Application::OpenURL("https://example.com/download");
  EXPECT_EQ(Application::openedURLs(), std::vector<std::string>{"https://example.com/download"});
  EXPECT_EQ(Lines(engine::LogType::Log),
            std::vector<std::string>{"Application.OpenURL: https://example.com/download"});
}

TEST_F(ApplicationTest, PlayingFromTheFirstFrameUntilQuit) {
  EXPECT_FALSE(Application::isPlaying());
  engine::FrameDriver::Begin();
  EXPECT_TRUE(Application::isPlaying());
  engine::FrameDriver::RunFrame(0.02f);
  // Quit merely files a request. The next RunFrame still runs as a playing frame and ends the
  // session when it finishes.
  Application::Quit();
  EXPECT_TRUE(Application::isPlaying());  // until the end of the frame that sees the request
  engine::FrameDriver::RunFrame(0.02f);
  EXPECT_FALSE(Application::isPlaying());
  EXPECT_TRUE(engine::FrameDriver::hasQuit());
}

}  // namespace
