/*
 * Each call fetches the SDK's common service anew, so no service pointer is kept here. A start
 * runs Prepare and then Init, whose two handlers write the static result fields before they
 * publish, so a subscriber already sees the new state. Those handlers touch only statics and stay
 * valid if the component goes first; the identifier request does need the component and reaches it
 * through a weak link.
 */
#include "game_services/osdk_init.h"

#include "core/message_manager.h"
#include "game_services/osdk_events.h"
#include "platform/sdk/game_sdk.h"

namespace Douyin::Game {

using platform::sdk::GameSdk;
using platform::sdk::ICommonService;

// The shared cell holds this component's address; it expires with the component, after which
// lock() in a late callback gives null.
OSDKInit::OSDKInit() : self_(std::make_shared<OSDKInit*>(this)) {}

OSDKInit::~OSDKInit() = default;

void OSDKInit::InitSDK(bool /*iOSRequireIDFA*/) {
  GameSdk::GetService<ICommonService>()->Prepare();
  InitSuccessed = false;
  StartSdk();
}

void OSDKInit::StartSdk() {
  GameSdk::GetService<ICommonService>()->Init(
      [] {
        InitSuccessed = true;
        core::MessageManager::DispatchEvent(OSDKEvents::kInitSuccess);
      },
      [](const std::optional<platform::sdk::ErrorInfo>& error) {
        InitSuccessed = false;
        // The error record or its message may be absent; either way the event carries an empty
        // text.
        initFailInfo = error && error->message ? *error->message : std::string();
        core::MessageManager::DispatchEvent(OSDKEvents::kInitFail, initFailInfo);
      });
}

void OSDKInit::iOS_RequireIDFA() {
  std::weak_ptr<OSDKInit*> self = self_;
  GameSdk::GetService<ICommonService>()->RequestIDFA([self](bool, const std::string&) {
    // The identifier itself is not needed here; a start waiting for it (the flag) runs now.
    auto alive = self.lock();
    if (!alive) return;
    OSDKInit& init = **alive;
    if (init._initOnIDFAResult) {
      init._initOnIDFAResult = false;
      init.StartSdk();
    }
  });
}

bool OSDKInit::IsInited() {
  return GameSdk::GetService<ICommonService>()->IsInited();
}

std::string OSDKInit::GetOpenExtraInfo() {
  return GameSdk::GetService<ICommonService>()->GetOpenExtraInfo();
}

std::string OSDKInit::GetApkAttributionEx() {
  return GameSdk::GetService<ICommonService>()->GetApkAttributionEx();
}

std::string OSDKInit::GetHumeChannel() {
  return GameSdk::GetService<ICommonService>()->GetHumeChannel();
}

std::string OSDKInit::GetHumeSdkVersion() {
  return GameSdk::GetService<ICommonService>()->GetHumeSdkVersion();
}

bool OSDKInit::IsRunningCloud() {
  return GameSdk::GetService<ICommonService>()->IsCloudRuntime();
}

void OSDKInit::ResetForTests() {
  Instance = nullptr;
  InitSuccessed = false;
  initFailInfo.clear();
}

}  // namespace Douyin::Game
