/*
 * Passes login, account switch and logout to the SDK's account service and republishes the answers
 * as bus events carrying the user info. No state is kept here.
 */
#include "game_services/osdk_douyin_account.h"

#include "core/message_manager.h"
#include "engine/base/debug.h"
#include "game_services/osdk_events.h"
#include "game_services/user_info_payload.h"
#include "platform/sdk/game_sdk.h"

namespace Douyin::Game {

using platform::sdk::GameSdk;
using platform::sdk::IAccountService;
using platform::sdk::IUnionService;
using platform::sdk::UserInfoCallback;
using platform::sdk::UserInfoResult;

namespace {

IAccountService& Account() {
  // The union service lives as long as the SDK's registry holds it: for the whole run.
  return GameSdk::GetService<IUnionService>()->Account();
}

// The callback keeps the pointer, not a copy of the text, so eventName must outlive the SDK's
// request.
UserInfoCallback PublishAs(const char* eventName) {
  return [eventName](const UserInfoResult& result) {
    core::MessageManager::DispatchEvent(eventName, UserInfoPayload(result));
  };
}

}  // namespace

void OSDKDouYinAccount::Login() {
  // Failure has its own lambda because it also writes an error line before the event.
  Account().Login(PublishAs(OSDKEvents::kLoginSuccess), [](const UserInfoResult& result) {
    engine::Debug::LogError("55555555555");
    core::MessageManager::DispatchEvent(OSDKEvents::kLoginFail, UserInfoPayload(result));
  });
}

void OSDKDouYinAccount::SwitchLogin() {
  // The callbacks share one type and are told apart by position alone, so swapping two would still
  // compile.
  Account().SwitchLogin(PublishAs(OSDKEvents::kChangeAccountSuccess),
                        PublishAs(OSDKEvents::kChangeAccountFail), PublishAs(OSDKEvents::kSwitchLogout));
}

void OSDKDouYinAccount::Logout() {
  Account().Logout(PublishAs(OSDKEvents::kLogOutSuccess), PublishAs(OSDKEvents::kLogOutFail));
}

bool OSDKDouYinAccount::IsLogin() {
  return Account().IsLogin();
}

}  // namespace Douyin::Game
