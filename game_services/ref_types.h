// The records that the updatable game code exchanges with the system's code over the event bus, and
// the ad slot settings it keeps in a data asset, declared here so that both sides share one layout.
// Value records are copied; the classes (TaskInfo, ChatRecord, TalentInfo, TestTable, Account,
// BilliardPlayer) are shared by reference (std::shared_ptr) when they travel. The system fills none
// of them except through ItemAward's two constructors. RefTypes is only their enclosing scope.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace ref_types {

enum class ADType : std::int32_t { Banner = 0, Interstitial = 1, Video = 2 };

// One ad slot.
struct ADData {
  std::string appId;
  std::string adName;
  ADType adtype = ADType::Banner;
  std::vector<std::string> adIds;
};

// The ad slot settings asset.
struct ADDatas {
  std::vector<ADData> datas;
};

// One player's line of a game result.
struct GamePlayer {
  std::int32_t uid = 0;
  std::int32_t isMaxWin = 0;
  std::string nickname;
  std::string avatar;
  std::int32_t avatarId = 0;
  std::int32_t avatarFrame = 0;
  std::int32_t winLoseMoney = 0;
  std::int32_t payBackMoney = 0;
  std::int32_t oneHitWinTimes = 0;
};

struct GameResult {
  std::string rid;
  std::int32_t startTime = 0;
  std::int32_t endTime = 0;
  std::int32_t only3D = 0;
  std::int32_t gameType = 0;
  std::int32_t gameRound = 0;
  std::vector<GamePlayer> gamePlayer;
};

// A JSON object given to ItemAward that is not an object, or lacks an integer member.
class ItemAwardFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct ItemAward {
  std::int32_t itemId = 0;
  std::int32_t count = 0;
  std::int32_t time = 0;
  std::int32_t type = 0;

  ItemAward() = default;
  // From the members "itemId", "count" and "time" (32-bit integers); `type` is 0. A member that is
  // missing, not an integer or outside the 32-bit range throws ItemAwardFormatError naming it.
  explicit ItemAward(const nlohmann::json& json);
  ItemAward(std::int32_t itemId, std::int32_t count, std::int32_t time, std::int32_t type);
  bool operator==(const ItemAward&) const = default;
};

struct TaskPointAwardInfo {
  std::int32_t currencyType = 0;
  std::int32_t point = 0;
  std::vector<ItemAward> award;
};

class TaskInfo {
 public:
  std::int32_t id = 0;
  std::int32_t type = 0;
  std::vector<std::string> name;
};

class ChatRecord {
 public:
  std::int32_t type = 0;
  std::int32_t id = 0;
  std::int32_t uid = 0;
  std::int32_t toUid = 0;
};

class TalentInfo {
 public:
  std::int32_t id = 0;
};

class TestTable {
 public:
  std::int32_t Id() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::int32_t id_ = 0;
  std::string name_;
};

// A player account.
class Account {
 public:
  std::int32_t uid = 0;
  std::string nickname;
  std::string avatar;
  std::int32_t gender = 0;
  std::string userChannel;
  std::int32_t ballArm = 0;
  std::int32_t tablecloth = 0;
  std::int32_t table = 0;
  std::int32_t tableLogo = 0;
  std::int32_t car = 0;
  std::string phone;
  std::int32_t phoneAwardStatus = 0;
  std::int32_t inviteId = 0;
  std::int32_t inviteAwardStatus = 0;
  std::string name;
  std::string idCard;
  std::int32_t ageStatus = 0;
};

// A player at the table; the account is given by the updatable game code when it makes one.
class BilliardPlayer {
 public:
  BilliardPlayer() = default;
  explicit BilliardPlayer(std::shared_ptr<ref_types::Account> account) : account(std::move(account)) {}
  const std::shared_ptr<ref_types::Account>& Account() const { return account; }

 private:
  std::shared_ptr<ref_types::Account> account;
};

// A player's actions at the table.
enum class ActionEnum : std::int32_t {
  ACTION_HIT = 0,
  ACTION_MOVEWHITE = 1,
  ACTION_SYNC = 2,
  ACTION_GIVEUP_BALL = 3,
  ACTION_GIVEUP_CUE = 4,
  ACTION_ROTATE_CUE = 5,
  ACTION_SPIN = 6,
};

// The serialisable records as JSON objects, members in declaration order (enumerations as their
// numbers).
void to_json(nlohmann::ordered_json& j, const ADData& d);
void to_json(nlohmann::ordered_json& j, const ItemAward& a);
void to_json(nlohmann::ordered_json& j, const TaskInfo& t);
void to_json(nlohmann::ordered_json& j, const ChatRecord& c);
void to_json(nlohmann::ordered_json& j, const Account& a);

// The ad slot asset from its JSON text {"datas": [{"appId", "adName", "adtype", "adIds"}...]}.
// A member left out keeps its default; a member of the wrong kind, an unknown ad type or text that
// is not JSON gives false with `error` naming the place ("datas[1].adtype: ..."), and `out` unchanged.
bool ReadADDatas(const std::string& text, ADDatas& out, std::string& error);

}  // namespace ref_types

struct RefTypes {
  using ADType = ref_types::ADType;
  using ADData = ref_types::ADData;
  using ADDatas = ref_types::ADDatas;
  using GamePlayer = ref_types::GamePlayer;
  using GameResult = ref_types::GameResult;
  using TaskPointAwardInfo = ref_types::TaskPointAwardInfo;
  using TaskInfo = ref_types::TaskInfo;
  using ItemAward = ref_types::ItemAward;
  using ChatRecord = ref_types::ChatRecord;
  using TalentInfo = ref_types::TalentInfo;
  using TestTable = ref_types::TestTable;
  using Account = ref_types::Account;
  using BilliardPlayer = ref_types::BilliardPlayer;
  using ActionEnum = ref_types::ActionEnum;
};
