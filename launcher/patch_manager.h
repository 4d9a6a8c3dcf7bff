// The patch manager: a singleton of the game framework that patches one resource package at a time
// with a state machine of nine nodes (prepare the window, initialise, version, manifest, create a
// downloader, download, download over, clear cache, done). Its listener group turns the player's
// retry messages into changes of node. Reset between packages; it owns its machine and its group.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/asset_types.h"
#include "platform/assets/resource_downloader.h"
#include "platform/framework/event_message.h"
#include "platform/framework/state_machine.h"
#include "platform/framework/uni_singleton.h"

namespace launcher {

class PatchManager : public platform::framework::ISingleton {
 public:
  platform::assets::EPlayMode PlayMode() const { return _playMode; }
  std::string PackageVersion;
  std::shared_ptr<platform::assets::ResourceDownloaderOperation> Downloader;

  void Run(platform::assets::EPlayMode playMode);
  void RemoveLastRun();

  bool isRun() const { return _isRun; }
  platform::framework::StateMachine* machine() const { return _machine.get(); }

  void OnCreate(void* createParam) override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void OnHandleEventMessage(const platform::framework::IEventMessage& message);

  platform::assets::EPlayMode _playMode = platform::assets::EPlayMode::EditorSimulateMode;
  bool _isRun = false;
  std::unique_ptr<platform::framework::EventGroup> _eventGroup;
  std::unique_ptr<platform::framework::StateMachine> _machine;
  // A machine replaced while one of its nodes was running; freed at the next update.
  std::unique_ptr<platform::framework::StateMachine> _retired;
};

}  // namespace launcher
