// The encrypted store: values sealed on disk and read back by a later instance, refusal of another
// key, of altered or moved entries, a corrupt file set aside, and the key setting.
#include "platform/protected_storage/protected_storage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "services_fixture.h"

namespace {

using platform::EncryptedFileStorage;
using platform::StorageError;
using platform::StorageKey;
using platform::StorageStatus;

// It must be a well-formed key that differs from the fixture's: a malformed one would give no key
// at all instead of a wrong one.
constexpr const char* kOtherKeyHex = "ffeeddccbbaa99887766554433221100f0e1d2c3b4a5968778695a4b3c2d1e0f";

// Works on the store from both sides: through the storage interface, and through the raw bytes of
// the same file.
class ProtectedStorageTest : public services_test::ServicesTest {
 protected:
  // Each call makes a new instance over the same path, so what one instance wrote reaches the next
  // only through the file. keyHex must parse, since the optional is dereferenced unchecked.
  EncryptedFileStorage Open(const char* keyHex = services_test::kTestKeyHex) {
    return EncryptedFileStorage(StorePath(), *StorageKey::FromHex(keyHex));
  }
  // Gives an empty text when the file can't be opened.
  std::string Read() const {
    std::ifstream in(StorePath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // are written out before a following Open().
  void Write(const std::string& text) const { std::ofstream(StorePath(), std::ios::binary) << text; }
};

TEST_F(ProtectedStorageTest, ValuesAreSealedOnDiskAndReadByALaterInstance) {
  {
    auto store = Open();
    ASSERT_TRUE(store.Set("token", "plain-secret-value").ok());
    ASSERT_TRUE(store.Set("empty", "").ok());
    ASSERT_TRUE(store.Set("token", "second-secret").ok());  // replaces
  }
  // "secret" occurs in both the replaced and the current value, so one search covers both.
  EXPECT_EQ(Read().find("secret"), std::string::npos);
  auto later = Open();
  StorageStatus status;
  EXPECT_EQ(later.Get("token", &status), "second-secret");
  EXPECT_TRUE(status.ok());
  // An empty text is a stored value, not an absence: Get returns an optional that holds "",
  // whereas "missing" below gives an empty optional.
  EXPECT_EQ(later.Get("empty"), "");
  EXPECT_FALSE(later.Get("missing", &status).has_value());
  EXPECT_TRUE(status.ok());  // simply absent

  ASSERT_TRUE(later.Delete("token").ok());
  ASSERT_TRUE(later.Delete("token").ok());  // absent: still fine
  // Fresh instances show that the deletion reached the file and left the other entry alone.
  EXPECT_FALSE(Open().Get("token").has_value());
  EXPECT_EQ(Open().Get("empty"), "");
}

TEST_F(ProtectedStorageTest, AnotherKeyCannotOpenValuesAndLeavesThemIntact) {
  ASSERT_TRUE(Open().Set("token", "t-1").ok());
  auto wrong = Open(kOtherKeyHex);
  StorageStatus status;
  EXPECT_FALSE(wrong.Get("token", &status).has_value());
  // The status is what separates an entry that can't be opened from an absent one: both return no
  // value, but absence reports ok.
  EXPECT_EQ(status.error, StorageError::Decrypt);
  // The error text must not carry the stored value.
  EXPECT_EQ(status.message.find("t-1"), std::string::npos);
  ASSERT_TRUE(wrong.Set("other", "o").ok());  // rewrites the file, keeps the sealed entry as it was
  EXPECT_EQ(Open().Get("token"), "t-1");
}

TEST_F(ProtectedStorageTest, AlteredOrMovedEntriesDoNotOpen) {
  ASSERT_TRUE(Open().Set("a", "value-a").ok());
  ASSERT_TRUE(Open().Set("b", "value-b").ok());
  auto doc = nlohmann::json::parse(Read());
  // Taken as stored text, so that it can be put under another name unchanged.
  const std::string sealedA = doc["entries"]["a"];

  struct Case {
    const char* label;
    std::string sealed;
    StorageError error;
  };
  std::string flipped = sealedA;
  // Picks a letter that surely differs from the present one: 'A' becomes 'B', anything else
  // becomes 'A'. Both belong to the base64 alphabet, so the text still decodes and the refusal
  // comes from opening it, as Decrypt rather than Corrupt.
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  // Decrypt stands for well-formed data that doesn't open, Corrupt for text that can't be sealed
  // data at all. The first case shows that an entry is tied to its name; in the last, "AAAA"
  // decodes to just 3 bytes.
  const std::vector<Case> cases = {
      {"a's value under b's name", sealedA, StorageError::Decrypt},
      {"one character changed", flipped, StorageError::Decrypt},
      {"not base64", "%%%%", StorageError::Corrupt},
      {"too short for nonce and tag", "AAAA", StorageError::Corrupt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    doc["entries"]["b"] = c.sealed;
    Write(doc.dump());
    StorageStatus status;
    EXPECT_FALSE(Open().Get("b", &status).has_value());
    EXPECT_EQ(status.error, c.error);
    // Only "b" was changed, and one bad entry must not take the others with it.
    EXPECT_EQ(Open().Get("a"), "value-a");
  }
}

TEST_F(ProtectedStorageTest, AFileThatIsNotAStoreIsMovedAsideAndTheStoreStartsEmpty) {
  for (const char* text :
       {"not json", "[1,2]", R"({"version":2,"entries":{}})", R"({"version":1,"entries":{"a":3}})"}) {
    SCOPED_TRACE(text);
    // Clears the store and the ".corrupt" copy of the previous round, so the file and the single
    // error line checked below belong to this text.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    lines_.clear();
    Write(text);
    auto store = Open();
    StorageStatus status;
    // To the caller the store looks empty, with an ok status; the fault shows in the log line. The
    // last text has one entry that is not a text, and that is enough to refuse the whole file.
    EXPECT_FALSE(store.Get("a", &status).has_value());
    EXPECT_TRUE(status.ok());
    ASSERT_EQ(Lines(engine::LogType::Error).size(), 1u);
    std::ifstream aside(StorePath() + ".corrupt");
    std::stringstream kept;
    kept << aside.rdbuf();
    // The refused content is kept byte for byte beside the store.
    EXPECT_EQ(kept.str(), text);
    ASSERT_TRUE(store.Set("a", "fresh").ok());
    EXPECT_EQ(Open().Get("a"), "fresh");
  }
}

TEST_F(ProtectedStorageTest, KeySettingIsSixtyFourHexDigits) {
  // Letters are accepted in lower case here and in upper case below.
  EXPECT_TRUE(StorageKey::FromHex(services_test::kTestKeyHex).has_value());
  EXPECT_TRUE(
      StorageKey::FromHex("00112233445566778899AABBCCDDEEFF0F1E2D3C4B5A69788796A5B4C3D2E1F0").has_value());
  EXPECT_FALSE(StorageKey::FromHex("").has_value());
  EXPECT_FALSE(StorageKey::FromHex(std::string(63, 'a')).has_value());
  EXPECT_FALSE(StorageKey::FromHex(std::string(66, 'a')).has_value());
  // The right length, 63 + 1 = 64, so it is the letter "g" alone that is refused.
  EXPECT_FALSE(StorageKey::FromHex(std::string(63, 'a') + "g").has_value());

  // The default store takes its key from the environment, and refuses to work without one.
  platform::ProtectedStorage::ResetForTests();
  ::setenv(platform::ProtectedStorage::kKeyVariable, "too short", 1);
  // The reset above drops the store that SetUp installed; otherwise Default() would return that
  // one and the variable would not matter.
  EXPECT_EQ(platform::ProtectedStorage::Default()->Set("k", "v").error, StorageError::Unavailable);
  // Drops the default made under the bad setting, so that the next one is built from the new
  // value.
  platform::ProtectedStorage::ResetForTests();
  ::setenv(platform::ProtectedStorage::kKeyVariable, services_test::kTestKeyHex, 1);
  EXPECT_TRUE(platform::ProtectedStorage::Default()->Set("k", "v").ok());
  ::unsetenv(platform::ProtectedStorage::kKeyVariable);
  EXPECT_EQ(Open().Get("k"), "v");  // the same file and key as a store made by hand
}

TEST_F(ProtectedStorageTest, AFailedWriteKeepsTheEarlierState) {
  ASSERT_TRUE(Open().Set("a", "one").ok());
  auto store = Open();
  // The instance reads the value before the failure, so the checks below also show that its own
  // view doesn't move on to "two".
  ASSERT_EQ(store.Get("a"), "one");
  // A folder where the temp file would go makes the write fail.
  std::filesystem::create_directories(StorePath() + ".tmp/x");
  const StorageStatus st = store.Set("a", "two");
  EXPECT_EQ(st.error, StorageError::Io);
  EXPECT_EQ(store.Get("a"), "one");
  // Delete goes through the same write, so it fails in the same way and the entry stays.
  EXPECT_EQ(store.Delete("a").error, StorageError::Io);
  EXPECT_EQ(store.Get("a"), "one");
  std::filesystem::remove_all(StorePath() + ".tmp");
  // With the obstacle gone, a new instance confirms that the file itself never changed.
  EXPECT_EQ(Open().Get("a"), "one");
}

}  // namespace
