// The authorisation flow: the SDK's answer on the bus, completion by the game, the SDK's own get and
// update requests (on the SDK's thread), and the token and user id kept in protected storage.
#include "game_services/osdk_douyin.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/game_object.h"
#include "services_fixture.h"

namespace {

using Douyin::Game::OSDKDouyin;
using platform::sdk::AuthError;
using platform::sdk::AuthInfo;
using platform::sdk::AuthorizeResponse;

// What one reply of the game to an SDK request carried.
struct Reply {
  std::optional<AuthInfo> info;
  std::optional<AuthError> error;
};

class OSDKDouyinTest : public services_test::ServicesTest {
 protected:
  OSDKDouyin& Make() { return engine::GameObject::Create("douyin").AddComponent<OSDKDouyin>(); }

  platform::sdk::AuthInfoReply Into(std::vector<Reply>& replies) {
    return [&replies](const std::optional<AuthInfo>& info, const std::optional<AuthError>& error) {
      replies.push_back({info, error});
    };
  }

  // The SDK asks for the stored authorisation from its own thread.
  Reply GetFromSdkThread() {
    std::vector<Reply> replies;
    bool asked = false;
    std::thread sdkThread([&] { asked = sdk_->RequestAuthInfo(Into(replies)); });
    sdkThread.join();
    EXPECT_TRUE(asked);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? Reply{} : replies.front();
  }

  std::string FileText(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(OSDKDouyinTest, CreationRegistersTheSdkCallbacksOnce) {
  OSDKDouyin& link = Make();
  link.SetupAuthorize();
  link.Authorize("user_info,friend_relation");
  EXPECT_EQ(sdk_->calls(), (std::vector<std::string>{"SetAuthInfoGetCallback", "SetAuthInfoUpdateCallback",
                                                     "Authorize user_info,friend_relation"}));
}

struct AnswerCase {
  std::int32_t errNo;
  std::vector<std::string> events;
};

TEST_F(OSDKDouyinTest, AuthorisationAnswerPublishesTheCodeOrTheErrorNumber) {
  const std::vector<AnswerCase> cases = {
      {0, {"DyRequestOAuth:code-123"}},
      {1, {"DyRequestOAuthFail:1"}},
      {7, {"DyRequestOAuthFail:7"}},
      {8, {"DyRequestOAuthFail:8"}},
  };
  OSDKDouyin& link = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errNo);
    events_.clear();
    lines_.clear();
    link.Authorize("user_info");
    ASSERT_TRUE(sdk_->AnswerAuthorize({c.errNo, c.errNo == 0 ? "" : "refused", "code-123", "user_info"}));
    EXPECT_EQ(events_, c.events);
    // One log line with the answer, the one-time code left out.
    const auto logs = Lines(engine::LogType::Log);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "response{\"ErrNo\":" + std::to_string(c.errNo) + ",\"ErrMsg\":\"" +
                           (c.errNo == 0 ? "" : "refused") + "\",\"GrantPermissions\":\"user_info\"}");
    EXPECT_EQ(AllLogText().find("code-123"), std::string::npos);
  }
}

TEST_F(OSDKDouyinTest, GetRequestBeforeAnyAuthorisationAnswersEmptyValuesWithoutError) {
  Make();
  const Reply reply = GetFromSdkThread();
  ASSERT_TRUE(reply.info.has_value());
  EXPECT_EQ(reply.info->token, "");
  EXPECT_EQ(reply.info->openId, "");
  EXPECT_FALSE(reply.error.has_value());
  // A request without a reply callback is ignored.
  EXPECT_TRUE(sdk_->RequestAuthInfo(nullptr));
}

