// Stored preferences: values survive a restart, a crash in the middle of a save leaves the old
// file, a corrupt file is reported, kept aside and read as empty.
#include "engine/player_prefs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/atomic_file.h"
#include "engine_fixture.h"

namespace {

using engine::PlayerPrefs;

// Gives the tests raw access to the stored file: they compare its bytes with a snapshot or plant
// contents that PlayerPrefs never wrote. The tests rely on PlayerPrefs using the name
// PlayerPrefs.json inside dir_, the folder that comes from EngineTest.
class PlayerPrefsTest : public engine_test::EngineTest {
 protected:
  std::string PrefsFile() const { return (dir_ / "PlayerPrefs.json").string(); }
  // A path that cannot be opened gives an empty string, the same result as an empty file. Binary
  // mode keeps line ends as they are on disk.
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
  }
  // The stream closes on return, so the text is fully written before a following Reload opens the
  // file.
  void Write(const std::string& path, const std::string& text) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
};

TEST_F(PlayerPrefsTest, ValuesOfEachKindSurviveARestart) {
  PlayerPrefs::SetInt("ClearFileLogCounter", 12);
  // The lowest 32-bit value has no positive counterpart: a reader that parsed the digits as int32
  // first and negated afterwards would overflow.
  PlayerPrefs::SetInt("min", std::numeric_limits<std::int32_t>::min());
  PlayerPrefs::SetFloat("volume", 0.1f);
  // JSON has no number literal for NaN or infinity, so these two need a form of their own in the
  // file.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
  PlayerPrefs::SetString("ApplicationVersion", "0.0.9");
  // Multi-byte UTF-8, quotes and a newline: the quotes and the newline must be escaped inside a
  // JSON string and come back unchanged.
  PlayerPrefs::SetString("text", "\xe4\xb8\xad\xe6\x96\x87 \"quoted\"\n");
  ASSERT_TRUE(PlayerPrefs::Save());
  // Set after the save, so it lives in memory only and Reload has to drop it.
  PlayerPrefs::SetInt("unsaved", 1);

  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
  EXPECT_EQ(PlayerPrefs::GetInt("ClearFileLogCounter"), 12);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<std::int32_t>::min());
  // 0.1f has no exact decimal or binary form. Comparing bits demands the very same float back, not
  // a neighbour produced by rounding in the text.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefs::GetFloat("volume")),
            std::bit_cast<std::uint32_t>(0.1f));
  // NaN is unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(PlayerPrefs::GetString("ApplicationVersion"), "0.0.9");
  EXPECT_EQ(PlayerPrefs::GetString("text"), "\xe4\xb8\xad\xe6\x96\x87 \"quoted\"\n");
  EXPECT_TRUE(Lines(engine::LogType::Error).empty());
}

TEST_F(PlayerPrefsTest, KindsAndDefaultsAndDeletion) {
  EXPECT_EQ(PlayerPrefs::GetInt("firstUserAgree"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("firstUserAgree", 7), 7);
  // A key holds one value of one kind. Reading this 1.5 as an int gives the caller's -1, not a
  // converted 1.
  PlayerPrefs::SetFloat("k", 1.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);  // another kind: the default
  EXPECT_EQ(PlayerPrefs::GetFloat("k"), 1.5f);
  PlayerPrefs::SetString("k", "s");  // a new kind replaces the old value
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 2.0f), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "s");
  PlayerPrefs::DeleteKey("k");
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

