// Loading a code module from bytes: the digest checks, refusal of what is not a module, entry
// lookup by type and method name, and the call itself on a real shared object built for the test.
#include "platform/code_loader/code_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launcher_fixture.h"

namespace {

namespace cl = platform::code_loader;
using launcher_test::ReadAll;

class CodeLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ReadAll(HOTSTART_TEST_MODULE);
    ASSERT_GT(module_.size(), 1000u);
    marker_ = std::filesystem::temp_directory_path() / ("hotstart_marker_" + std::to_string(::getpid()));
    std::filesystem::remove(marker_);
    ::setenv("HOTSTART_MARKER", marker_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("HOTSTART_MARKER");
    std::filesystem::remove(marker_);
  }
  std::string module_;
  std::filesystem::path marker_;
  cl::SharedObjectLoader loader_;
};

TEST_F(CodeLoaderTest, AVerifiedModuleLoadsAndItsEntryRuns) {
  std::string digest = cl::Sha256Hex(module_);
  for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));  // either case
  cl::LoadResult r = loader_.Load("HotFix.dll", module_, digest);
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.module->HasMethod("HotStart", "Main"));
  EXPECT_FALSE(r.module->HasMethod("HotStart", "Missing"));
  EXPECT_FALSE(r.module->HasMethod("Other", "Main"));
  cl::InvokeResult call = r.module->Invoke("HotStart", "Main");
  EXPECT_TRUE(call.ok) << call.error;
  EXPECT_EQ(ReadAll(marker_.string()), "Main\n");

  // An exception leaving the entry is a failed call, not a crash.
  cl::InvokeResult fail = r.module->Invoke("HotStart", "Fail");
  EXPECT_FALSE(fail.ok);
  EXPECT_NE(fail.error.find("the module refused to start"), std::string::npos);
  EXPECT_FALSE(r.module->Invoke("HotStart", "Missing").ok);
}

TEST_F(CodeLoaderTest, BytesThatDoNotMatchOrAreNoModuleAreRefused) {
  std::string tampered = module_;
  tampered[tampered.size() / 2] ^= 0x20;
  const std::string notElf = "not a shared object at all";
  struct Case {
    const char* what;
    std::string bytes;
    std::string digest;
    const char* error;
  } cases[] = {
      {"tampered", tampered, cl::Sha256Hex(module_), "SHA-256 does not match"},
      {"no digest", module_, "", "no valid expected SHA-256"},
      {"short digest", module_, cl::Sha256Hex(module_).substr(1), "no valid expected SHA-256"},
      {"not hex", module_, std::string(64, 'g'), "no valid expected SHA-256"},
      {"empty", "", cl::Sha256Hex(""), "empty"},
      {"not a module", notElf, cl::Sha256Hex(notElf), "not a loadable code module"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cl::LoadResult r = loader_.Load("HotFix.dll", c.bytes, c.digest);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  EXPECT_FALSE(std::filesystem::exists(marker_));
}

TEST(CodeLoaderNames, EntrySymbolsComeOnlyFromPlainNames) {
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"HotStart", "Main"}, "code_entry__HotStart__Main"},
      {{"Game.HotStart", "Main"}, "code_entry__Game__HotStart__Main"},
      {{"_T1", "m_2"}, "code_entry___T1__m_2"},
      {{"", "Main"}, ""},
      {{"HotStart", ""}, ""},
      {{"Hot-Start", "Main"}, ""},
      {{"1Hot", "Main"}, ""},
      {{"Game..Hot", "Main"}, ""},
      {{"HotStart.", "Main"}, ""},
      {{"HotStart", "Main;rm"}, ""},
  };
  for (const auto& [names, symbol] : cases) {
    EXPECT_EQ(cl::EntrySymbolName(names.first, names.second), symbol) << names.first << "." << names.second;
  }
}

}  // namespace
