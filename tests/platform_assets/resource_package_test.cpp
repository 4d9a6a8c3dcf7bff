// The asset package against a real loopback content server: the host flow from version to loads,
// the download faults a network gives (503, cut connection, wrong bytes, missing file), manifests
// that are refused, corrupt cached bundles, offline mode and the three bundle scramblings.
#include <gtest/gtest.h>

#include "platform/assets/bundle_format.h"
#include "platform/assets/digest.h"
#include "tests/platform_assets/package_fixture.h"

namespace {

using namespace platform::assets;
using test_support::Fault;
using test_support::PackageTest;
using test_support::ReadFile;
using test_support::WriteFile;
namespace fs = std::filesystem;

// A location is the fixed prefix plus the path below the source folder, so this is the fixture's
// "Common/HotFix.dll.bytes".
constexpr const char* kCode = "Assets/AssetsBundle/Common/HotFix.dll.bytes";

TEST_F(PackageTest, HostFlowDownloadsVerifiesAndLoads) {
  PackageManifest built = Publish("AllPackage", "1.0.1");
  // Four source files give three bundles, as the two files in Common share one.
  ASSERT_EQ(built.bundles.size(), 3u);  // common, varlo, root
  auto pkg = HostPackage("AllPackage", "1.0.1");
  EXPECT_EQ(pkg->GetPackageVersion(), "1.0.1");
  // rfind with start 0 finds a match only at the beginning, so this means "starts with t=". The
  // server's keys have no leading slash.
  EXPECT_EQ(server_->LastQuery("hotfix_kvo/1.0.1/BuildinFiles/AllPackage.version").rfind("t=", 0), 0u);

  // Nothing is cached yet: the asset cannot load and needs the remote server.
  EXPECT_TRUE(pkg->IsNeedDownloadFromRemote(pkg->GetAssetInfo(kCode)));
  // The load fails at once and starts no download on its own; fetching is left to the downloader
  // below.
  auto early = pkg->LoadAssetSync(pkg->GetAssetInfo(kCode));
  EXPECT_EQ(early->Status(), EOperationStatus::Failed);
  EXPECT_NE(early->Error().find("not downloaded"), std::string::npos);

  // The count and the byte total are known before BeginDownload. The second argument is the number
  // of retries after the first try.
  auto dl = pkg->CreateResourceDownloader(10, 3, 60);
  EXPECT_EQ(dl->TotalDownloadCount(), 3);
  std::int64_t bytes = 0;
  for (const auto& b : built.bundles) bytes += b.size;
  EXPECT_EQ(dl->TotalDownloadBytes(), bytes);
  std::vector<int> progress;
  dl->OnDownloadProgressCallback = [&](int total, int current, std::int64_t totalBytes,
                                       std::int64_t currentBytes) {
    EXPECT_EQ(total, 3);
    EXPECT_EQ(totalBytes, bytes);
    EXPECT_LE(currentBytes, totalBytes);
    // Collects the finished-file count of each call. The exact list 1, 2, 3 checked below means
    // one call per bundle, with none skipped or repeated.
    progress.push_back(current);
  };
  dl->BeginDownload();
  Pump(dl);
  EXPECT_EQ(dl->Status(), EOperationStatus::Succeed) << dl->Error();
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  // A new downloader leaves out what is already cached, so an empty one is the sign that the
  // package is complete.
  EXPECT_EQ(pkg->CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0);

  auto h = pkg->LoadAssetSync(pkg->GetAssetInfo(kCode), "TextAsset");
  ASSERT_EQ(h->Status(), EOperationStatus::Succeed) << h->Error();
  EXPECT_EQ(h->AssetObject()->bytes, ReadFile(source_ / "Common/HotFix.dll.bytes"));
  // Only the last extension is dropped: "HotFix.dll.bytes" becomes "HotFix.dll".
  EXPECT_EQ(h->AssetObject()->AsTextAsset().name, "HotFix.dll");
  // The type name is checked against the asset: the same location that has just loaded as text is
  // refused as a video.
  EXPECT_EQ(pkg->LoadAssetSync(pkg->GetAssetInfo(kCode), "VideoClip")->Status(), EOperationStatus::Failed);

  // Even with its bundle cached, an asynchronous load is not done when it returns; a single
  // UpdatePackage completes it.
  auto clip = pkg->LoadAssetAsync(pkg->GetAssetInfo("Assets/AssetsBundle/Varlo/video.mp4"));
  EXPECT_FALSE(clip->IsDone());
  pkg->UpdatePackage();
  ASSERT_EQ(clip->Status(), EOperationStatus::Succeed) << clip->Error();
  EXPECT_EQ(clip->AssetObject()->bytes.size(), 5000u);

  auto raw = pkg->LoadRawFileSync(pkg->GetAssetInfo("Assets/AssetsBundle/Top.txt"));
  EXPECT_EQ(raw->GetRawFileText(), "top level");
  auto missing = pkg->LoadAssetSync(pkg->GetAssetInfo("Assets/AssetsBundle/Nope.txt"));
  EXPECT_EQ(missing->Status(), EOperationStatus::Failed);
  EXPECT_FALSE(pkg->CheckLocationValid("Assets/AssetsBundle/Nope.txt"));

  // A stray file in the cache goes; the package's bundles stay.
  WriteFile(fs::path(pkg->CacheFolder()) / "old_unused.bundle", "x");
  auto clear = pkg->ClearUnusedCacheFilesAsync();
  Pump(clear);
  // One removal is the stray file alone. The empty downloader after it confirms that no needed
  // bundle went too.
  EXPECT_EQ(clear->RemovedCount(), 1);
  EXPECT_EQ(pkg->CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0);

  // A restart initialises from the sandbox manifest without asking the server.
  auto again = ResourcePackage::Create("AllPackage");
  // A second package object of the same name uses the same sandbox folder. It knows its version
  // right after initialising, with no version or manifest update, and WaitForAsyncComplete
  // finishes the operation without any frames.
  auto init = again->InitializeAsync(HostParams("1.0.1"));
  init->WaitForAsyncComplete();
  EXPECT_EQ(again->GetPackageVersion(), "1.0.1");
  EXPECT_EQ(again->LoadAssetSync(again->GetAssetInfo(kCode))->Status(), EOperationStatus::Succeed);
}

struct FaultCase {
  const char* name;
  // One entry is used up per request. Four entries cover the first try and its three retries; with
  // one entry the second request is already served normally.
  std::deque<Fault> faults;
  bool succeeds;
  // Matched as a substring. "artial" leaves out the first letter, so it fits both "Partial" and
  // "partial".
  const char* errorPart;  // in the reported error when it fails
};

TEST_F(PackageTest, DownloadFaultsAreRetriedThenReportedWithoutTouchingTheCache) {
  const FaultCase cases[] = {
      {"503 once", {Fault::Status503}, true, ""},
      {"cut once", {Fault::CutConnection}, true, ""},
      {"503 always", {Fault::Status503, Fault::Status503, Fault::Status503, Fault::Status503}, false, "503"},
      {"cut always",
       {Fault::CutConnection, Fault::CutConnection, Fault::CutConnection, Fault::CutConnection},
       false,
       "artial"},
      {"wrong bytes always",
       {Fault::WrongBytes, Fault::WrongBytes, Fault::WrongBytes, Fault::WrongBytes},
       false,
       "hash mismatch"},
      {"missing always", {Fault::Missing, Fault::Missing, Fault::Missing, Fault::Missing}, false, "404"},
      {"too long always",
       {Fault::ExtraBytes, Fault::ExtraBytes, Fault::ExtraBytes, Fault::ExtraBytes},
       false,
       "larger than"},
  };
  Publish("AllPackage", "1.0.1");
  auto pkg = HostPackage("AllPackage", "1.0.1");
  std::string bundle = "allpackage_common.bundle";
  // Must equal the request path without its leading slash, as that is the key the server looks up;
  // under any other key the script would never be used.
  std::string path = "hotfix_kvo/1.0.1/BuildinFiles/" + bundle;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with nothing cached. Otherwise the bundle fetched in the case before would
    // still be there, no request would be made and the script would stay unused.
    fs::remove_all(pkg->CacheFolder());
    // Must come before Script, since it clears all the scripts.
    server_->Heal();
    server_->Script(path, c.faults);
    // Heal does not reset the request counts, so the case is measured as a difference.
    int before = server_->Requests(path);
    auto dl = pkg->CreateResourceDownloader(10, 3, 60);
    std::vector<std::pair<std::string, std::string>> errors;
    dl->OnDownloadErrorCallback = [&](const std::string& f, const std::string& e) {
      errors.emplace_back(f, e);
    };
    dl->BeginDownload();
    Pump(dl);
    EXPECT_EQ(dl->Status() == EOperationStatus::Succeed, c.succeeds) << dl->Error();
    std::error_code ec;
    // No temporary file may remain, whether the download succeeded or failed.
    EXPECT_FALSE(fs::exists(fs::path(pkg->CacheFolder()) / (bundle + ".temp"), ec));
    if (c.succeeds) {
      // A fault overcome by a retry is not reported: the callback is for files that are given up.
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(pkg->LoadAssetSync(pkg->GetAssetInfo(kCode))->Status(), EOperationStatus::Succeed);
    } else {
      ASSERT_EQ(errors.size(), 1u);  // reported once, after the first try and three more
      EXPECT_EQ(errors[0].first, bundle);
      EXPECT_NE(errors[0].second.find(c.errorPart), std::string::npos) << errors[0].second;
      // Both hosts lead to the same server, so this counts the tries over both: 1 + 3 = 4, one
      // request for each.
      EXPECT_EQ(server_->Requests(path) - before, 4);
      EXPECT_FALSE(fs::exists(fs::path(pkg->CacheFolder()) / bundle, ec));
      EXPECT_NE(dl->Error().find(bundle), std::string::npos);
      // The other bundles arrived; the next downloader asks only for the failed one.
      server_->Heal();
      auto retry = pkg->CreateResourceDownloader(10, 3, 60);
      // One out of three shows that a failing file does not stop or discard the others.
      EXPECT_EQ(retry->TotalDownloadCount(), 1);
      retry->BeginDownload();
      Pump(retry);
      EXPECT_EQ(retry->Status(), EOperationStatus::Succeed) << retry->Error();
    }
  }
}

