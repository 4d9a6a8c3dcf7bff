#include "game_services/osdk_game_role.h"

#include "platform/sdk/game_sdk.h"

namespace Douyin::Game {

void OSDKGameRole::ReportGameRole(const std::string& gameUserId, const platform::sdk::RoleInfo& role) {
  platform::sdk::GameSdk::GetService<platform::sdk::IGameRoleService>()->ReportGameRole(
      gameUserId, role, &OSDKGameRole::RoleBindSuccess, &OSDKGameRole::RoleBindFailed);
}

// The role binding needs nothing from the game afterwards.
void OSDKGameRole::RoleBindSuccess() {}

void OSDKGameRole::RoleBindFailed(const std::optional<platform::sdk::ErrorInfo>& /*error*/) {}

}  // namespace Douyin::Game
