// The player of the one packaged intro clip for the updatable game code: SetVideoInfo loads
// "Varlo/video.mp4" through the asset facade, prepares it on the video player of the user-interface
// stage (sound to the "GameLoader" object's audio source), shows each frame's picture in the given
// loader and calls the completion callback once the clip reaches its last whole second. A scene
// component whose state is static, shared by all instances and kept after them; each instance runs
// the per-frame step. It never dereferences a player or audio source that has gone: both are checked
// against the scene before use. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/video_player.h"
#include "game_services/ui_loader.h"
#include "platform/assets/asset_handles.h"

class ViderPlayManager : public engine::Component {
 public:
  static constexpr const char* kClipLocation = "Varlo/video.mp4";
  static constexpr const char* kClipType = "VideoClip";

  // How a clip is loaded: asynchronously, by location and asset type; `done` gets the loaded asset
  // (null when the load failed) on the main thread, after which the loader releases its handle.
  using AssetLoader =
      std::function<void(const std::string& location, const std::string& type,
                         std::function<void(std::shared_ptr<const platform::assets::LoadedAsset>)> done)>;
  // LoadThroughAssetSystem by default; ResetForTests restores it.
  static void SetAssetLoader(AssetLoader loader);
  // The asset facade's asynchronous load (launcher::AssetSystem::LoadAssetAsync), its handle
  // released once `done` has run.
  static void LoadThroughAssetSystem(
      const std::string& location, const std::string& type,
      std::function<void(std::shared_ptr<const platform::assets::LoadedAsset>)> done);

  static void SetVideoInfo(std::shared_ptr<game_services::UiLoader> loaderVideoTexture,
                           std::function<void()> completeBack);
  static void StopVideo();
  static void onPrepareFinished(engine::VideoPlayer& player);

  // The player and audio source while they are still in the scene, else null.
  static engine::VideoPlayer* m_videoPlayer();
  static engine::AudioSource* m_audioSource();
  static const std::shared_ptr<game_services::UiLoader>& m_loaderVideoTexture() { return s().loader; }
  static float maxValue() { return s().m_maxValue; }

  // The static state back to idle (for tests).
  static void ResetForTests();

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct State {
    // Kept as the components' addresses: compared with the scene's live components, never followed.
    const engine::Component* player = nullptr;
    const engine::Component* audio = nullptr;
    std::shared_ptr<game_services::UiLoader> loader;
    float m_maxValue = 0.0f;
    std::function<void()> completeBackInfo;
    AssetLoader assetLoader = &ViderPlayManager::LoadThroughAssetSystem;
  };
  static State& s();
  static void OnClipLoaded(std::shared_ptr<const platform::assets::LoadedAsset> asset);
  static void OnVideoEnded();
  static bool LoaderShown();
};
