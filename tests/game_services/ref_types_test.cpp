// The mirrored records: ItemAward's constructors, the ad slot asset reader, the JSON forms, and each
// record travelling on the bus under its event name.
#include "game_services/ref_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/message_manager.h"
#include "game_services/ref_events.h"

namespace {

using core::Action;
using core::MessageManager;
using ref_types::ItemAward;
using ref_types::ItemAwardFormatError;

TEST(ItemAwardTest, JsonConstructorReadsThreeMembersAndLeavesTypeZero) {
  // 2147483647 is the largest 32-bit value and is still accepted, as is a negative count. "type"
  // and the unknown "x" are ignored, not refused.
  const ItemAward a(
      nlohmann::json::parse(R"({"itemId": 1001, "count": -3, "time": 2147483647, "type": 9, "x": "y"})"));
  EXPECT_EQ(a, ItemAward(1001, -3, 2147483647, 0));
  // Checks the order of the four arguments member by member; the comparison above can't show it,
  // since its expected value is built by this same constructor.
  const ItemAward b(4, 5, 6, 7);
  EXPECT_EQ(b.itemId, 4);
  EXPECT_EQ(b.count, 5);
  EXPECT_EQ(b.time, 6);
  EXPECT_EQ(b.type, 7);
}

TEST(ItemAwardTest, JsonConstructorRefusesMissingWrongAndOutOfRangeMembers) {
  // The limits are tested one step outside: 2147483648 is the largest value plus 1, -2147483649
  // the smallest minus 1. The largest unsigned 64-bit number would turn into -1 in a signed
  // conversion, so the range must be judged before narrowing. A fraction such as 1.5 is refused,
  // not rounded.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"([1,2,3])", "ItemAward: not a JSON object"},
      {R"({"count": 1, "time": 1})", "ItemAward: member \"itemId\" is missing"},
      {R"({"itemId": "7", "count": 1, "time": 1})", "ItemAward: member \"itemId\" is not an integer"},
      {R"({"itemId": 7, "count": 1.5, "time": 1})", "ItemAward: member \"count\" is not an integer"},
      {R"({"itemId": 7, "count": 1, "time": null})", "ItemAward: member \"time\" is not an integer"},
      {R"({"itemId": 2147483648, "count": 1, "time": 1})", "ItemAward: member \"itemId\" is outside 32 bits"},
      {R"({"itemId": 7, "count": -2147483649, "time": 1})", "ItemAward: member \"count\" is outside 32 bits"},
      {R"({"itemId": 7, "count": 1, "time": 18446744073709551615})",
       "ItemAward: member \"time\" is outside 32 bits"},
  };
  for (const auto& [json, message] : cases) {
    SCOPED_TRACE(json);
    try {
      // The JSON is well formed in each case, so the refusal comes from the constructor. Another
      // exception type would not be caught here and would fail the test.
      ItemAward a{nlohmann::json::parse(json)};
      ADD_FAILURE() << "accepted: " << a.itemId;
    } catch (const ItemAwardFormatError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST(ADDatasTest, ReadsTheAssetAndNamesTheFaultyPlace) {
  ref_types::ADDatas ads;
  std::string error;
  ASSERT_TRUE(ref_types::ReadADDatas(
      R"({"datas": [{"appId": "a1", "adName": "reward", "adtype": 2, "adIds": ["x", "y"]}, {"adName": "top"}]})",
      ads, error))
      << error;
  ASSERT_EQ(ads.datas.size(), 2u);
  EXPECT_EQ(ads.datas[0].adtype, RefTypes::ADType::Video);
  EXPECT_EQ(ads.datas[0].adIds, (std::vector<std::string>{"x", "y"}));
  // The second slot gives only its name: a missing adtype reads as 0, Banner, and missing adIds as
  // an empty list.
  EXPECT_EQ(ads.datas[1].adtype, RefTypes::ADType::Banner);
  EXPECT_TRUE(ads.datas[1].adIds.empty());
  // ordered_json keeps members in the order they were added, so the dumped text also pins the
  // order of the fields; plain json would sort them by name.
  nlohmann::ordered_json j = ads.datas[0];
  EXPECT_EQ(j.dump(), R"({"appId":"a1","adName":"reward","adtype":2,"adIds":["x","y"]})");

  // ads still holds two slots from the first read, so the empty result shows that a read replaces
  // the content instead of adding to it.
  ASSERT_TRUE(ref_types::ReadADDatas("{}", ads, error));
  EXPECT_TRUE(ads.datas.empty());  // an asset as made: no slots

  // Places count from 0. In [{}, 3] the empty object is a legal slot, so the fault is named at
  // datas[1]; in ["a", 1] it is adIds[1]. The adtype cases 3 and -1 lie just outside the range 0
  // to 2 on either side.
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"{", "not a JSON object"},
      {R"({"datas": {}})", "datas: not an array"},
      {R"({"datas": [{}, 3]})", "datas[1]: not an object"},
      {R"({"datas": [{"appId": 5}]})", "datas[0].appId: not a text"},
      {R"({"datas": [{"adtype": 3}]})", "datas[0].adtype: not 0 (Banner), 1 (Interstitial) or 2 (Video)"},
      {R"({"datas": [{"adtype": -1}]})", "datas[0].adtype: not 0 (Banner), 1 (Interstitial) or 2 (Video)"},
      {R"({"datas": [{"adIds": ["a", 1]}]})", "datas[0].adIds[1]: not a text"},
  };
  for (const auto& [text, message] : bad) {
    SCOPED_TRACE(text);
    ref_types::ADDatas kept;
    // One slot put in beforehand shows that a failed read leaves the caller's object as it was.
    kept.datas.resize(1);
    EXPECT_FALSE(ref_types::ReadADDatas(text, kept, error));
    EXPECT_EQ(error, message);
    EXPECT_EQ(kept.datas.size(), 1u);
  }
}

TEST(RefTypesTest, JsonFormsKeepDeclarationOrder) {
  ref_types::Account acc;
  acc.uid = 7;
  acc.nickname = "n";
  nlohmann::ordered_json j = acc;
  std::vector<std::string> keys;
  // Collects the names alone, so this check is about order and completeness, not about values.
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"uid", "nickname", "avatar", "gender", "userChannel", "ballArm",
                                      "tablecloth", "table", "tableLogo", "car", "phone", "phoneAwardStatus",
                                      "inviteId", "inviteAwardStatus", "name", "idCard", "ageStatus"}));
  ref_types::ChatRecord chat;
  // A value other than 0 tells this member from its neighbours in the dumped text.
  chat.toUid = 4;
  EXPECT_EQ(nlohmann::ordered_json(chat).dump(), R"({"type":0,"id":0,"uid":0,"toUid":4})");
  ref_types::TaskInfo task;
  // The name of a task is a list, written as an array even when it holds one text.
  task.name = {"a"};
  EXPECT_EQ(nlohmann::ordered_json(task).dump(), R"({"id":0,"type":0,"name":["a"]})");
  EXPECT_EQ(nlohmann::ordered_json(ItemAward(1, 2, 3, 4)).dump(),
            R"({"itemId":1,"count":2,"time":3,"type":4})");
}

