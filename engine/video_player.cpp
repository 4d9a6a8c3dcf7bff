#include "engine/video_player.h"

#include <cmath>
#include <unordered_set>

#include "engine/audio_source.h"
#include "engine/field_reader.h"
#include "engine/time.h"

namespace engine {

namespace {
// Audio sources that exist now; only the main thread makes and frees components.
std::unordered_set<const AudioSource*>& LiveAudioSources() {
  static auto* live = new std::unordered_set<const AudioSource*>;
  return *live;
}
}  // namespace

AudioSource::AudioSource() {
  LiveAudioSources().insert(this);
}
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), volume(other.volume), isPlaying(other.isPlaying) {
  LiveAudioSources().insert(this);
}
AudioSource::~AudioSource() {
  LiveAudioSources().erase(this);
}

bool AudioSource::IsAlive(const AudioSource* source) {
  return source != nullptr && LiveAudioSources().count(source) != 0 && !source->destroyed();
}

void AudioSource::ReadFields(FieldReader& reader) {
  reader.Field("clip", clip);
  reader.Field("volume", volume);
}

VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      clip(other.clip),
      playOnAwake(other.playOnAwake),
      isLooping(other.isLooping),
      waitForFirstFrame(other.waitForFirstFrame),
      audioOutputMode(other.audioOutputMode) {}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
  if (track < 0) return;
  if (targets_.size() <= static_cast<std::size_t>(track))
    targets_.resize(static_cast<std::size_t>(track) + 1);
  targets_[static_cast<std::size_t>(track)] = source;
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= targets_.size()) return nullptr;
  AudioSource* source = targets_[static_cast<std::size_t>(track)];
  return AudioSource::IsAlive(source) ? source : nullptr;
}

void VideoPlayer::Prepare() {
  if (!clip || prepared_) return;
  preparing_ = true;
}

void VideoPlayer::Play() {
  if (!clip) return;
  if (prepared_) {
    playing_ = true;
  } else {
    playWhenPrepared_ = true;
    preparing_ = true;
  }
}

void VideoPlayer::Pause() {
  playing_ = false;
}

void VideoPlayer::Stop() {
  playing_ = false;
  playWhenPrepared_ = false;
  preparing_ = false;
  prepared_ = false;
  time_ = 0.0;
  frame_ = -1;
  if (AudioSource* a = GetTargetAudioSource(0)) a->isPlaying = false;
}

void VideoPlayer::SetFrame(std::int64_t frame) {
  frame_ = frame;
  double rate = frameRate();
  time_ = rate > 0.0 ? static_cast<double>(frame) / rate : 0.0;
}

std::optional<std::string> VideoPlayer::texture() const {
  if (!prepared_ || !clip) return std::nullopt;
  return clip->name + "#" + std::to_string(frame_ < 0 ? 0 : frame_);
}

void VideoPlayer::AddPrepareCompleted(std::function<void(VideoPlayer&)> callback) {
  if (callback) prepareCompleted_.push_back(std::move(callback));
}

void VideoPlayer::AddLoopPointReached(std::function<void(VideoPlayer&)> callback) {
  if (callback) loopPointReached_.push_back(std::move(callback));
}

void VideoPlayer::Raise(const std::vector<std::function<void(VideoPlayer&)>>& list, VideoPlayer& self) {
  auto snapshot = list;
  for (auto& f : snapshot) f(self);
}

void VideoPlayer::Awake() {
  if (playOnAwake && clip) Play();
}

void VideoPlayer::Update() {
  if (preparing_ && clip) {
    preparing_ = false;
    prepared_ = true;
    frame_ = 0;
    Raise(prepareCompleted_, *this);
    if (playWhenPrepared_) {
      playWhenPrepared_ = false;
      playing_ = true;
    }
    return;  // the first frame shows; time starts with the next
  }
  if (!playing_ || !clip) return;
  if (audioOutputMode == VideoAudioOutputMode::AudioSource) {
    if (AudioSource* a = GetTargetAudioSource(0)) a->isPlaying = true;
  }
  time_ += Time::deltaTime();
  double rate = clip->frameRate;
  double length = rate > 0.0 ? static_cast<double>(clip->frameCount) / rate : INFINITY;
  if (time_ >= length) {
    if (isLooping) {
      time_ = 0.0;
      frame_ = 0;
    } else {
      time_ = length;
      frame_ = static_cast<std::int64_t>(clip->frameCount);
      playing_ = false;
      if (AudioSource* a = GetTargetAudioSource(0)) a->isPlaying = false;
    }
    Raise(loopPointReached_, *this);
    return;
  }
  frame_ = static_cast<std::int64_t>(std::floor(time_ * rate));
}

}  // namespace engine
