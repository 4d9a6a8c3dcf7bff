// Shared set-up of the asset package tests: a temp folder with a small content source, the package
// built into a content server folder "hotfix_kvo/<version>/BuildinFiles", a loopback server on it,
// the sandbox and built-in folders, and a plain XOR/offset decryption service like a game's.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/base/debug.h"
#include "engine/frame_driver.h"
#include "platform/assets/asset_package_system.h"
#include "platform/assets/content_builder.h"
#include "platform/assets/resource_package.h"
#include "platform/assets/scramble_settings.h"
#include "tests/platform_assets/loopback_content_server.h"

namespace test_support {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  // An output stream creates no folders, so the parents are made first. Without this step the
  // write of "Common/Config.json" into a new source folder would produce no file.
  fs::create_directories(p.parent_path());
  // Binary and truncating: the bytes land unchanged and a second write replaces the whole file,
  // which lets a test put a damaged bundle back in place of the cached one.
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}
// A file that cannot be opened reads as an empty string, without an exception, so a comparison
// with the expected text is what fails.
inline std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class XorFileStream : public platform::assets::BundleReadStream {
 public:
  explicit XorFileStream(const std::string& path) : in_(path, std::ios::binary) {}
  // offset is a position in the destination array, not in the file; the file position simply moves
  // on from call to call. Returns the bytes really read, which is fewer than count at the end of
  // the file and then 0.
  std::int64_t Read(std::uint8_t* array, std::int64_t offset, std::int64_t count) override {
    in_.read(reinterpret_cast<char*>(array + offset), count);
    std::int64_t n = in_.gcount();
    // Only the n bytes that arrived are changed, so the rest of the array keeps its content. The
    // key does not depend on the position, so chunks of any size decode alike: with key 0xA7 a
    // stored 0xE6 becomes 0x41.
    for (std::int64_t i = 0; i < n; ++i)
      array[offset + i] ^= platform::assets::BundleScrambleSettings::XorKey();
    return n;
  }

 private:
  std::ifstream in_;
};

