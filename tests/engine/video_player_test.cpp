// The video player model: prepared one frame after the request, playing on the frame clock,
// stopping by itself at the clip's end (or looping), sound routed to an audio source.
#include "engine/video_player.h"

#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine_fixture.h"

namespace {

using engine::FrameDriver;
using engine::VideoPlayer;

class VideoPlayerTest : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Time::SetFixedDeltaTime(10.0f);
  }
};

TEST_F(VideoPlayerTest, PreparesPlaysAndEndsAtTheClipLength) {
  auto& stage = engine::GameObject::Create("Stage");
  auto& audio = engine::GameObject::Create("GameLoader").AddComponent<engine::AudioSource>();
  auto& v = stage.AddComponent<VideoPlayer>();
  v.playOnAwake = false;
  v.clip = engine::VideoClip{"video", 10, 4.0};  // 2.5 s
  v.audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
  v.SetTargetAudioSource(0, &audio);
  int prepared = 0;
  int ended = 0;
  v.AddPrepareCompleted([&](VideoPlayer& p) {
    ++prepared;
    p.Play();
  });
  v.AddLoopPointReached([&](VideoPlayer&) { ++ended; });
  v.Prepare();
  EXPECT_FALSE(v.isPrepared());
  EXPECT_FALSE(v.texture().has_value());

  FrameDriver::RunFrame(0.25f);  // prepared in this frame's Update; the first picture shows
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(v.isPrepared());
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(v.time(), 0.0);
  EXPECT_EQ(v.texture(), std::optional<std::string>("video#0"));

  FrameDriver::RunFrame(0.25f);
  EXPECT_EQ(v.time(), 0.25);
  EXPECT_EQ(v.frame(), 1);
  EXPECT_TRUE(audio.isPlaying);
  FrameDriver::RunFrames(8, 0.25f);
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(v.frame(), 9);
  FrameDriver::RunFrame(0.25f);  // 2.5 s: the end
  EXPECT_FALSE(v.isPlaying());
  EXPECT_EQ(v.frame(), 10);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(audio.isPlaying);
  FrameDriver::RunFrames(2, 0.25f);
  EXPECT_EQ(ended, 1);
}

TEST_F(VideoPlayerTest, LoopingAndEndlessClips) {
  auto& v = engine::GameObject::Create("Stage").AddComponent<VideoPlayer>();
  v.clip = engine::VideoClip{"loop", 2, 4.0};  // 0.5 s
  v.isLooping = true;
  int ends = 0;
  v.AddLoopPointReached([&](VideoPlayer&) { ++ends; });
  v.Play();  // not prepared yet: prepares first, then plays
  FrameDriver::RunFrames(5, 0.25f);
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(ends, 2);

  v.Stop();
  v.clip = engine::VideoClip{"endless", 100, 0.0};  // frame rate 0: no length, never ends
  v.isLooping = false;
  v.Play();
  FrameDriver::RunFrames(20, 0.25f);
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(ends, 2);
}

}  // namespace

// The player keeps its sound target by pointer; once the target's object is destroyed and freed,
// stopping or ending the clip must not write through it.
TEST_F(VideoPlayerTest, ATargetAudioSourceThatLeftTheSceneIsNotTouched) {
  auto& stage = engine::GameObject::Create("Stage");
  auto& loader = engine::GameObject::Create("GameLoader");
  auto& audio = loader.AddComponent<engine::AudioSource>();
  auto& v = stage.AddComponent<VideoPlayer>();
  v.playOnAwake = false;
  v.clip = engine::VideoClip{"video", 10, 4.0};
  v.audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
  v.SetTargetAudioSource(0, &audio);
  v.AddPrepareCompleted([](VideoPlayer& p) { p.Play(); });
  v.Prepare();
  FrameDriver::RunFrames(2, 0.25f);
  ASSERT_TRUE(audio.isPlaying);

  engine::Destroy(loader);
  EXPECT_EQ(v.GetTargetAudioSource(0), nullptr);  // destroyed: no longer a target
  FrameDriver::RunFrame(0.25f);                   // freed at the end of this frame
  v.Stop();
  FrameDriver::RunFrames(12, 0.25f);  // past the clip's end
  EXPECT_FALSE(v.isPlaying());
  EXPECT_EQ(v.GetTargetAudioSource(0), nullptr);
}
