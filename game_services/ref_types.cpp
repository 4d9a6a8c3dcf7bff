/*
 * Converts the shared records to and from JSON, with two ways of refusing bad input. ItemAward's
 * JSON constructor throws ItemAwardFormatError, while ReadADDatas returns false with a text that
 * names the place. Both check a member's kind before they read it, because the library's get would
 * otherwise throw its own exception or narrow a number silently. The to_json overloads are found
 * by nlohmann::json through the records' namespace.
 */
#include "game_services/ref_types.h"

#include <limits>

namespace ref_types {
namespace {

std::int32_t Int32Member(const nlohmann::json& json, const char* name) {
  const auto it = json.find(name);
  if (it == json.end())
    throw ItemAwardFormatError(std::string("ItemAward: member \"") + name + "\" is missing");
  // A number written with a fraction, such as 3.0, is stored as floating point and is refused
  // here, even though its value is whole.
  if (!it->is_number_integer()) {
    throw ItemAwardFormatError(std::string("ItemAward: member \"") + name + "\" is not an integer");
  }
  // get<int32_t>() would narrow silently: check the range on the 64-bit value first.
  const bool fits =
      it->is_number_unsigned()
          ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
          : it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  // For example 2147483648 is parsed as unsigned, exceeds 2147483647 and throws, where a plain
  // narrowing would have given -2147483648.
  if (!fits) throw ItemAwardFormatError(std::string("ItemAward: member \"") + name + "\" is outside 32 bits");
  return static_cast<std::int32_t>(it->get<std::int64_t>());
}

// An absent member counts as success and leaves `out` as it was, which is how defaults survive. A
// member that is present but null is not a string, so it is an error.
bool ReadText(const nlohmann::json& object, const char* name, std::string& out, const std::string& where,
              std::string& error) {
  const auto it = object.find(name);
  if (it == object.end()) return true;
  if (!it->is_string()) {
    error = where + "." + name + ": not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

ItemAward::ItemAward(const nlohmann::json& json) {
  // Checked first because the by-name lookups below expect an object. The members are then read in
  // the order itemId, count, time, so with several bad ones the exception names the first. Other
  // members, a "type" included, are ignored.
  if (!json.is_object()) throw ItemAwardFormatError("ItemAward: not a JSON object");
  itemId = Int32Member(json, "itemId");
  count = Int32Member(json, "count");
  time = Int32Member(json, "time");
  type = 0;
}

ItemAward::ItemAward(std::int32_t itemId, std::int32_t count, std::int32_t time, std::int32_t type)
    : itemId(itemId), count(count), time(time), type(type) {}

// The outer braces become a JSON object because every inner pair starts with a string.
// ordered_json keeps the pairs as written here, where plain nlohmann::json would sort the keys.
void to_json(nlohmann::ordered_json& j, const ADData& d) {
  j = nlohmann::ordered_json{{"appId", d.appId},
                             {"adName", d.adName},
                             {"adtype", static_cast<std::int32_t>(d.adtype)},
                             {"adIds", d.adIds}};
}

void to_json(nlohmann::ordered_json& j, const ItemAward& a) {
  j = nlohmann::ordered_json{{"itemId", a.itemId}, {"count", a.count}, {"time", a.time}, {"type", a.type}};
}

void to_json(nlohmann::ordered_json& j, const TaskInfo& t) {
  j = nlohmann::ordered_json{{"id", t.id}, {"type", t.type}, {"name", t.name}};
}

void to_json(nlohmann::ordered_json& j, const ChatRecord& c) {
  j = nlohmann::ordered_json{{"type", c.type}, {"id", c.id}, {"uid", c.uid}, {"toUid", c.toUid}};
}

void to_json(nlohmann::ordered_json& j, const Account& a) {
  j = nlohmann::ordered_json{{"uid", a.uid},
                             {"nickname", a.nickname},
                             {"avatar", a.avatar},
                             {"gender", a.gender},
                             {"userChannel", a.userChannel},
                             {"ballArm", a.ballArm},
                             {"tablecloth", a.tablecloth},
                             {"table", a.table},
                             {"tableLogo", a.tableLogo},
                             {"car", a.car},
                             {"phone", a.phone},
                             {"phoneAwardStatus", a.phoneAwardStatus},
                             {"inviteId", a.inviteId},
                             {"inviteAwardStatus", a.inviteAwardStatus},
                             {"name", a.name},
                             {"idCard", a.idCard},
                             {"ageStatus", a.ageStatus}};
}

bool ReadADDatas(const std::string& text, ADDatas& out, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Filled aside and moved to `out` only at the end, so a failure in a late slot leaves the
  // caller's settings whole.
  ADDatas result;
  const auto list = doc.find("datas");
  // An object without "datas" is valid: it succeeds and replaces `out` with an empty list.
  if (list != doc.end()) {
    if (!list->is_array()) {
      error = "datas: not an array";
      return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
      const auto& item = (*list)[i];
      const std::string where = "datas[" + std::to_string(i) + "]";
      if (!item.is_object()) {
        error = where + ": not an object";
        return false;
      }
      ADData data;
      if (!ReadText(item, "appId", data.appId, where, error) ||
          !ReadText(item, "adName", data.adName, where, error)) {
        return false;
      }
      if (const auto type = item.find("adtype"); type != item.end()) {
        // The range is tested on the 64-bit value before the cast to the enumeration. An unsigned
        // number too large for int64 reads as negative and is refused by the same test.
        if (!type->is_number_integer() || type->get<std::int64_t>() < 0 || type->get<std::int64_t>() > 2) {
          error = where + ".adtype: not 0 (Banner), 1 (Interstitial) or 2 (Video)";
          return false;
        }
        data.adtype = static_cast<ADType>(type->get<std::int64_t>());
      }
      if (const auto ids = item.find("adIds"); ids != item.end()) {
        if (!ids->is_array()) {
          error = where + ".adIds: not an array";
          return false;
        }
        for (std::size_t k = 0; k < ids->size(); ++k) {
          // A single entry that is not a string fails the whole read, with an error such as
          // "datas[0].adIds[2]: not a text".
          if (!(*ids)[k].is_string()) {
            error = where + ".adIds[" + std::to_string(k) + "]: not a text";
            return false;
          }
          data.adIds.push_back((*ids)[k].get<std::string>());
        }
      }
      result.datas.push_back(std::move(data));
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace ref_types
