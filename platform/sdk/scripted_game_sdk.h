// The platform SDK on a machine without the platform: every service of game_sdk.h, answered by a
// script. A call from the game is recorded (calls()) and its callbacks are kept as pending; the test
// then answers the oldest pending call of a kind (SucceedInit, AnswerAuthorize, AnswerAccount, ...),
// and the SDK's own requests for the stored authorisation are made with RequestAuthInfo /
// RequestAuthInfoUpdate on whatever thread the test chooses (the SDK's thread on a phone).
// Main-thread results go through the result poster when one is set (engine::MainThreadDispatcher::
// Post makes them arrive at the next frame, as on a phone), else they run at once on the answering
// thread. It owns the pending callbacks; it keeps no authorisation of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/game_sdk.h"

namespace platform::sdk {

class ScriptedGameSdk : public ICommonService,
                        public IAuthService,
                        public IUnionService,
                        public IAccountService,
                        public IGameRoleService {
 public:
  // A new scripted SDK whose services GameSdk then finds (replacing any registered before).
  static std::shared_ptr<ScriptedGameSdk> Install();

  void SetResultPoster(std::function<void(std::function<void()>)> poster);

  // The SDK's facts as the getters answer them.
  struct Facts {
    std::string openExtraInfo;
    std::string apkAttribution;
    std::string humeChannel;
    std::string humeSdkVersion;
    bool cloudRuntime = false;
  };
  void SetFacts(Facts facts);
  // Started: set by a successful start, cleared by a failed one.
  void SetInited(bool inited);
  // Signed in: set by a successful login or switch, cleared by a logout or a switch's logout.
  void SetLoggedIn(bool loggedIn);

  // The game's calls so far, oldest first: "Prepare", "Init", "RequestIDFA", "Authorize <scope>",
  // "SetAuthInfoGetCallback", "SetAuthInfoUpdateCallback", "ClearAuthInfo", "Login", "SwitchLogin",
  // "Logout", "ReportGameRole <userId>".
  std::vector<std::string> calls() const;
  std::size_t CountCalls(const std::string& call) const;
  void ClearCalls();

  // Script. Each answers the oldest pending call of its kind and returns false when none is pending.
  bool SucceedInit();
  bool FailInit(std::optional<ErrorInfo> error);
  bool AnswerIDFA(bool success, const std::string& idfa);
  bool AnswerAuthorize(AuthorizeResponse response);
  enum class AccountOutcome {
    LoginSuccess,
    LoginFailed,
    SwitchSuccess,
    SwitchFailed,
    SwitchLoggedOut,
    LogoutSuccess,
    LogoutFailed
  };
  bool AnswerAccount(AccountOutcome outcome, UserInfoResult result);
  bool AnswerRoleReport(bool success, std::optional<ErrorInfo> error = std::nullopt);
  std::size_t PendingCount() const;

  // The SDK's own requests, on the calling thread; false when the game registered no callback.
  bool RequestAuthInfo(AuthInfoReply reply);
  bool RequestAuthInfoUpdate(AuthInfoReply reply);

  // What the game reported, oldest first.
  std::vector<std::pair<std::string, RoleInfo>> roleReports() const;

  // ICommonService
  void Prepare() override;
  void Init(std::function<void()> onSuccess, ErrorCallback onFailed) override;
  bool IsInited() override;
  void RequestIDFA(std::function<void(bool, const std::string&)> callback) override;
  std::string GetOpenExtraInfo() override;
  std::string GetApkAttributionEx() override;
  std::string GetHumeChannel() override;
  std::string GetHumeSdkVersion() override;
  bool IsCloudRuntime() override;
  // IAuthService
  void Authorize(const std::string& scope, std::function<void(const AuthorizeResponse&)> answer) override;
  void SetAuthInfoGetCallback(AuthInfoRequest callback) override;
  void SetAuthInfoUpdateCallback(AuthInfoRequest callback) override;
  void ClearAuthInfo() override;
  // IUnionService
  IAccountService& Account() override { return *this; }
  // IAccountService
  void Login(UserInfoCallback onSuccess, UserInfoCallback onFailed) override;
  void SwitchLogin(UserInfoCallback onSuccess, UserInfoCallback onFailed, UserInfoCallback onLogout) override;
  void Logout(UserInfoCallback onSuccess, UserInfoCallback onFailed) override;
  bool IsLogin() override;
  // IGameRoleService
  void ReportGameRole(const std::string& userId, const RoleInfo& role, std::function<void()> onSuccess,
                      ErrorCallback onFailed) override;

 private:
  enum class AccountCall { Login, Switch, Logout };
  struct PendingAccount {
    AccountCall call;
    UserInfoCallback onSuccess;
    UserInfoCallback onFailed;
    UserInfoCallback onLogout;
  };
  void Deliver(std::function<void()> result);
  bool Ask(AuthInfoRequest ScriptedGameSdk::*slot, AuthInfoReply reply);
  void Record(std::string call);

  mutable std::mutex mutex_;
  std::function<void(std::function<void()>)> poster_;
  Facts facts_;
  bool inited_ = false;
  bool loggedIn_ = false;
  std::vector<std::string> calls_;
  std::deque<std::pair<std::function<void()>, ErrorCallback>> pendingInit_;
  std::deque<std::function<void(bool, const std::string&)>> pendingIdfa_;
  std::deque<std::function<void(const AuthorizeResponse&)>> pendingAuthorize_;
  std::deque<PendingAccount> pendingAccount_;
  std::deque<std::pair<std::function<void()>, ErrorCallback>> pendingRole_;
  std::vector<std::pair<std::string, RoleInfo>> roleReports_;
  AuthInfoRequest getCallback_;
  AuthInfoRequest updateCallback_;
};

}  // namespace platform::sdk