// The child saves new values and is killed after the temp file is complete but before the rename:
// the file on disk must still be the old one, complete.
TEST_F(PlayerPrefsTest, CrashBetweenWriteAndRenameKeepsTheOldFile) {
  PlayerPrefs::SetInt("n", 1);
  PlayerPrefs::SetString("s", "old");
  ASSERT_TRUE(PlayerPrefs::Save());
  // Snapshot of the complete old file, compared byte for byte after the child has died.
  const std::string before = Read(PrefsFile());

  // The child gets a copy of the parent's memory, so it saves to the same file while the parent's
  // own values stay at 1 and "old".
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Installed after the fork, so only the child has the hook. SIGKILL cannot be caught: no
    // destructor or exit handler runs, as in a real crash.
    engine::AtomicFile::SetBeforeRenameHookForTests([](const std::string&) { raise(SIGKILL); });
    PlayerPrefs::SetInt("n", 2);
    // Far longer than the old contents, so a save that wrote into the real file would be plain in
    // the comparison.
    PlayerPrefs::SetString("s", std::string(100000, 'x'));
    PlayerPrefs::Save();
    // Leaves without running the exit handlers inherited from the parent. The normal exit would
    // then fail the WIFSIGNALED check.
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  EXPECT_EQ(Read(PrefsFile()), before);
  EXPECT_TRUE(std::filesystem::exists(PrefsFile() + ".tmp"));  // the complete new file, never renamed
  // The parent still holds the old values in memory; only after a reload do the checks below speak
  // about the disk.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "old");
  EXPECT_TRUE(Lines(engine::LogType::Error).empty());

  // The next save replaces the leftover temp file and then the file itself.
  PlayerPrefs::SetInt("n", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(std::filesystem::exists(PrefsFile() + ".tmp"));
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 3);
}

TEST_F(PlayerPrefsTest, CorruptFilesAreReportedKeptAsideAndReadAsEmpty) {
  struct Case {
    const char* what;
    std::string contents;
  };
  // The faults sit at different depths: broken syntax, wrong top-level type, missing member, wrong
  // value, unknown kind, no bytes at all. 4294967296 is 2 to the power 32, so it does not fit in
  // 32 bits.
  const Case cases[] = {
      {"torn", R"({"format": 1, "values": {"n": {"int": 1)"},
      {"not an object", "[1, 2]"},
      {"no values", R"({"format": 1})"},
      {"int out of range", R"({"values": {"n": {"int": 4294967296}}})"},
      {"float as text", R"({"values": {"f": {"float": "1.5"}}})"},
      {"unknown kind", R"({"values": {"n": {"double": 1}}})"},
      {"empty", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(PrefsFile(), c.contents);
    // Drops the error of the previous case, otherwise the count of exactly one below would fail
    // from the second case on.
    lines_.clear();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("n"));
    auto errors = Lines(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Earlier kept files must not be replaced, so the names count up: case 0 expects
    // PlayerPrefs.json.corrupt, case 1 PlayerPrefs.json.corrupt.1, case 2
    // PlayerPrefs.json.corrupt.2.
    std::string aside = PrefsFile() + ".corrupt" + (n == 0 ? std::string() : "." + std::to_string(n));
    EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];
    EXPECT_EQ(Read(aside), c.contents);  // kept, byte for byte
    EXPECT_FALSE(std::filesystem::exists(PrefsFile()));
    ++n;
  }
  PlayerPrefs::SetInt("n", 5);
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 5);
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeMovedAsideIsNeverOverwritten) {
  // Permission bits do not stop root, so the folder below would not be locked for it.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  // A folder in the file's place, inside a folder we may not write to: unreadable and immovable.
  std::filesystem::path locked = dir_ / "locked";
  std::filesystem::create_directories(locked / "PlayerPrefs.json");
  // Without the write bit, entries can be listed and reached but not created, renamed or removed.
  std::filesystem::permissions(locked,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  engine::Application::SetPersistentDataPath(locked.string());
  PlayerPrefs::Reload();
  EXPECT_EQ(Lines(engine::LogType::Error).size(), 1u);
  PlayerPrefs::SetInt("n", 1);
  // The unreadable data is still in its place, so the save has to fail rather than replace it.
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(std::filesystem::is_directory(locked / "PlayerPrefs.json"));
  // Gives the write bit back; without it the entry inside could not be deleted when the folder is
  // cleaned up.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(PlayerPrefsTest, QuitSavesUsedPreferences) {
  PlayerPrefs::SetString("ApplicationVersion", "1.2.3");
  engine::Application::Quit();
  // Save is not called here. Reload would drop the value unless the quit, together with this
  // frame, had written it to disk.
  engine::FrameDriver::RunFrame(0.02f);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("ApplicationVersion"), "1.2.3");
}

}  // namespace