TEST_F(PackageTest, VersionAndManifestFailuresAreClearErrors) {
  Publish("AllPackage", "1.0.1");
  auto pkg = ResourcePackage::Create("AllPackage");
  Pump(pkg->InitializeAsync(HostParams("1.0.1")));
  std::string base = "hotfix_kvo/1.0.1/BuildinFiles/";

  // Always rather than Script, so the fault holds however many requests are made.
  server_->Always(base + "AllPackage.version", Fault::Status503);
  auto ver = pkg->UpdatePackageVersionAsync(false, 60);
  Pump(ver);
  EXPECT_EQ(ver->Status(), EOperationStatus::Failed);
  EXPECT_NE(ver->Error().find("503"), std::string::npos);
  // The count is absolute and the server is new, so it also shows that InitializeAsync did not ask
  // for the version file.
  EXPECT_EQ(server_->Requests(base + "AllPackage.version"), 2);  // default host, then the fallback
  server_->Heal();

  // The fault flips one bit in the middle of the file and keeps its length, so a size check could
  // not notice it.
  server_->Always(base + "AllPackage_1.0.1.json", Fault::WrongBytes);
  auto man = pkg->UpdatePackageManifestAsync("1.0.1", true, 60);
  Pump(man);
  EXPECT_EQ(man->Status(), EOperationStatus::Failed);
  EXPECT_NE(man->Error().find("hash"), std::string::npos);
  // A refused manifest leaves nothing behind: no active version and no file that a later start
  // could pick up.
  EXPECT_EQ(pkg->GetPackageVersion(), "");
  EXPECT_FALSE(fs::exists(fs::path(pkg->ManifestFolder()) / "AllPackage_1.0.1.json"));
  server_->Heal();

  // The version becomes part of the manifest's file name, so one with "../" in it must be refused
  // before it can lead out of the folder.
  auto bad = pkg->UpdatePackageManifestAsync("../1.0.1", true, 60);
  Pump(bad);
  EXPECT_EQ(bad->Status(), EOperationStatus::Failed);

  // The same package object is used again, so the earlier failures must not have left it stuck.
  auto good = pkg->UpdatePackageManifestAsync("1.0.1", true, 60);
  Pump(good);
  EXPECT_EQ(good->Status(), EOperationStatus::Succeed) << good->Error();
  // The sandbox copy holds the bare version text, with no line end.
  EXPECT_EQ(ReadFile(fs::path(pkg->ManifestFolder()) / "AllPackage.version"), "1.0.1");
}

