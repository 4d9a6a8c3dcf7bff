// Platform sign-in for the updatable game code: login, switch of account and logout through the
// SDK's union service, each outcome published on the event bus with the user-info payload
// ("DYOnLoginSuccess", "DyLoginFail", "DYChangeDyAccountSuccess", "DYChangeDyAccountFail",
// "DYOnSwitchLogout", "LogOutSuccess", "LogOutFail"). A scene component that keeps no account state.
#pragma once

#include "engine/component.h"

namespace Douyin::Game {

class OSDKDouYinAccount : public engine::Component {
 public:
  // For the updatable game code; nothing here sets it.
  inline static OSDKDouYinAccount* Instance = nullptr;

  void Login();
  void SwitchLogin();
  void Logout();
  bool IsLogin();
};

}  // namespace Douyin::Game
