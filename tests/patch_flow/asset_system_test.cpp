// The asset facade: its registry errors, the routing of locations between "HotResources" and
// "AllPackage", the time-slice floor, and the services the patch flow hands to the package (bundle
// stream, built-in file query with its cache, decryption offsets).
#include "launcher/asset_system.h"

#include <gtest/gtest.h>

#include "engine/base/debug.h"
#include "engine/game_object.h"
#include "launcher/asset_system_services.h"
#include "launcher/patch_fsm_nodes.h"
#include "launcher/patch_messages.h"
#include "platform/assets/async_operation.h"
#include "platform/assets/scramble_settings.h"
#include "platform/device/activity_model.h"
#include "tests/platform_assets/package_fixture.h"

namespace {

using namespace launcher;
namespace assets = platform::assets;
namespace fs = std::filesystem;

// Runs the static asset facade on top of the package fixture and records the log lines, since
// several facade errors show only in the log. The facade outlives a single test, so it is reset
// both before and after each one.
class AssetSystemTest : public test_support::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    AssetSystem::ResetForTests();
    // The handler captures this fixture, so the token is kept and TearDown must unsubscribe it
    // before the fixture is destroyed.
    log_ = engine::LogEvents::logMessageReceived().Subscribe(
        [this](std::string_view text, std::string_view, engine::LogType type) {
          lines_.emplace_back(type, std::string(text));
        });
  }
  void TearDown() override {
    engine::LogEvents::logMessageReceived().Unsubscribe(log_);
    AssetSystem::ResetForTests();
    // The built-in file answers are cached by path; dropping them keeps one test's answers from
    // reaching the next.
    StreamingAssetsHelper::ResetForTests();
    // The installed activity may hold a method that refers to local variables of a finished test
    // body, so it must not stay current.
    platform::device::AndroidPlayer::SetCurrentActivity(nullptr);
    PackageTest::TearDown();
  }
  // Both packages registered, brought up from the content server with their bundles downloaded.
  void BothPackagesReady() {
    Publish("HotResources", "1.0.1");
    Publish("AllPackage", "1.0.1");
    AssetSystem::Initialize();
    for (const char* name : {"HotResources", "AllPackage"}) {
      auto p = AssetSystem::CreatePackage(name);
      // The order matters: the package is initialized, then gets its manifest, and only then can a
      // downloader work out which bundles are needed. Each operation is pumped before the next
      // begins.
      Pump(p->InitializeAsync(HostParams("1.0.1")));
      auto m = p->UpdatePackageManifestAsync("1.0.1");
      Pump(m);
      // ASSERT_EQ leaves only this helper, not the calling test, and compiles only because the
      // helper returns void.
      ASSERT_EQ(m->Status(), assets::EOperationStatus::Succeed) << m->Error();
      auto d = p->CreateResourceDownloader(10, 0);
      d->BeginDownload();
      Pump(d);
    }
  }
  // Gives an empty string when no default package is set, so comparisons don't dereference null.
  std::string DefaultName() {
    return AssetSystem::DefaultPackage() ? AssetSystem::DefaultPackage()->PackageName() : "";
  }

  engine::LogEvent::Token log_ = 0;
  std::vector<std::pair<engine::LogType, std::string>> lines_;
};

