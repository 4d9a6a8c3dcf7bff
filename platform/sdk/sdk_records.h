// The records that pass between the game and the short-video platform's game SDK: start and role
// report failures, the authorisation's answer, stored authorisation and its error, the account
// services' user info, and the game role. Plain values; absent parts are std::optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::sdk {

// Why a start or a role report failed; the message may be absent.
struct ErrorInfo {
  std::int32_t code = 0;
  std::optional<std::string> message;
};

// A stored authorisation, as the SDK asks for it: the platform's access token and user id.
struct AuthInfo {
  std::string token;
  std::string openId;
};

// Why a fresh authorisation could not be given.
struct AuthError {
  std::int32_t code = 0;
  std::string message;
};

// The error numbers of an authorisation answer.
enum class AuthErrNo : std::int32_t { Success = 0, Cancelled = 1, TooFrequent = 7, Other = 8 };

// The answer to an authorisation request: on success the one-time authorisation code to exchange
// for a token, and the permissions granted.
struct AuthorizeResponse {
  std::int32_t errNo = 0;
  std::string errMsg;
  std::string authCode;
  std::string grantPermissions;
};

struct UserExtraData {
  std::optional<std::string> nickName;
  std::optional<std::string> avatarUrl;
};

struct UserInfo {
  std::optional<std::string> accessToken;
  std::optional<UserExtraData> extraData;
};

// What every callback of the platform-account service receives.
struct UserInfoResult {
  std::int32_t code = 0;
  std::optional<std::string> message;
  std::optional<UserInfo> userInfo;
};

// A game role as the game reports it; passed through unchanged.
struct RoleInfo {
  std::string roleId;
  std::string roleName;
  std::string roleLevel;
  std::string serverId;
  std::string serverName;
  std::vector<std::pair<std::string, std::string>> extra;
};

}  // namespace platform::sdk
