#include "game_services/user_info_payload.h"

#include <nlohmann/json.hpp>

namespace Douyin::Game {
namespace {
using Json = nlohmann::ordered_json;

Json TextOrNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}
}  // namespace

std::string UserInfoPayload(const platform::sdk::UserInfoResult& result) {
  Json doc = Json::object();
  doc["Code"] = result.code;
  doc["Message"] = TextOrNull(result.message);
  if (result.userInfo) {
    Json info = Json::object();
    info["AccessToken"] = TextOrNull(result.userInfo->accessToken);
    if (result.userInfo->extraData) {
      Json extra = Json::object();
      extra["NickName"] = TextOrNull(result.userInfo->extraData->nickName);
      extra["AvatarUrl"] = TextOrNull(result.userInfo->extraData->avatarUrl);
      info["ExtraData"] = std::move(extra);
    } else {
      info["ExtraData"] = nullptr;
    }
    doc["UserInfo"] = std::move(info);
  } else {
    doc["UserInfo"] = nullptr;
  }
  // A nickname from the platform is outside input: bad UTF-8 must not throw out of an SDK callback.
  return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Douyin::Game
