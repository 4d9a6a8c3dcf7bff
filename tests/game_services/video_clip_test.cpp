// The intro clip player: its clip read from the MP4 header, loaded through the asset loader,
// prepared and played on the stage's video player, its picture shown in the loader and its end
// found at the clip length's last whole second.
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/time.h"
#include "game_services/mp4_clip_reader.h"
#include "game_services/vider_play_manager.h"
#include "mp4_builder.h"
#include "services_fixture.h"

namespace {

using game_services::ReadMp4Clip;
using game_services::UiLoader;
using platform::assets::LoadedAsset;
namespace mp4 = mp4_test;

TEST(Mp4ClipReaderTest, ReadsTheFirstVideoTracksFramesAndRate) {
  struct Case {
    const char* label;
    std::string file;
    std::uint64_t frames;
    double rate;
  };
  // The rate is the number of frames divided by the duration in seconds, which is duration / time
  // scale. For the first case 12600 / 1000 = 12.6 s and 378 / 12.6 = 30. Version 1 has 900000 /
  // 90000 = 10 s and 250 / 10 = 25. In the third case the 43 samples of the sound track must not
  // be counted: 240 / (6000 / 600) = 24. A duration of 0 gives rate 0 instead of a division by
  // zero.
  const std::vector<Case> cases = {
      {"version 0 header", mp4::VideoFile(378, 12600), 378, 30.0},
      {"version 1 header", mp4::Movie(mp4::Track("vide", mp4::MdhdV1(90000, 900000), mp4::Stsz(250))), 250,
       25.0},
      {"sound track first",
       mp4::Movie(mp4::Track("soun", mp4::MdhdV0(44100, 44100), mp4::Stsz(43)) +
                  mp4::Track("vide", mp4::MdhdV0(600, 6000), mp4::Stsz(240))),
       240, 24.0},
      {"compact sample sizes",
       mp4::Movie(mp4::Track("vide", mp4::MdhdV0(1000, 2000),
                             mp4::Box("stz2", mp4::Be32(0) + mp4::Be32(8) + mp4::Be32(120)))),
       120, 60.0},
      {"no duration: no rate", mp4::VideoFile(10, 0), 10, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    const auto clip = ReadMp4Clip("video", c.file, error);
    ASSERT_TRUE(clip.has_value()) << error;
    // The name is the one passed in, not something found in the file.
    EXPECT_EQ(clip->name, "video");
    EXPECT_EQ(clip->frameCount, c.frames);
    EXPECT_DOUBLE_EQ(clip->frameRate, c.rate);
  }
}

TEST(Mp4ClipReaderTest, RefusesFilesItCannotRead) {
  const std::string good = mp4::VideoFile(30, 1000);
  std::string huge = good;
  // A box starts with a 4-byte size followed by its 4-letter type, so the size lies just before
  // "moov". This one reaches far beyond the end of the file.
  huge.replace(huge.find("moov") - 4, 4, mp4::Be32(0x7FFFFFF0));
  std::string tiny = good;
  // A size of 3 is smaller than the 8-byte box header itself; a reader that trusted it would step
  // to a place inside the header.
  tiny.replace(tiny.find("moov") - 4, 4, mp4::Be32(3));
  struct Case {
    const char* label;
    std::string file;
    const char* error;
  };
  // Plain text is read as a box too: "just" is taken as the size and " som" as the type, which is
  // why the message names ' som'. The cut case keeps 6 of the 8 header bytes of "moov". Each fault
  // has its own wording, and the tests pin it.
  const std::vector<Case> cases = {
      {"empty", "", "no movie header ('moov')"},
      {"text", "just some text, not a movie", "the box ' som' does not fit in its parent"},
      {"cut in a header", good.substr(0, good.find("moov") + 2), "a box header is cut short"},
      {"size past the end", huge, "the box 'moov' does not fit in its parent"},
      {"size below its header", tiny, "the box 'moov' does not fit in its parent"},
      {"sound only", mp4::Movie(mp4::Track("soun", mp4::MdhdV0(1000, 1000), mp4::Stsz(5))), "no video track"},
      {"time scale 0", mp4::Movie(mp4::Track("vide", mp4::MdhdV0(0, 1000), mp4::Stsz(5))),
       "the media header's time scale is 0"},
      {"no sample sizes", mp4::Movie(mp4::Track("vide", mp4::MdhdV0(1000, 1000), "")),
       "the video track has no sample sizes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    EXPECT_FALSE(ReadMp4Clip("v", c.file, error).has_value());
    EXPECT_EQ(error, c.error);
  }
  // Every cut of the file before the movie header's end is refused with a reason (and read nothing
  // past the cut: the sanitizer builds check that).
  const std::size_t moovEnd = good.find("mdat") - 4;
  // n = 0 is the empty file. The end point is the start of the "mdat" box, so the loop relies on
  // the builder placing "moov" directly before it.
  for (std::size_t n = 0; n < moovEnd; ++n) {
    std::string error;
    EXPECT_FALSE(ReadMp4Clip("v", good.substr(0, n), error).has_value()) << n;
    EXPECT_FALSE(error.empty()) << n;
  }
}

// Replaces the asset loader with one that only queues requests, so a test decides when, and with
// which bytes, a load finishes. The manager keeps its state in statics, hence the resets around
// each test.
class ClipPlayerTest : public services_test::ServicesTest {
 protected:
  // One request held back; done is the manager's callback and is run by Complete.
  struct Load {
    std::string location;
    std::string type;
    std::function<void(std::shared_ptr<const LoadedAsset>)> done;
  };

  // The common set-up goes first, because it resets the scene, the bus and the log recording on
  // which the rest is built.
  void SetUp() override {
    ServicesTest::SetUp();
    ViderPlayManager::ResetForTests();
    ViderPlayManager::SetAssetLoader([this](const std::string& location, const std::string& type,
                                            std::function<void(std::shared_ptr<const LoadedAsset>)> done) {
      loads_.push_back({location, type, std::move(done)});
    });
    // A fixed step of 10 s is long beside the 0.25 s frames, which keeps fixed updates rare in
    // these tests.
    engine::Time::SetFixedDeltaTime(10.0f);
  }
  void TearDown() override {
    // The installed loader captures this fixture, so it must be dropped while the fixture still
    // exists.
    ViderPlayManager::ResetForTests();
    ServicesTest::TearDown();
  }

  // The scene the updatable game code sets up: the game's loader object with its sound, the manager.
  void MakeScene(bool withGameLoader = true) {
    // Without the loader object audio_ stays null, and the player then has no sound target.
    if (withGameLoader)
      audio_ = &engine::GameObject::Create("GameLoader").AddComponent<engine::AudioSource>();
    engine::GameObject::Create("video").AddComponent<ViderPlayManager>();
  }

  // Completes the oldest load with an asset of that type and bytes.
  void Complete(const std::string& type, const std::string& bytes) {
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_FALSE(loads_.empty());
    auto asset = std::make_shared<LoadedAsset>(
        LoadedAsset{"Assets/AssetsBundle/Varlo/video.mp4", "video", type, bytes});
    // The callback is moved out and its entry erased before it runs, so a callback that asks for
    // another load can add to loads_ without disturbing this one.
    auto done = std::move(loads_.front().done);
    loads_.erase(loads_.begin());
    done(asset);
  }

  // Frames of 0.25 s (exact in binary) until the callback ran or `max` frames; returns the frames run.
  int RunUntilDone(int max) {
    int n = 0;
    // Stops at once if a completion was already counted, so completions_ must be 0 for the result
    // to mean anything. A return value equal to max can also mean that the clip never ended.
    while (n < max && completions_ == 0) {
      engine::FrameDriver::RunFrame(0.25f);
      ++n;
    }
    return n;
  }

  int Completions() const { return completions_; }
  // The returned callback refers to this fixture and must not run after it.
  std::function<void()> Counter() {
    return [this] { ++completions_; };
  }

  std::vector<Load> loads_;
  engine::AudioSource* audio_ = nullptr;
  int completions_ = 0;
};

TEST_F(ClipPlayerTest, PlaysTheClipInTheLoaderAndEndsAtItsLastWholeSecond) {
  MakeScene();
  auto loader = std::make_shared<UiLoader>();
  ViderPlayManager::SetVideoInfo(loader, Counter());
  // SetVideoInfo only asks for the clip; playing has to wait until the load is completed below.
  ASSERT_EQ(loads_.size(), 1u);
  EXPECT_EQ(loads_[0].location, "Varlo/video.mp4");
  EXPECT_EQ(loads_[0].type, "VideoClip");

  Complete("VideoClip", mp4::VideoFile(378, 12600));  // 12.6 s at 30 frames a second
  engine::VideoPlayer* player = ViderPlayManager::m_videoPlayer();
  ASSERT_NE(player, nullptr);
  // The player sits on the stage object, not on the manager's own object, so destroying the stage
  // takes the player away while the manager lives on.
  EXPECT_EQ(&player->gameObject(), game_services::UiStage::Find());
  EXPECT_FALSE(player->playOnAwake);
  EXPECT_FALSE(player->isLooping);
  EXPECT_TRUE(player->waitForFirstFrame);
  EXPECT_EQ(player->audioOutputMode, engine::VideoAudioOutputMode::AudioSource);
  EXPECT_EQ(player->GetTargetAudioSource(0), audio_);
  // 12.6 has no exact binary form. Comparing the bits pins the length to the single-precision
  // quotient of frames and rate, with no tolerance.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ViderPlayManager::maxValue()),
            std::bit_cast<std::uint32_t>(378.0f / 30.0f));

  // Frame 1 prepares and starts; from frame 2 the time advances 0.25 s a frame.
  engine::FrameDriver::RunFrames(10, 0.25f);
  EXPECT_TRUE(player->isPlaying());
  // Frames 2 to 9 advance the time 8 times, 8 * 0.25 = 2 s, and 2 * 30 gives frame 60. The step of
  // frame 10 itself comes after the manager has looked.
  EXPECT_EQ(loader->texture, "video#60");  // the manager runs first: it sees 2 s, frame 60
  // The manager sees 12.0 s at the start of frame 50: it ends there, not at 12.6 s.
  EXPECT_EQ(10 + RunUntilDone(100), 50);
  // By frame 50 the time has advanced 48 times, 48 * 0.25 = 12 s, the whole seconds of 12.6.
  EXPECT_EQ(Completions(), 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(Lines(engine::LogType::Log), (std::vector<std::string>{"播放完成！"}));
  engine::FrameDriver::RunFrames(5, 0.25f);
  // The end is reported once; further frames must not repeat it.
  EXPECT_EQ(Completions(), 1);
}

TEST_F(ClipPlayerTest, ClipsThatNeverReachTheirWholeSecondWhilePlayingDoNotComplete) {
  struct Case {
    const char* label;
    std::string file;
  };
  // A length of exactly 10 s has its last whole second at its very end. At the start of frame 41
  // the manager sees 9.75 s; the player then reaches 10 s and stops within that frame, so the
  // manager never meets 10 s while it plays. With rate 0 the length is infinite, and no time
  // reaches it.
  const std::vector<Case> cases = {
      {"10 s: the player stops itself first", mp4::VideoFile(300, 10000)},
      {"frame rate 0: endless", mp4::VideoFile(300, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each round needs a new scene and cleared statics. The reset also puts back the default
    // loader, so the queueing one is installed again.
    engine::FrameDriver::ResetForTests();
    ViderPlayManager::ResetForTests();
    ViderPlayManager::SetAssetLoader([this](const std::string& l, const std::string& t,
                                            std::function<void(std::shared_ptr<const LoadedAsset>)> d) {
      loads_.push_back({l, t, std::move(d)});
    });
    completions_ = 0;
    lines_.clear();
    MakeScene();
    ViderPlayManager::SetVideoInfo(std::make_shared<UiLoader>(), Counter());
    Complete("VideoClip", c.file);
    RunUntilDone(80);  // 20 s of frames
    EXPECT_EQ(Completions(), 0);
    // The end step writes a log line, so an empty list confirms that it did not run.
    EXPECT_TRUE(Lines(engine::LogType::Log).empty());
  }
  // Reads the value left by the last case, so the endless clip must stay last in the list.
  EXPECT_TRUE(std::isinf(ViderPlayManager::maxValue()));
}

TEST_F(ClipPlayerTest, AnAssetThatIsNotAPlayableClipLeavesThePlayerWithoutAClip) {
  MakeScene(false);
  // Each pair breaks one condition only: first the wrong asset type with good movie bytes, then
  // the right type with bytes that are no movie.
  for (const auto& [type, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"TextAsset", mp4::VideoFile(30, 1000)}, {"VideoClip", "not a movie"}}) {
    SCOPED_TRACE(type);
    ViderPlayManager::SetVideoInfo(std::make_shared<UiLoader>(), Counter());
    Complete(type, bytes);
    RunUntilDone(20);
    engine::VideoPlayer* player = ViderPlayManager::m_videoPlayer();
    // The player is created even though no usable clip arrives; it merely stays without one.
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->clip.has_value());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->GetTargetAudioSource(0), nullptr);  // no "GameLoader": no sound target
    EXPECT_EQ(Completions(), 0);
  }
  // Checked after both rounds: the wrong type gives one warning, the unreadable bytes one error.
  // In "not a movie" the first four characters are taken as a size and the next four, "a mo", as
  // the box type.
  EXPECT_EQ(Lines(engine::LogType::Warning),
            (std::vector<std::string>{"ViderPlayManager: Varlo/video.mp4 did not load as a video clip"}));
  EXPECT_EQ(Lines(engine::LogType::Error),
            (std::vector<std::string>{
                "ViderPlayManager: Assets/AssetsBundle/Varlo/video.mp4 is not a playable clip: "
                "the box 'a mo' does not fit in its parent"}));
}

TEST_F(ClipPlayerTest, ASecondCallReplacesLoaderAndCallbackAndLoadsAgain) {
  MakeScene();
  auto first = std::make_shared<UiLoader>();
  auto second = std::make_shared<UiLoader>();
  int firstCalls = 0;
  // The first load is completed, but no frame runs before the second call, so the first loader
  // never receives a picture.
  ViderPlayManager::SetVideoInfo(first, [&] { ++firstCalls; });
  Complete("VideoClip", mp4::VideoFile(60, 2500));  // 2.5 s
  ViderPlayManager::SetVideoInfo(second, Counter());
  EXPECT_EQ(ViderPlayManager::m_loaderVideoTexture(), second);
  Complete("VideoClip", mp4::VideoFile(60, 2500));
  EXPECT_EQ(ViderPlayManager::m_videoPlayer()->prepareCompletedCount(), 2u);  // one more at each load
  // The second clip ends at 2 s, the last whole second of 2.5 s, well within these 40 frames.
  RunUntilDone(40);
  EXPECT_EQ(Completions(), 1);
  // Replacing the callback drops the earlier one for good; it is not called as a sign of being
  // replaced.
  EXPECT_EQ(firstCalls, 0);
  EXPECT_FALSE(first->texture.has_value());
  EXPECT_TRUE(second->texture.has_value());
}

TEST_F(ClipPlayerTest, StopAndThePerFrameStepWaitForAShownLoader) {
  MakeScene();
  auto loader = std::make_shared<UiLoader>();
  ViderPlayManager::SetVideoInfo(loader, Counter());
  Complete("VideoClip", mp4::VideoFile(300, 10000));
  // Frame 1 starts the player and the next two advance it, so a picture is already showing when
  // the loader is hidden.
  engine::FrameDriver::RunFrames(3, 0.25f);
  engine::VideoPlayer* player = ViderPlayManager::m_videoPlayer();
  ASSERT_TRUE(player->isPlaying());

  loader->visible = false;
  // The last picture before hiding, for comparison after more frames.
  const auto shown = loader->texture;
  ViderPlayManager::StopVideo();
  engine::FrameDriver::RunFrames(3, 0.25f);
  // While the loader is hidden, StopVideo does nothing and the player runs on; only the copying of
  // pictures pauses.
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(loader->texture, shown);  // hidden: no new pictures

  loader->visible = true;
  ViderPlayManager::StopVideo();
  // The same call takes effect once the loader is visible again.
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(Completions(), 0);  // stopped, not ended
}

TEST_F(ClipPlayerTest, APlayerThatLeftTheSceneIsNeverTouched) {
  MakeScene();
  auto loader = std::make_shared<UiLoader>();
  ViderPlayManager::SetVideoInfo(loader, Counter());
  // The stage goes while the load is still pending, so its callback will arrive with no player to
  // fill.
  engine::Destroy(*game_services::UiStage::Find());
  // Lets the destruction take effect; from then on the manager must report no player instead of
  // handing out a dead one.
  engine::FrameDriver::RunFrame(0.25f);
  EXPECT_EQ(ViderPlayManager::m_videoPlayer(), nullptr);
  // The late load ends in one error line, and the stop and the frames after it must pass without a
  // player as well.
  Complete("VideoClip", mp4::VideoFile(30, 1000));
  ViderPlayManager::StopVideo();
  engine::FrameDriver::RunFrames(3, 0.25f);
  EXPECT_EQ(Lines(engine::LogType::Error),
            (std::vector<std::string>{"ViderPlayManager: the video player is gone; the clip is not shown"}));
  EXPECT_EQ(Completions(), 0);
}

TEST_F(ClipPlayerTest, WithoutAnAssetLoaderTheClipIsNotLoaded) {
  // A null loader is not the same as a reset: a reset brings the default loader back, while null
  // leaves the manager with none.
  ViderPlayManager::SetAssetLoader(nullptr);
  MakeScene();
  ViderPlayManager::SetVideoInfo(std::make_shared<UiLoader>(), Counter());
  // The request is reported with its location as soon as SetVideoInfo is called; no frame has to
  // run.
  EXPECT_EQ(Lines(engine::LogType::Error),
            (std::vector<std::string>{"ViderPlayManager: no asset loader for Varlo/video.mp4"}));
}

}  // namespace

#ifdef BC_HAVE_ASSET_SYSTEM
#include <fstream>

#include "launcher/asset_system.h"
#include "platform/assets/asset_package_system.h"
#include "platform/assets/content_builder.h"
#include "platform/assets/resource_package.h"

namespace {

// The default loader goes through the asset facade: a package built from a folder holding the clip,
// shipped with the application (offline mode), routed to "AllPackage".
TEST_F(ClipPlayerTest, TheDefaultLoaderReadsTheClipThroughTheAssetFacade) {
  namespace assets = platform::assets;
  // Everything is built inside the fixture's private folder, which TearDown removes.
  const auto root = dir_ / "assets";
  std::filesystem::create_directories(root / "source/Varlo");
  // 75 frames in 2.5 s make 30 a second, and the clip ends at 2 s. The temporary stream closes
  // here, before the build below reads the folder.
  std::ofstream(root / "source/Varlo/video.mp4", std::ios::binary) << mp4::VideoFile(75, 2500);
  assets::PackageManifest manifest;
  std::string error;
  // The output path must agree with the streaming root set below: the package is looked for there
  // under "BuildinFiles" and its own name.
  ASSERT_TRUE(assets::BuildPackageFolder(
      (root / "source").string(), (root / "streaming/BuildinFiles/AllPackage").string(),
      assets::ContentBuildOptions{"AllPackage", "1.0.0", assets::EBundleEncryption::None}, manifest, error))
      << error;
  assets::AssetPackageSystem::ResetForTests();
  // The roots are set before the package is created and initialized, because the offline mode
  // reads the files shipped under them.
  assets::AssetPackageSystem::SetSandboxRoot((root / "sandbox").string());
  assets::AssetPackageSystem::SetStreamingAssetsRoot((root / "streaming").string());
  launcher::AssetSystem::ResetForTests();
  launcher::AssetSystem::Initialize();
  auto package = launcher::AssetSystem::CreatePackage("AllPackage");
  auto init = package->InitializeAsync(std::make_shared<assets::OfflinePlayModeParameters>());
  // Blocks until the operation has ended, so the status read next is final.
  init->WaitForAsyncComplete();
  ASSERT_EQ(init->Status(), assets::EOperationStatus::Succeed) << init->Error();

  ViderPlayManager::ResetForTests();  // back to the default loader
  MakeScene();
  ViderPlayManager::SetVideoInfo(std::make_shared<UiLoader>(), Counter());
  // Frames 2 to 9 advance 8 * 0.25 = 2 s, and the manager sees that at the start of frame 10.
  EXPECT_EQ(RunUntilDone(40), 10);  // loaded and prepared in the first frame, then 2 s at 0.25 s a frame
  EXPECT_EQ(Completions(), 1);
  EXPECT_TRUE(Lines(engine::LogType::Error).empty());

  // The common TearDown does not reset the asset system, so the test takes it down itself;
  // otherwise its package and its paths into the removed folder would reach later tests.
  launcher::AssetSystem::Destroy();
  launcher::AssetSystem::ResetForTests();
  assets::AssetPackageSystem::ResetForTests();
}

}  // namespace
#endif