class TestDecryption : public platform::assets::IDecryptionServices {
 public:
  // Reads the setting at each call, so a test may change it without making a new service object.
  std::uint64_t LoadFromFileOffset(const platform::assets::DecryptFileInfo&) override {
    return platform::assets::BundleScrambleSettings::FileOffset();
  }
  std::vector<std::uint8_t> LoadFromMemory(const platform::assets::DecryptFileInfo&) override { return {}; }
  std::unique_ptr<platform::assets::BundleReadStream> LoadFromStream(
      const platform::assets::DecryptFileInfo& fi) override {
    // Each load gets its own stream with its own file position.
    return std::make_unique<XorFileStream>(fi.FileLoadPath);
  }
  std::uint32_t GetManagedReadBufferSize() override { return 1024; }
};

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These objects keep state for the whole process, so each test resets them here and again in
    // TearDown.
    engine::FrameDriver::ResetForTests();
    engine::Debug::SetConsoleEcho(false);
    platform::assets::AssetPackageSystem::ResetForTests();
    // The process id separates test programs running at once and the counter separates the tests
    // of one program. The folder is still removed first, as an earlier process may have had the
    // same id.
    root_ = fs::temp_directory_path() /
            ("assets_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::remove_all(root_);
    source_ = root_ / "source";
    // A code module stand-in with bytes a text load must keep: a NUL and control bytes.
    const char code[] =
        "\x7f"
        "ELF code module \x00\x01\x02";
    // The length is given because the text holds a NUL: built from the pointer alone, the string
    // would stop after 17 bytes instead of 20. The -1 drops the literal's own terminator. The
    // literal is split after \x7f because the E would otherwise be read as one more hex digit.
    WriteFile(source_ / "Common/HotFix.dll.bytes", std::string(code, sizeof code - 1));
    WriteFile(source_ / "Common/Config.json", "{\"a\": 1}");
    WriteFile(source_ / "Varlo/video.mp4", std::string(5000, 'v'));
    WriteFile(source_ / "Top.txt", "top level");
    serverRoot_ = root_ / "server";
    platform::assets::AssetPackageSystem::SetSandboxRoot((root_ / "sandbox").string());
    platform::assets::AssetPackageSystem::SetStreamingAssetsRoot((root_ / "streaming").string());
    platform::assets::AssetPackageSystem::Initialize(nullptr);
  }
  void TearDown() override {
    // The server goes first: its destructor joins the thread that reads files below root_, which
    // is deleted further down.
    server_.reset();
    platform::assets::AssetPackageSystem::ResetForTests();
    platform::assets::BundleScrambleSettings::ResetForTests();
    engine::FrameDriver::ResetForTests();
    // With an error code a failed removal does not throw out of the tear-down.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Host builds its URL from the same parts, so the two must change together.
  fs::path ContentFolder(const std::string& version) const {
    return serverRoot_ / "hotfix_kvo" / version / "BuildinFiles";
  }
  // Builds the source into the server folder for that version and starts the server on it.
  platform::assets::PackageManifest Publish(
      const std::string& package, const std::string& version,
      platform::assets::EBundleEncryption enc = platform::assets::EBundleEncryption::Stream) {
    platform::assets::PackageManifest m;
    std::string error;
    platform::assets::ContentBuildOptions o{package, version, enc};
    EXPECT_TRUE(
        platform::assets::BuildPackageFolder(source_.string(), ContentFolder(version).string(), o, m, error))
        << error;
    // Made on the first call only. The server opens its files at each request, so versions
    // published later are served without a restart.
    if (!server_) server_ = std::make_unique<LoopbackContentServer>(serverRoot_);
    return m;
  }
  // Needs an earlier Publish, since server_ is null until then.
  std::string Host(const std::string& version) const {
    return server_->url("hotfix_kvo/" + version + "/BuildinFiles");
  }
  std::shared_ptr<platform::assets::HostPlayModeParameters> HostParams(const std::string& version) {
    auto p = std::make_shared<platform::assets::HostPlayModeParameters>();
    p->DecryptionServices = std::make_shared<TestDecryption>();
    // Both hosts are the one test server, so a scripted fault can hit the fallback as well, and
    // request counts cover both.
    p->DefaultHostServer = Host(version);
    p->FallbackHostServer = Host(version);
    return p;
  }
  // Frames until the operation ends (bounded: 20 s).
  template <class Op>
  void Pump(const std::shared_ptr<Op>& op,
            const std::shared_ptr<platform::assets::ResourcePackage>& pkg = nullptr) {
    // 4000 rounds of 5 ms make the 20 s; the work done in the updates comes on top.
    for (int i = 0; i < 4000 && !op->IsDone(); ++i) {
      platform::assets::AssetPackageSystem::Update();
      if (pkg) pkg->UpdatePackage();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Ends only this function, not the calling test, which runs on and should check the status
    // itself.
    ASSERT_TRUE(op->IsDone());
  }
  // A host package brought to the manifest of `version`.
  std::shared_ptr<platform::assets::ResourcePackage> HostPackage(const std::string& name,
                                                                 const std::string& version) {
    // The steps build on each other: the version the server reports names the manifest to fetch.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    auto pkg = platform::assets::ResourcePackage::Create(name);
    auto init = pkg->InitializeAsync(HostParams(version));
    Pump(init);
    EXPECT_EQ(init->Status(), platform::assets::EOperationStatus::Succeed) << init->Error();
    auto ver = pkg->UpdatePackageVersionAsync(true, 60);
    Pump(ver);
    EXPECT_EQ(ver->Status(), platform::assets::EOperationStatus::Succeed) << ver->Error();
    auto man = pkg->UpdatePackageManifestAsync(ver->PackageVersion(), true, 60);
    Pump(man);
    EXPECT_EQ(man->Status(), platform::assets::EOperationStatus::Succeed) << man->Error();
    return pkg;
  }

  fs::path root_, source_, serverRoot_;
  std::unique_ptr<LoopbackContentServer> server_;
  // Static because the test framework makes a new fixture object for each test; a plain member
  // would start at 0 every time.
  static inline int counter_ = 0;
};

}  // namespace test_support
