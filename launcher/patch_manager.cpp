#include "launcher/patch_manager.h"

#include <typeinfo>

#include "engine/base/debug.h"
#include "launcher/patch_fsm_nodes.h"
#include "launcher/patch_messages.h"

namespace launcher {

void PatchManager::OnCreate(void*) {}

void PatchManager::OnUpdate() {
  _retired.reset();
  if (_machine) _machine->Update();
}

void PatchManager::OnDestroy() {
  RemoveLastRun();
}

void PatchManager::Run(platform::assets::EPlayMode playMode) {
  if (_isRun) {
    engine::Debug::LogWarning("补丁更新已经正在进行中!");
    return;
  }
  _playMode = playMode;
  _isRun = true;
  if (!_eventGroup) _eventGroup = std::make_unique<platform::framework::EventGroup>();
  auto handler = [this](const platform::framework::IEventMessage& m) { OnHandleEventMessage(m); };
  _eventGroup->AddListener<UserEventDefine::UserTryInitialize>(handler);
  _eventGroup->AddListener<UserEventDefine::UserBeginDownloadWebFiles>(handler);
  _eventGroup->AddListener<UserEventDefine::UserTryUpdatePackageVersion>(handler);
  _eventGroup->AddListener<UserEventDefine::UserTryUpdatePatchManifest>(handler);
  _eventGroup->AddListener<UserEventDefine::UserTryDownloadWebFiles>(handler);
  engine::Debug::Log("开启补丁更新流程...");
  // Run may be called from a node of the previous machine (the done node starts the next
  // package): keep that machine alive until the next frame.
  if (_machine) _retired = std::move(_machine);
  _machine = std::make_unique<platform::framework::StateMachine>(this);
  _machine->AddNode<FsmPatchPrepare>();
  _machine->AddNode<FsmInitialize>();
  _machine->AddNode<FsmUpdateVersion>();
  _machine->AddNode<FsmUpdateManifest>();
  _machine->AddNode<FsmCreateDownloader>();
  _machine->AddNode<FsmDownloadFiles>();
  _machine->AddNode<FsmDownloadOver>();
  _machine->AddNode<FsmClearCache>();
  _machine->AddNode<FsmPatchDone>();
  _machine->Run<FsmPatchPrepare>();
}

void PatchManager::RemoveLastRun() {
  if (_eventGroup) {
    _eventGroup->RemoveAllListener();
    _eventGroup.reset();
  }
  _isRun = false;
  if (_machine) _machine->ClearNodes();
}

void PatchManager::OnHandleEventMessage(const platform::framework::IEventMessage& message) {
  if (dynamic_cast<const UserEventDefine::UserTryInitialize*>(&message) != nullptr) {
    _machine->ChangeState<FsmInitialize>();
  } else if (dynamic_cast<const UserEventDefine::UserBeginDownloadWebFiles*>(&message) != nullptr) {
    _machine->ChangeState<FsmDownloadFiles>();
  } else if (dynamic_cast<const UserEventDefine::UserTryUpdatePackageVersion*>(&message) != nullptr) {
    _machine->ChangeState<FsmUpdateVersion>();
  } else if (dynamic_cast<const UserEventDefine::UserTryUpdatePatchManifest*>(&message) != nullptr) {
    _machine->ChangeState<FsmUpdateManifest>();
  } else if (dynamic_cast<const UserEventDefine::UserTryDownloadWebFiles*>(&message) != nullptr) {
    _machine->ChangeState<FsmCreateDownloader>();
  } else {
    throw NotImplementedError(platform::framework::ShortName(typeid(message)));
  }
}

}  // namespace launcher