TEST_F(AssetSystemTest, RegistryErrorsAndLifeCycle) {
  // Before Initialize, creating, finding and loading all throw AssetSystemError; the later load
  // with no default package throws NullReferenceError instead.
  EXPECT_THROW(AssetSystem::CreatePackage("HotResources"), AssetSystemError);
  EXPECT_THROW(AssetSystem::TryGetPackage("HotResources"), AssetSystemError);
  EXPECT_THROW(AssetSystem::LoadAssetSync("Common/HotFix.dll.bytes", ""), AssetSystemError);
  AssetSystem::Initialize();
  EXPECT_NE(engine::GameObject::Find("[AssetSystem]"), nullptr);
  // EXPECT_THROW checks only the type; the try block also allows the message to be compared.
  // FAIL() ends the test if nothing is thrown.
  try {
    AssetSystem::Initialize();
    FAIL();
  } catch (const AssetSystemError& e) {
    EXPECT_STREQ(e.what(), "AssetSystem is initialized !");
  }
  // This pointer is kept so that the package can still be asked whether it was destroyed once the
  // registry has let go of it.
  auto hot = AssetSystem::CreatePackage("HotResources");
  EXPECT_EQ(AssetSystem::DefaultPackage(), nullptr);  // a new package is not the default
  try {
    AssetSystem::CreatePackage("HotResources");
    FAIL();
  } catch (const AssetSystemError& e) {
    EXPECT_STREQ(e.what(), "Package HotResources already existed !");
  }
  EXPECT_THROW(AssetSystem::CreatePackage(""), AssetSystemError);
  EXPECT_THROW(AssetSystem::CreatePackage("../evil"), AssetSystemError);
  // Asking for an unknown package doesn't throw: it returns null and logs an error, so callers
  // must check the result.
  EXPECT_EQ(AssetSystem::GetPackage("Nope"), nullptr);
  EXPECT_EQ(lines_.back(),
            std::make_pair(engine::LogType::Error, std::string("Not found assets package : Nope")));
  // No default package: a routed load is a null reference.
  EXPECT_THROW(AssetSystem::LoadAssetSync("Common/HotFix.dll.bytes", ""), NullReferenceError);

  // 5 is below the floor, so 10 is set and a line is logged; 30 passes unchanged.
  AssetSystem::SetOperationSystemMaxTimeSlice(5);
  EXPECT_EQ(assets::OperationSystem::MaxTimeSlice(), 10);
  EXPECT_EQ(lines_.back().second, "MaxTimeSlice minimum value is 10 milliseconds.");
  AssetSystem::SetOperationSystemMaxTimeSlice(30);
  EXPECT_EQ(assets::OperationSystem::MaxTimeSlice(), 30);

  AssetSystem::SetDefaultPackage(hot);
  AssetSystem::packageName = "x";
  AssetSystem::Destroy();
  EXPECT_FALSE(AssetSystem::IsInitialized());
  EXPECT_TRUE(hot->IsDestroyed());
  EXPECT_EQ(AssetSystem::DefaultPackage(), hot);  // stays as it was
  EXPECT_EQ(AssetSystem::packageName, "x");
  AssetSystem::Destroy();  // not started: nothing
  AssetSystem::Initialize();
  // A restart begins with an empty registry, even though the default package pointer and
  // packageName survived Destroy.
  EXPECT_FALSE(AssetSystem::HasPackage("HotResources"));
}

// A short location is first completed with "Assets/AssetsBundle/" and then compared with the
// registered prefixes. A match makes "HotResources" the default package, anything else
// "AllPackage". Routing thus changes shared state, which the test reads back through
// DefaultName().
TEST_F(AssetSystemTest, LocationsAreCompletedAndRoutedByTheRegisteredPrefixes) {
  BothPackagesReady();
  // No prefix registered: everything goes to "AllPackage".
  auto h = AssetSystem::LoadAssetSync<engine::TextAsset>("Common/HotFix.dll.bytes");
  EXPECT_EQ(h->Status(), assets::EOperationStatus::Succeed) << h->Error();
  EXPECT_EQ(h->GetAssetInfo().AssetPath, "Assets/AssetsBundle/Common/HotFix.dll.bytes");
  EXPECT_EQ(DefaultName(), "AllPackage");

  // "Common/HotFix.dll.bytes" becomes "Assets/AssetsBundle/Common/HotFix.dll.bytes" and matches
  // the second prefix. "Varlo/video.mp4" becomes "Assets/AssetsBundle/Varlo/video.mp4", which
  // doesn't begin with "Varlo/".
  AssetSystem::AddNeedFromHotResourcesPackage({"Varlo/", "Assets/AssetsBundle/Common/"});
  struct Row {
    const char* location;
    const char* package;
  };
  const Row rows[] = {
      {"Common/HotFix.dll.bytes", "HotResources"},
      {"Top.txt", "AllPackage"},
      {"Assets/AssetsBundle/Common/Config.json", "HotResources"},
      {"Varlo/video.mp4", "AllPackage"},  // a prefix without "Assets/AssetsBundle/" never matches
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.location);
    // Even this plain check switches the default package, so the name is read after it.
    EXPECT_TRUE(AssetSystem::CheckLocationValid(r.location));
    EXPECT_EQ(DefaultName(), r.package);
  }
  // The choice stays for a load by description, which is not routed.
  AssetSystem::GetAssetInfo("Common/Config.json");
  // By its location Top.txt would go to "AllPackage". Asking the default package directly skips
  // the routing, and loading by the description leaves "HotResources" as the default.
  auto info = AssetSystem::DefaultPackage()->GetAssetInfo("Assets/AssetsBundle/Top.txt");
  EXPECT_EQ(AssetSystem::LoadRawFileSync(info)->GetRawFileText(), "top level");
  EXPECT_EQ(DefaultName(), "HotResources");
  // A missing location is the handle's failure, not the facade's; it warns in the download check.
  EXPECT_EQ(AssetSystem::LoadAssetSync("Nope.txt", "")->Status(), assets::EOperationStatus::Failed);
  // An unknown location counts as needing no download, so false alone doesn't prove that the file
  // exists.
  EXPECT_FALSE(AssetSystem::IsNeedDownloadFromRemote("Nope.txt"));
  EXPECT_EQ(lines_.back().first, engine::LogType::Warning);
  // Without "HotResources" a matching location leaves the default as it is.
  AssetSystem::DestroyPackage("HotResources");
  // This load makes "AllPackage" the default, which gives the next check a known state to leave
  // unchanged.
  AssetSystem::LoadRawFileSync("Top.txt");
  EXPECT_EQ(DefaultName(), "AllPackage");
  AssetSystem::CheckLocationValid("Common/HotFix.dll.bytes");
  EXPECT_EQ(DefaultName(), "AllPackage");
  // An asynchronous load completes through the facade's per-frame step.
  auto async = AssetSystem::LoadAssetAsync("Varlo/video.mp4", "VideoClip");
  // The handle must still be open here: the work is done in Update, and one step is enough for
  // this file.
  EXPECT_FALSE(async->IsDone());
  AssetSystem::Update();
  EXPECT_EQ(async->Status(), assets::EOperationStatus::Succeed) << async->Error();
  // The waiting helper finishes the load by itself, with no Update call from the test in between.
  auto waited = AssetOperationHandleExtension::WaitForAsyncOperationComplete(
      AssetSystem::LoadAssetAsync("Top.txt", ""));
  EXPECT_TRUE(waited->IsDone());
}