TEST_F(OSDKDouyinTest, UpdateRequestIsAnsweredExactlyOnceByTheCompletion) {
  OSDKDouyin& link = Make();
  link.Authorize("user_info,mobile");  // the scope of later fresh authorisations
  sdk_->ClearCalls();
  std::vector<Reply> replies;
  std::thread sdkThread([&] { sdk_->RequestAuthInfoUpdate(Into(replies)); });
  sdkThread.join();
  EXPECT_EQ(sdk_->calls(), (std::vector<std::string>{"Authorize user_info,mobile"}));
  EXPECT_TRUE(replies.empty());

  link.RequestOAuthSuccess("tok-1", "open-1");
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_TRUE(replies[0].info.has_value());
  EXPECT_EQ(replies[0].info->token, "tok-1");
  EXPECT_EQ(replies[0].info->openId, "open-1");
  EXPECT_FALSE(replies[0].error.has_value());
  EXPECT_EQ(events_, (std::vector<std::string>{"DyAuthorizeSuccess"}));

  // No reply pending any more: a second completion only stores and publishes.
  link.RequestOAuthSuccess("tok-2", "open-2");
  EXPECT_EQ(replies.size(), 1u);
  EXPECT_EQ(events_, (std::vector<std::string>{"DyAuthorizeSuccess", "DyAuthorizeSuccess"}));
  const Reply now = GetFromSdkThread();
  EXPECT_EQ(now.info->token, "tok-2");
  EXPECT_EQ(now.info->openId, "open-2");
}

TEST_F(OSDKDouyinTest, NewerUpdateRequestReplacesThePendingReplyAndAFailureAnswersItWithTheError) {
  OSDKDouyin& link = Make();
  std::vector<Reply> older, newer;
  sdk_->RequestAuthInfoUpdate(Into(older));
  sdk_->RequestAuthInfoUpdate(Into(newer));
  EXPECT_EQ(sdk_->CountCalls("Authorize user_info"), 2u);

  AuthorizeResponse entity;
  entity.errNo = 7;
  entity.errMsg = "too frequent";
  link.RequestOAuthFailed(entity);
  EXPECT_TRUE(older.empty());
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_FALSE(newer[0].info.has_value());
  ASSERT_TRUE(newer[0].error.has_value());
  EXPECT_EQ(newer[0].error->code, 7);
  EXPECT_EQ(newer[0].error->message, "too frequent");
  EXPECT_EQ(events_, (std::vector<std::string>{"DyRequestOAuthFail:7"}));

  link.RequestOAuthFailed(entity);  // nothing pending: publishes only
  EXPECT_EQ(newer.size(), 1u);
  EXPECT_EQ(events_.size(), 2u);
}

TEST_F(OSDKDouyinTest, StoredAuthorisationIsEncryptedAndReadByTheNextRun) {
  Make().RequestOAuthSuccess("secret-token-42", "open-id-42");
  const std::string file = FileText(StorePath());
  EXPECT_NE(file.find("osdk_auth_token_key"), std::string::npos);
  EXPECT_EQ(file.find("secret-token-42"), std::string::npos);
  EXPECT_EQ(file.find("open-id-42"), std::string::npos);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(OSDKDouyin::OSDKAuthTokenKey));
  EXPECT_EQ(AllLogText().find("secret-token-42"), std::string::npos);

  // The next run: a new scene, a new store object over the same file, a new SDK.
  engine::FrameDriver::ResetForTests();
  UseStore(services_test::kTestKeyHex);
  sdk_ = platform::sdk::ScriptedGameSdk::Install();
  Make();
  const Reply reply = GetFromSdkThread();
  EXPECT_EQ(reply.info->token, "secret-token-42");
  EXPECT_EQ(reply.info->openId, "open-id-42");
}

TEST_F(OSDKDouyinTest, ValuesAnEarlierVersionKeptInThePreferencesMoveIntoProtectedStorage) {
  engine::PlayerPrefs::SetString(OSDKDouyin::OSDKAuthTokenKey, "old-token");
  engine::PlayerPrefs::SetString(OSDKDouyin::OSDKAuthOpenidKey, "old-open");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::Reload();

  Make();
  const Reply reply = GetFromSdkThread();
  EXPECT_EQ(reply.info->token, "old-token");
  EXPECT_EQ(reply.info->openId, "old-open");
  // Gone from the preferences file, kept sealed in the store.
  EXPECT_EQ(FileText(engine::PlayerPrefs::FilePath()).find("old-token"), std::string::npos);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(OSDKDouyin::OSDKAuthTokenKey));
  EXPECT_EQ(FileText(StorePath()).find("old-token"), std::string::npos);
  EXPECT_EQ(platform::ProtectedStorage::Default()->Get(OSDKDouyin::OSDKAuthTokenKey), "old-token");
}