TEST_F(PackageTest, ACorruptCachedBundleFailsItsLoadAndIsFetchedAgain) {
  Publish("AllPackage", "1.0.1");
  auto pkg = HostPackage("AllPackage", "1.0.1");
  auto dl = pkg->CreateResourceDownloader(10, 3);
  dl->BeginDownload();
  Pump(dl);
  fs::path cached = fs::path(pkg->CacheFolder()) / "allpackage_common.bundle";
  std::string bytes = ReadFile(cached);
  // Flips one bit of the last byte. The size stays the same, so the damage shows only in the
  // content hash.
  bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 0x40);
  WriteFile(cached, bytes);
  auto h = pkg->LoadAssetSync(pkg->GetAssetInfo(kCode));
  EXPECT_EQ(h->Status(), EOperationStatus::Failed);
  EXPECT_NE(h->Error().find("SHA-256"), std::string::npos) << h->Error();
  auto again = pkg->CreateResourceDownloader(10, 3);
  // The order matters: the new downloader is made after the failed load, and it must then list the
  // damaged bundle again although the test has not deleted it.
  EXPECT_EQ(again->TotalDownloadCount(), 1);
  again->BeginDownload();
  Pump(again);
  EXPECT_EQ(pkg->LoadAssetSync(pkg->GetAssetInfo(kCode))->Status(), EOperationStatus::Succeed);
}

