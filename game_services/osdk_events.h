// The names of the events that the platform account link publishes on the event bus; the updatable
// game code subscribes them. Texts are exact (case included).
#pragma once

namespace Douyin::Game::OSDKEvents {

inline constexpr const char* kInitSuccess = "DyInitSuccess";            // no payload
inline constexpr const char* kInitFail = "DyInitFail";                  // text: the failure's message
inline constexpr const char* kRequestOAuth = "DyRequestOAuth";          // text: the authorisation code
inline constexpr const char* kRequestOAuthFail = "DyRequestOAuthFail";  // int32: the error number
inline constexpr const char* kAuthorizeSuccess = "DyAuthorizeSuccess";  // no payload
// The account events carry the user-info payload (user_info_payload.h) as text.
inline constexpr const char* kLoginSuccess = "DYOnLoginSuccess";
inline constexpr const char* kLoginFail = "DyLoginFail";
inline constexpr const char* kChangeAccountSuccess = "DYChangeDyAccountSuccess";
inline constexpr const char* kChangeAccountFail = "DYChangeDyAccountFail";
inline constexpr const char* kSwitchLogout = "DYOnSwitchLogout";
inline constexpr const char* kLogOutSuccess = "LogOutSuccess";
inline constexpr const char* kLogOutFail = "LogOutFail";

}  // namespace Douyin::Game::OSDKEvents