TEST_F(OSDKDouyinTest, WithoutAStorageKeyTheTokenStaysInMemoryAndNeverReachesThePreferences) {
  platform::ProtectedStorage::ResetForTests();  // the default store, with no key in the environment
  ::unsetenv(platform::ProtectedStorage::kKeyVariable);
  OSDKDouyin& link = Make();
  link.RequestOAuthSuccess("mem-token", "mem-open");
  EXPECT_EQ(GetFromSdkThread().info->token, "mem-token");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(OSDKDouyin::OSDKAuthTokenKey));
  const auto errors = Lines(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 4u);  // both reads at creation, both stores
  EXPECT_EQ(errors[0],
            "OSDK: cannot read 'osdk_auth_token_key' in protected storage: Unavailable: no protected storage "
            "key: set BC_PROTECTED_STORAGE_KEY to 64 hexadecimal digits");
  EXPECT_EQ(
      errors[2],
      "OSDK: cannot store 'osdk_auth_token_key' in protected storage: Unavailable: no protected storage "
      "key: set BC_PROTECTED_STORAGE_KEY to 64 hexadecimal digits");
  EXPECT_EQ(AllLogText().find("mem-token"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ProtectedStorage.json"));
}

TEST_F(OSDKDouyinTest, ClearingForgetsTheAuthorisationEverywhere) {
  engine::PlayerPrefs::SetString(OSDKDouyin::OSDKAuthOpenidKey, "legacy");  // left by a failed move
  OSDKDouyin& link = Make();
  link.RequestOAuthSuccess("tok", "open");
  sdk_->ClearCalls();
  link.ClearDouYinAuthInfo();
  EXPECT_EQ(sdk_->calls(), (std::vector<std::string>{"ClearAuthInfo"}));
  const Reply reply = GetFromSdkThread();
  EXPECT_EQ(reply.info->token, "");
  EXPECT_EQ(reply.info->openId, "");
  auto storage = platform::ProtectedStorage::Default();
  EXPECT_FALSE(storage->Get(OSDKDouyin::OSDKAuthTokenKey).has_value());
  EXPECT_FALSE(storage->Get(OSDKDouyin::OSDKAuthOpenidKey).has_value());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(OSDKDouyin::OSDKAuthOpenidKey));
}

TEST_F(OSDKDouyinTest, RequestsAfterTheLinkIsDestroyedAreRefusedWithAnError) {
  OSDKDouyin& link = Make();
  engine::Destroy(link.gameObject());
  engine::FrameDriver::RunFrame(0.02f);
  std::vector<Reply> replies;
  sdk_->RequestAuthInfo(Into(replies));
  sdk_->RequestAuthInfoUpdate(Into(replies));
  ASSERT_EQ(replies.size(), 2u);
  for (const auto& r : replies) {
    EXPECT_FALSE(r.info.has_value());
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->code, 8);
  }
  EXPECT_EQ(sdk_->CountCalls("Authorize user_info"), 0u);
}

TEST_F(OSDKDouyinTest, AnswersPostedToTheMainThreadArriveAtItsNextDrainAndHandlerFailuresReachTheSdk) {
  sdk_->SetResultPoster(
      [](std::function<void()> result) { engine::MainThreadDispatcher::Post(std::move(result)); });
  OSDKDouyin& link = Make();
  link.Authorize("user_info");
  std::thread sdkThread([&] { sdk_->AnswerAuthorize({0, "", "c-9", "user_info"}); });
  sdkThread.join();
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(engine::MainThreadDispatcher::Drain(), 1u);
  EXPECT_EQ(events_, (std::vector<std::string>{"DyRequestOAuth:c-9"}));

  // A failing subscriber's error passes back into the SDK's callback: the link catches nothing.
  sdk_->SetResultPoster(nullptr);
  core::MessageManager::AddEvent<const std::string&>(
      Douyin::Game::OSDKEvents::kRequestOAuth, core::Action<const std::string&>(this, [](const std::string&) {
        throw std::runtime_error("handler");
      }));
  link.Authorize("user_info");
  EXPECT_THROW(sdk_->AnswerAuthorize({0, "", "c-10", "user_info"}), std::runtime_error);
}

}  // namespace
