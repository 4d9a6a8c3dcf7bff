// The text form in which the account events carry the SDK's user-info result: one JSON object
// without indentation, keys in the order "Code", "Message", "UserInfo" ("AccessToken",
// "ExtraData" ("NickName", "AvatarUrl")), absent parts as null.
#pragma once

#include <string>

#include "platform/sdk/sdk_records.h"

namespace Douyin::Game {

// Bytes that are not UTF-8 in the SDK's texts are replaced (U+FFFD) rather than refused.
std::string UserInfoPayload(const platform::sdk::UserInfoResult& result);

}  // namespace Douyin::Game
