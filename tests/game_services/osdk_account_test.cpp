// Sign-in, switch and logout: each outcome's event with the user-info payload; the role report.
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "game_services/osdk_douyin_account.h"
#include "game_services/osdk_game_role.h"
#include "game_services/user_info_payload.h"
#include "services_fixture.h"

namespace {

using Douyin::Game::OSDKDouYinAccount;
using Douyin::Game::UserInfoPayload;
using platform::sdk::ScriptedGameSdk;
using platform::sdk::UserExtraData;
using platform::sdk::UserInfo;
using platform::sdk::UserInfoResult;
using Outcome = ScriptedGameSdk::AccountOutcome;

class OSDKAccountTest : public services_test::ServicesTest {
 protected:
  OSDKDouYinAccount& Make() {
    return engine::GameObject::Create("account").AddComponent<OSDKDouYinAccount>();
  }
};

TEST(UserInfoPayloadTest, KeysInOrderAbsentPartsNullNoIndentation) {
  struct Case {
    UserInfoResult result;
    const char* json;
  };
  const std::vector<Case> cases = {
      {{0, std::nullopt, std::nullopt}, R"({"Code":0,"Message":null,"UserInfo":null})"},
      {{-1, "fail", UserInfo{std::nullopt, std::nullopt}},
       R"({"Code":-1,"Message":"fail","UserInfo":{"AccessToken":null,"ExtraData":null}})"},
      {{0, "ok", UserInfo{"at", UserExtraData{"Ann \"A\"", std::nullopt}}},
       R"({"Code":0,"Message":"ok","UserInfo":{"AccessToken":"at","ExtraData":{"NickName":"Ann \"A\"","AvatarUrl":null}}})"},
      {{2, std::nullopt, UserInfo{"t", UserExtraData{"\xe6\x9d\x8e", "https://a/b.png"}}},
       "{\"Code\":2,\"Message\":null,\"UserInfo\":{\"AccessToken\":\"t\",\"ExtraData\":{\"NickName\":"
       "\"\xe6\x9d\x8e\","
       "\"AvatarUrl\":\"https://a/b.png\"}}}"},
      // Bytes that are not UTF-8 come out as U+FFFD instead of failing the callback.
      {{0, std::string("bad\xff"), std::nullopt},
       "{\"Code\":0,\"Message\":\"bad\xef\xbf\xbd\",\"UserInfo\":null}"},
  };
  for (const auto& c : cases) EXPECT_EQ(UserInfoPayload(c.result), c.json);
}

struct AccountCase {
  const char* call;
  Outcome outcome;
  const char* event;
  bool loggedInAfter;
};

TEST_F(OSDKAccountTest, EachOutcomeIsPublishedUnderItsEventWithThePayload) {
  const std::vector<AccountCase> cases = {
      {"Login", Outcome::LoginSuccess, "DYOnLoginSuccess", true},
      {"Login", Outcome::LoginFailed, "DyLoginFail", false},
      {"SwitchLogin", Outcome::SwitchSuccess, "DYChangeDyAccountSuccess", true},
      {"SwitchLogin", Outcome::SwitchFailed, "DYChangeDyAccountFail", false},
      {"SwitchLogin", Outcome::SwitchLoggedOut, "DYOnSwitchLogout", false},
      {"Logout", Outcome::LogoutSuccess, "LogOutSuccess", false},
      {"Logout", Outcome::LogoutFailed, "LogOutFail", false},
  };
  OSDKDouYinAccount& account = Make();
  const UserInfoResult result{5, "msg", UserInfo{"access", UserExtraData{"nick", "url"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    events_.clear();
    sdk_->ClearCalls();
    sdk_->SetLoggedIn(false);
    const std::string call = c.call;
    if (call == "Login") account.Login();
    if (call == "SwitchLogin") account.SwitchLogin();
    if (call == "Logout") account.Logout();
    EXPECT_EQ(sdk_->calls(), (std::vector<std::string>{call}));
    ASSERT_TRUE(sdk_->AnswerAccount(c.outcome, result));
    EXPECT_EQ(events_, (std::vector<std::string>{std::string(c.event) + ":" + UserInfoPayload(result)}));
    EXPECT_EQ(account.IsLogin(), c.loggedInAfter);
  }
  EXPECT_EQ(sdk_->PendingCount(), 0u);
}

TEST_F(OSDKAccountTest, LoginFailureWritesTheErrorLineBeforePublishing) {
  std::vector<std::string> errorsSeenByHandler;
  core::MessageManager::AddEvent<const std::string&>(
      Douyin::Game::OSDKEvents::kLoginFail, core::Action<const std::string&>(this, [&](const std::string&) {
        errorsSeenByHandler = Lines(engine::LogType::Error);
      }));
  Make().Login();
  ASSERT_TRUE(sdk_->AnswerAccount(Outcome::LoginFailed, {-7, std::nullopt, std::nullopt}));
  EXPECT_EQ(errorsSeenByHandler, (std::vector<std::string>{"55555555555"}));
  EXPECT_EQ(events_, (std::vector<std::string>{R"(DyLoginFail:{"Code":-7,"Message":null,"UserInfo":null})"}));
}

TEST_F(OSDKAccountTest, RoleReportPassesTheRoleThroughAndPublishesNoOutcome) {
  platform::sdk::RoleInfo role{"r1", "Cue Master", "12", "s3", "Server 3", {{"vip", "2"}, {"guild", "none"}}};
  auto& reporter = engine::GameObject::Create("role").AddComponent<Douyin::Game::OSDKGameRole>();
  reporter.ReportGameRole("user-9", role);
  reporter.ReportGameRole("user-9", role);
  const auto reports = sdk_->roleReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].first, "user-9");
  EXPECT_EQ(reports[0].second.roleName, "Cue Master");
  EXPECT_EQ(reports[0].second.extra, role.extra);
  EXPECT_TRUE(sdk_->AnswerRoleReport(true));
  EXPECT_TRUE(sdk_->AnswerRoleReport(false, platform::sdk::ErrorInfo{3, std::nullopt}));
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(lines_.empty());
}

}  // namespace
