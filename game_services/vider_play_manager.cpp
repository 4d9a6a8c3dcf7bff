/*
 * Plays one clip through static state that outlives any single component. Awake finds or makes the
 * video player, SetVideoInfo stores the loader and callback and starts the load, and OnClipLoaded
 * sets up the player and starts it at once or when preparation completes. Update then copies the
 * current picture to the loader until the clip's last whole second, where it stops the player and
 * calls back. Awake has to run before a load completes, since OnClipLoaded gives up without a
 * player.
 */
#include "game_services/vider_play_manager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/debug.h"
#include "engine/game_object.h"
#include "game_services/mp4_clip_reader.h"

namespace {

// The live component at `address`, or null when the scene no longer has it.
template <class T>
T* Live(const engine::Component* address) {
  // Only addresses are compared, so a stale one is never followed. The dynamic_cast also gives
  // null if a component of another type now lives at the same address.
  if (address == nullptr) return nullptr;
  engine::Component* found =
      engine::FindFirstComponent([address](engine::Component& c) { return &c == address; }, true);
  return found == nullptr ? nullptr : dynamic_cast<T*>(found);
}

// Whether the whole-second parts (truncated toward zero) agree. A length that is not finite (a
// clip of frame rate 0) or beyond 32-bit seconds has no whole-second part and never matches.
bool SameWholeSecond(float lengthSeconds, double timeSeconds) {
  constexpr double kMin = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  const double length = static_cast<double>(lengthSeconds);
  if (!std::isfinite(length) || !std::isfinite(timeSeconds)) return false;
  if (length < kMin || length > kMax || timeSeconds < kMin || timeSeconds > kMax) return false;
  // With a length of 12.4 s, a time of 11.98 gives 11 against 12 and does not match, while 12.0
  // matches. The end is therefore noticed up to a second before the exact length.
  return static_cast<std::int32_t>(length) == static_cast<std::int32_t>(timeSeconds);
}

// frame count ÷ frame rate in single precision, as the clip length is kept.
float ClipLength(const engine::VideoPlayer& player) {
  // 300 frames at a rate of 25 give 12 s. A rate of 0 gives infinity or, with no frames, NaN;
  // SameWholeSecond rejects both.
  return static_cast<float>(player.frameCount()) / static_cast<float>(player.frameRate());
}

}  // namespace

ViderPlayManager::State& ViderPlayManager::s() {
  // Allocated once and never deleted, so no destructor runs at program exit while other code might
  // still use the state.
  static State* state = new State;
  return *state;
}

void ViderPlayManager::SetAssetLoader(AssetLoader loader) {
  s().assetLoader = std::move(loader);
}

engine::VideoPlayer* ViderPlayManager::m_videoPlayer() {
  engine::VideoPlayer* player = Live<engine::VideoPlayer>(s().player);
  // The stale address is forgotten, so a component created there later is not mistaken for the old
  // player.
  if (player == nullptr) s().player = nullptr;
  return player;
}

engine::AudioSource* ViderPlayManager::m_audioSource() {
  engine::AudioSource* audio = Live<engine::AudioSource>(s().audio);
  if (audio == nullptr) s().audio = nullptr;
  return audio;
}

void ViderPlayManager::Awake() {
  engine::GameObject& stage = game_services::UiStage::gameObject();
  engine::VideoPlayer* player = stage.GetComponent<engine::VideoPlayer>();
  // An existing player on the stage is reused, so several instances waking up share one.
  if (player == nullptr) player = &stage.AddComponent<engine::VideoPlayer>();
  s().player = player;
  engine::GameObject* gameLoader = engine::GameObject::Find("GameLoader");
  engine::AudioSource* audio = gameLoader ? gameLoader->GetComponent<engine::AudioSource>() : nullptr;
  s().audio = audio;
}