TEST_F(PackageTest, EveryScramblingLoadsThroughTheDecryptionServices) {
  // Set before the first Publish and left alone until the last load, because TestDecryption takes
  // both values from these settings when it reads. TearDown puts them back for the next test.
  BundleScrambleSettings::SetFileOffset(48);
  BundleScrambleSettings::SetXorKey(0xA7);
  for (auto enc : {EBundleEncryption::None, EBundleEncryption::FileOffset, EBundleEncryption::Stream}) {
    SCOPED_TRACE(EncryptionName(enc));
    // The enum's number goes into the version, so each kind is published to a folder and URL of
    // its own.
    std::string version = std::string("2.0.") + std::to_string(static_cast<int>(enc));
    Publish("AllPackage", version, enc);
    // Every round uses the same package name, so the bundles and manifest of the previous kind
    // must go before the next package starts.
    fs::remove_all(root_ / "sandbox");
    auto pkg = HostPackage("AllPackage", version);
    // No retries: each bundle has to arrive at the first try.
    auto dl = pkg->CreateResourceDownloader(10, 0);
    dl->BeginDownload();
    Pump(dl);
    auto h = pkg->LoadAssetSync(pkg->GetAssetInfo(kCode));
    ASSERT_EQ(h->Status(), EOperationStatus::Succeed) << h->Error();
    // The expected bytes are the plain source file for all three kinds, NUL and control bytes
    // included.
    EXPECT_EQ(h->AssetObject()->bytes, ReadFile(source_ / "Common/HotFix.dll.bytes"));
  }
}

TEST_F(PackageTest, OfflineModeReadsTheBuiltInFilesOnly) {
  PackageManifest m;
  std::string error;
  // Built straight into the streaming root set by the fixture, in a folder named after the
  // package. Publish is not called, so no server exists during this test.
  ASSERT_TRUE(BuildPackageFolder(source_.string(), (root_ / "streaming/BuildinFiles/HotResources").string(),
                                 ContentBuildOptions{"HotResources", "0.0.9", EBundleEncryption::Stream}, m,
                                 error));
  auto pkg = ResourcePackage::Create("HotResources");
  auto params = std::make_shared<OfflinePlayModeParameters>();
  params->DecryptionServices = std::make_shared<test_support::TestDecryption>();
  auto init = pkg->InitializeAsync(params);
  init->WaitForAsyncComplete();
  ASSERT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
  auto ver = pkg->UpdatePackageVersionAsync();
  ver->WaitForAsyncComplete();
  EXPECT_EQ(ver->PackageVersion(), "0.0.9");
  // Built-in files count as present, so nothing is left to download and the asset below loads
  // without a cache.
  EXPECT_EQ(pkg->CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0);
  EXPECT_FALSE(pkg->IsNeedDownloadFromRemote(pkg->GetAssetInfo(kCode)));
  EXPECT_EQ(pkg->LoadAssetSync(pkg->GetAssetInfo(kCode))->Status(), EOperationStatus::Succeed);

  // No built-in folder was made for this name. Initialising must fail, and the error must name the
  // package.
  auto none = ResourcePackage::Create("AllPackage");
  auto fail = none->InitializeAsync(std::make_shared<OfflinePlayModeParameters>());
  fail->WaitForAsyncComplete();
  EXPECT_EQ(fail->Status(), EOperationStatus::Failed);
  EXPECT_NE(fail->Error().find("AllPackage"), std::string::npos);
}

