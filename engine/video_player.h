// A video player, headless: a model with the states of a real one, driven by the frame clock.
// A clip is set, prepared (ready at the start of the next frame's Update, which raises
// prepareCompleted), played (its time advances by Time::deltaTime each frame), and stops by itself
// at the clip's end unless it loops (raising loopPointReached). No picture is decoded: texture()
// names the current frame. Sound is routed to an AudioSource by track. Registered as "VideoPlayer".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class AudioSource;

// A video clip's description: what a loaded clip asset carries.
struct VideoClip {
  std::string name;
  std::uint64_t frameCount = 0;
  double frameRate = 0.0;  // frames per second; 0 gives an endless clip
};

enum class VideoAudioOutputMode { None, AudioSource, Direct };

class VideoPlayer : public Component {
 public:
  VideoPlayer() = default;
  VideoPlayer(const VideoPlayer& other);

  std::optional<VideoClip> clip;  // setting another clip: call Stop() first, as players require
  bool playOnAwake = true;
  bool isLooping = false;
  bool waitForFirstFrame = true;
  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;

  void SetTargetAudioSource(int track, AudioSource* source);
  AudioSource* GetTargetAudioSource(int track) const;

  void Prepare();
  // Plays at once when prepared, else prepares first and plays as soon as it is ready.
  void Play();
  void Stop();  // back to the start, not prepared
  void Pause();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }  // seconds from the clip's start
  std::uint64_t frameCount() const { return clip ? clip->frameCount : 0; }
  double frameRate() const { return clip ? clip->frameRate : 0.0; }
  std::int64_t frame() const { return frame_; }
  void SetFrame(std::int64_t frame);
  // The current picture's name ("<clip>#<frame>") once prepared, else empty.
  std::optional<std::string> texture() const;

  // Ordered callback lists; a callback added while the event is raised counts from the next raise.
  void AddPrepareCompleted(std::function<void(VideoPlayer&)> callback);
  void AddLoopPointReached(std::function<void(VideoPlayer&)> callback);
  std::size_t prepareCompletedCount() const { return prepareCompleted_.size(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  static void Raise(const std::vector<std::function<void(VideoPlayer&)>>& list, VideoPlayer& self);

  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
  double time_ = 0.0;
  std::int64_t frame_ = -1;
  std::vector<AudioSource*> targets_;
  std::vector<std::function<void(VideoPlayer&)>> prepareCompleted_;
  std::vector<std::function<void(VideoPlayer&)>> loopPointReached_;
};

}  // namespace engine