// XOR with the same key is its own inverse, so the test scrambles known bytes with the key and
// expects the stream to give back the plain ones.
TEST_F(AssetSystemTest, BundleStreamUnscramblesEveryByteItReads) {
  assets::BundleScrambleSettings::SetXorKey(0x3C);
  // 3000 bytes don't fit into two reads of 1024, so the loop needs at least three and also covers
  // a stream position beyond the first buffer.
  std::string plain(3000, '\0');
  // The step 7 is odd, so the bytes pass through all 256 values before they repeat; i = 37 gives
  // 259, stored as 3.
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7);
  std::string scrambled = plain;
  for (char& c : scrambled) c = static_cast<char>(c ^ 0x3C);
  test_support::WriteFile(root_ / "b.bundle", scrambled);
  FsmInitialize::GameDecryptionServices dec;
  EXPECT_EQ(dec.GetManagedReadBufferSize(), 1024u);
  EXPECT_EQ(dec.LoadFromFileOffset({"b", ""}), assets::BundleScrambleSettings::FileOffset());
  EXPECT_THROW(dec.LoadFromMemory({"b", (root_ / "b.bundle").string()}), NotImplementedError);
  auto stream = dec.LoadFromStream({"b", (root_ / "b.bundle").string()});
  // Ten extra bytes stand before the data area and are filled with 0xEE. Index 9 is the last of
  // them, where a write starting too early would show.
  std::vector<std::uint8_t> buf(1024 + 10, 0xEE);
  std::string got;
  for (;;) {
    // The arguments are buffer, offset and count. The result is the number of bytes read, which
    // may be less than asked, and 0 marks the end.
    std::int64_t n = stream->Read(buf.data(), 10, 1024);
    ASSERT_GE(n, 0);
    if (n == 0) break;
    EXPECT_EQ(buf[9], 0xEE);  // nothing before the offset is touched
    got.append(reinterpret_cast<const char*>(buf.data() + 10), static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, plain);
  // A missing file fails when the stream is opened, not at the first read.
  EXPECT_THROW(dec.LoadFromStream({"x", (root_ / "missing.bundle").string()}), assets::FileStreamError);
}

TEST_F(AssetSystemTest, BuiltInQueriesAskTheActivityOncePerPath) {
  auto activity = platform::device::ActivityModel::Install();
  std::vector<std::string> asked;
  activity->object()->SetMethod("CheckAssetExist", [&](const std::vector<platform::device::JavaValue>& a) {
    asked.push_back(platform::device::JavaObject::Arg<std::string>(a, 0, "CheckAssetExist"));
    return platform::device::JavaValue(asked.back().find("yes") != std::string::npos);
  });
  FsmInitialize::GameQueryServices q;
  EXPECT_TRUE(q.QueryStreamingAssets("HotResources/yes.bundle"));
  EXPECT_FALSE(q.QueryStreamingAssets("HotResources/no.bundle"));
  // Both answers must come from the cache on the second round. If only positive ones were kept,
  // the "no" path would be recorded twice.
  EXPECT_TRUE(q.QueryStreamingAssets("HotResources/yes.bundle"));
  EXPECT_FALSE(q.QueryStreamingAssets("HotResources/no.bundle"));
  // The service puts "BuildinFiles/" in front of the package path before it asks the activity.
  EXPECT_EQ(asked, (std::vector<std::string>{"BuildinFiles/HotResources/yes.bundle",
                                             "BuildinFiles/HotResources/no.bundle"}));
}

}  // namespace