// Each record reaches a subscriber of its event's payload type; classes travel by reference.
TEST(RefTypesTest, RecordsTravelOnTheBusUnderTheirEventNames) {
  namespace ev = ref_types::events;
  // The bus is shared by the whole process and these tests don't use the common fixture, so it is
  // cleared here and again at the end.
  MessageManager::Reset();
  std::vector<std::string> got;
  // Serves only as the owner identity of the actions; nothing is read through it.
  const void* me = &got;

  // The type given to AddEvent is the payload type of the event, and the Action must name the same
  // one. Each subscriber adds one text to got, so the final list shows what arrived and in which
  // order.
  MessageManager::AddEvent<const nlohmann::json&>(
      ev::kApplyToShot,
      Action<const nlohmann::json&>(me, [&](const nlohmann::json& j) { got.push_back(j.dump()); }));
  MessageManager::AddEvent<RefTypes::ActionEnum>(
      ev::kOnGiveup, Action<RefTypes::ActionEnum>(me, [&](RefTypes::ActionEnum a) {
        got.push_back(std::to_string(static_cast<int>(a)));
      }));
  MessageManager::AddEvent<const RefTypes::ADData&>(
      ev::kOnAdSuc,
      Action<const RefTypes::ADData&>(me, [&](const RefTypes::ADData& d) { got.push_back(d.adName); }));
  auto player = std::make_shared<RefTypes::BilliardPlayer>(std::make_shared<RefTypes::Account>());
  MessageManager::AddEvent<std::shared_ptr<RefTypes::BilliardPlayer>>(
      ev::kOnAddOrUpdateBilliardPlayer,
      Action<std::shared_ptr<RefTypes::BilliardPlayer>>(me, [&](std::shared_ptr<RefTypes::BilliardPlayer> p) {
        // Compares the pointers: the subscriber must get the sender's own object.
        got.push_back(p == player ? "same player" : "copy");
        p->Account()->nickname = "set by subscriber";
      }));
  MessageManager::AddEvent<std::shared_ptr<RefTypes::ChatRecord>>(
      ev::kOnChatMessage,
      Action<std::shared_ptr<RefTypes::ChatRecord>>(
          me, [&](std::shared_ptr<RefTypes::ChatRecord> c) { got.push_back(std::to_string(c->uid)); }));
  MessageManager::AddEvent<const std::vector<std::int32_t>&>(
      ev::kOnChangeSelfCurrency,
      Action<const std::vector<std::int32_t>&>(
          me, [&](const std::vector<std::int32_t>& v) { got.push_back(std::to_string(v.size())); }));
  MessageManager::AddEvent<const std::vector<RefTypes::ItemAward>&>(
      ev::kOnGetAwardNotice,
      Action<const std::vector<RefTypes::ItemAward>&>(me, [&](const std::vector<RefTypes::ItemAward>& v) {
        // Reads the second record, whose count is 50 in the dispatch below; at() would throw if
        // the list arrived shorter.
        got.push_back(std::to_string(v.at(1).count));
      }));

  EXPECT_TRUE(MessageManager::DispatchEvent(ev::kApplyToShot, nlohmann::json::parse(R"({"power":3})")));
  // The enum travels as its own type; the subscriber turns it into its number, which shows as "4"
  // in the final list.
  EXPECT_TRUE(MessageManager::DispatchEvent(ev::kOnGiveup, RefTypes::ActionEnum::ACTION_GIVEUP_CUE));
  RefTypes::ADData ad;
  ad.adName = "reward";
  EXPECT_TRUE(MessageManager::DispatchEvent(ev::kOnAdSuc, ad));
  EXPECT_TRUE(MessageManager::DispatchEvent(ev::kOnAddOrUpdateBilliardPlayer, player));
  auto chat = std::make_shared<RefTypes::ChatRecord>();
  chat->uid = 42;
  EXPECT_TRUE(MessageManager::DispatchEvent(ev::kOnChatMessage, chat));
  EXPECT_TRUE(MessageManager::DispatchEvent(ev::kOnChangeSelfCurrency, std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(MessageManager::DispatchEvent(ev::kOnGetAwardNotice,
                                            std::vector<RefTypes::ItemAward>{{1, 1, 0, 0}, {2, 50, 0, 1}}));
  // The list is complete as soon as the last dispatch returns: subscribers run inside
  // DispatchEvent, so the texts stand in dispatch order.
  EXPECT_EQ(got, (std::vector<std::string>{R"({"power":3})", "4", "reward", "same player", "42", "3", "50"}));
  // The change made by the subscriber is visible to the sender, since both hold the same account.
  EXPECT_EQ(player->Account()->nickname, "set by subscriber");
  // Needed before the function returns: the subscribed actions refer to got and player, which are
  // locals.
  MessageManager::Reset();
}

}  // namespace