void ViderPlayManager::SetVideoInfo(std::shared_ptr<game_services::UiLoader> loaderVideoTexture,
                                    std::function<void()> completeBack) {
  State& st = s();
  // Loader and callback are stored before the load starts, because the load may call back at once.
  // A later call replaces both, even for a load still under way.
  st.loader = std::move(loaderVideoTexture);
  st.completeBackInfo = std::move(completeBack);
  const AssetLoader load = st.assetLoader;  // a copy: the callback may set another loader
  if (!load) {
    engine::Debug::LogError(std::string("ViderPlayManager: no asset loader for ") + kClipLocation);
    return;
  }
  load(kClipLocation, kClipType, &ViderPlayManager::OnClipLoaded);
}

void ViderPlayManager::OnClipLoaded(std::shared_ptr<const platform::assets::LoadedAsset> asset) {
  engine::VideoPlayer* player = m_videoPlayer();
  if (player == nullptr) {
    engine::Debug::LogError("ViderPlayManager: the video player is gone; the clip is not shown");
    return;
  }
  std::optional<engine::VideoClip> clip;
  if (asset && asset->type == kClipType) {
    std::string error;
    clip = game_services::ReadMp4Clip(asset->name, asset->bytes, error);
    if (!clip)
      engine::Debug::LogError("ViderPlayManager: " + asset->location + " is not a playable clip: " + error);
  } else {
    engine::Debug::LogWarning(std::string("ViderPlayManager: ") + kClipLocation +
                              " did not load as a video clip");
  }
  // After a failed load this assigns an empty clip, so an earlier clip does not stay on the
  // player.
  player->clip = std::move(clip);
  player->playOnAwake = false;
  player->isLooping = false;
  player->waitForFirstFrame = true;
  player->audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
  player->SetTargetAudioSource(0, m_audioSource());
  player->Prepare();
  s().m_maxValue = ClipLength(*player);
  // Preparation may already be complete when Prepare returns; otherwise the handler starts
  // playback later.
  if (player->isPrepared()) {
    player->Play();
  } else {
    player->AddPrepareCompleted(&ViderPlayManager::onPrepareFinished);
  }
}

bool ViderPlayManager::LoaderShown() {
  const auto& loader = s().loader;
  return loader && !loader->isDisposed() && loader->visible;
}

void ViderPlayManager::Update() {
  // While the loader is missing, disposed or hidden, nothing is copied and the end is not
  // detected, so the callback waits too.
  if (!LoaderShown()) return;
  engine::VideoPlayer* player = m_videoPlayer();
  if (player == nullptr || !player->isPlaying()) return;
  State& st = s();
  st.m_maxValue = ClipLength(*player);
  if (SameWholeSecond(st.m_maxValue, player->time())) {
    // The frame count is unsigned but SetFrame takes a signed number, so the count is capped at
    // the largest int64 before the cast.
    const std::uint64_t count = player->frameCount();
    constexpr auto kMaxFrame = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    player->SetFrame(static_cast<std::int64_t>(count < kMaxFrame ? count : kMaxFrame));
    // Stopped before the callback runs, so a clip started by the callback is not stopped by this
    // step.
    player->Stop();
    engine::Debug::Log("播放完成！");
    const std::function<void()> done = st.completeBackInfo;  // a copy: it may start another clip
    if (done) done();
  } else if (player->isPrepared()) {
    st.loader->texture = player->texture();
  }
}

void ViderPlayManager::StopVideo() {
  // With no visible loader the player is left as it is. Stopping this way does not call the
  // completion callback.
  if (!LoaderShown()) return;
  if (engine::VideoPlayer* player = m_videoPlayer()) player->Stop();
}

void ViderPlayManager::onPrepareFinished(engine::VideoPlayer& player) {
  player.Play();
}

void ViderPlayManager::OnVideoEnded() {
  const std::function<void()> done = s().completeBackInfo;
  if (done) done();
}

void ViderPlayManager::ResetForTests() {
  s() = State{};
}