TEST(BundleFormat, EveryCutOfAContainerIsAnErrorNotACrash) {
  std::string c = PackBundle({{"Assets/AssetsBundle/a.txt", "alpha"}, {"Assets/AssetsBundle/b.txt", "beta"}});
  BundleEntries out;
  std::string error;
  ASSERT_TRUE(ParseBundle(c, out, error));
  EXPECT_EQ(out.at("Assets/AssetsBundle/b.txt"), "beta");
  // Tries each proper prefix, from the empty string to one byte short of the whole.
  for (std::size_t n = 0; n < c.size(); ++n) {
    EXPECT_FALSE(ParseBundle(std::string_view(c).substr(0, n), out, error)) << n;
    // out still holds both entries when the loop starts, so the first round shows that a failed
    // parse clears earlier results.
    EXPECT_TRUE(out.empty());
  }
  std::string huge = c;
  // 25 is the length of the first path, "Assets/AssetsBundle/a.txt", so the index has to change if
  // that path does.
  huge[16 + 25] = '\xff';  // the first entry's data length, far past the end
  EXPECT_FALSE(ParseBundle(huge, out, error));
}

TEST(ManifestParse, RefusesWhatCouldLeaveTheCacheOrLie) {
  // Has the right form of 64 hex digits, so the entries using it are refused for their other
  // fields.
  const std::string sha(64, 'a');
  // Wraps one bundle entry in an otherwise valid manifest, so the entry alone decides the result.
  auto manifest = [&](const std::string& bundle) {
    return R"({"package":"P","version":"1.0","bundles":[)" + bundle + R"(],"assets":[]})";
  };
  const std::pair<std::string, const char*> bad[] = {
      {"not json", "not a JSON object"},
      {manifest(R"({"name":"../x","size":1,"sha256":")" + sha + R"("})"), "plain file name"},
      {manifest(R"({"name":"a/b","size":1,"sha256":")" + sha + R"("})"), "plain file name"},
      {manifest(R"({"name":"a","size":-1,"sha256":")" + sha + R"("})"), "out of range"},
      {manifest(R"({"name":"a","size":1.5,"sha256":")" + sha + R"("})"), "not an integer"},
      {manifest(R"({"name":"a","size":1,"sha256":"abc"})"), "sha256"},
      {manifest(R"({"name":"a","size":1,"sha256":")" + sha + R"(","encryption":"rot13"})"), "unknown kind"},
      {R"({"package":"P","version":"1.0","bundles":[],"assets":[{"location":"x","bundle":"none"}]})",
       "no bundle"},
      {R"({"package":"P","version":"../..","bundles":[],"assets":[]})", "version"},
  };
  for (const auto& [text, part] : bad) {
    PackageManifest m;
    std::string error;
    EXPECT_FALSE(PackageManifest::Parse(text, "m.json", m, error)) << text;
    // The reason is checked as well as the refusal; a text refused for some other fault would not
    // pass.
    EXPECT_NE(error.find(part), std::string::npos) << error;
    // The message starts with the source name handed to Parse, so a reader can tell which manifest
    // was refused.
    EXPECT_EQ(error.rfind("m.json", 0), 0u);
  }
}

TEST(Digests, KnownValues) {
  // Fixed reference values check the functions from outside: a build and a load sharing the same
  // wrong digest would still agree with each other. The digits are lower case.
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
