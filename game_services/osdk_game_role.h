// The report of the player's game role to the platform, for the updatable game code. The outcome
// goes to RoleBindSuccess / RoleBindFailed, which keep nothing and publish nothing. A scene
// component without state.
#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "platform/sdk/sdk_records.h"

namespace Douyin::Game {

class OSDKGameRole : public engine::Component {
 public:
  // Passes `role` through to the SDK as given.
  void ReportGameRole(const std::string& gameUserId, const platform::sdk::RoleInfo& role);

 private:
  static void RoleBindSuccess();
  static void RoleBindFailed(const std::optional<platform::sdk::ErrorInfo>& error);
};

}  // namespace Douyin::Game
