/*
 * Turns the SDK's asynchronous calls into queues that a script drains. A game call stores its
 * callbacks under the lock and returns; a later answering call takes the oldest matching entry,
 * updates the state flags and hands the chosen callback to Deliver. One non-recursive mutex guards
 * all the mutable state, so callbacks are run only after it is released, since they may call
 * straight back into the SDK.
 */
#include "platform/sdk/scripted_game_sdk.h"

#include <algorithm>

namespace platform::sdk {

// One object is registered under four interfaces, each conversion giving that interface's own base
// pointer. The account service is not registered; it is reached through IUnionService::Account().
// The registry shares ownership, so the object outlives the returned pointer until its entries are
// replaced or cleared.
std::shared_ptr<ScriptedGameSdk> ScriptedGameSdk::Install() {
  auto sdk = std::make_shared<ScriptedGameSdk>();
  GameSdk::RegisterService<ICommonService>(sdk);
  GameSdk::RegisterService<IAuthService>(sdk);
  GameSdk::RegisterService<IUnionService>(sdk);
  GameSdk::RegisterService<IGameRoleService>(sdk);
  return sdk;
}

// An empty poster brings back immediate delivery. Results already handed to the previous poster
// stay with it.
void ScriptedGameSdk::SetResultPoster(std::function<void(std::function<void()>)> poster) {
  std::lock_guard<std::mutex> lock(mutex_);
  poster_ = std::move(poster);
}

void ScriptedGameSdk::SetFacts(Facts facts) {
  std::lock_guard<std::mutex> lock(mutex_);
  facts_ = std::move(facts);
}

void ScriptedGameSdk::SetInited(bool inited) {
  std::lock_guard<std::mutex> lock(mutex_);
  inited_ = inited;
}

void ScriptedGameSdk::SetLoggedIn(bool loggedIn) {
  std::lock_guard<std::mutex> lock(mutex_);
  loggedIn_ = loggedIn;
}

std::vector<std::string> ScriptedGameSdk::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// Matches whole entries: after Authorize("a"), counting "Authorize a" gives 1 and counting
// "Authorize" gives 0.
std::size_t ScriptedGameSdk::CountCalls(const std::string& call) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), call));
}

// Empties the log only; pending calls and role reports remain.
void ScriptedGameSdk::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

// Takes the lock itself, so it must not be called with the lock held; methods that also queue a
// callback push to calls_ directly instead.
void ScriptedGameSdk::Record(std::string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

// Called without the lock held: the result may call into the SDK again.
void ScriptedGameSdk::Deliver(std::function<void()> result) {
  std::function<void(std::function<void()>)> poster;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that the lock is free while the poster runs and the poster may be replaced
    // meanwhile.
    poster = poster_;
  }
  if (poster) {
    poster(std::move(result));
  } else {
    result();
  }
}

bool ScriptedGameSdk::SucceedInit() {
  std::function<void()> onSuccess;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pendingInit_.empty()) return false;
    onSuccess = std::move(pendingInit_.front().first);
    pendingInit_.pop_front();
    // Set before the callback is delivered, so IsInited() is already true inside it, and stays
    // ahead of a poster that delays the result.
    inited_ = true;
  }
  // An empty callback is skipped, yet the call counts as answered and the method returns true.
  if (onSuccess) Deliver(std::move(onSuccess));
  return true;
}

bool ScriptedGameSdk::FailInit(std::optional<ErrorInfo> error) {
  ErrorCallback onFailed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pendingInit_.empty()) return false;
    onFailed = std::move(pendingInit_.front().second);
    pendingInit_.pop_front();
    inited_ = false;
  }
  // The lambda holds its own callback and error, because a poster may run it after this method has
  // returned. An absent error is passed on as absent.
  if (onFailed) Deliver([onFailed, error = std::move(error)] { onFailed(error); });
  return true;
}

bool ScriptedGameSdk::AnswerIDFA(bool success, const std::string& idfa) {
  std::function<void(bool, const std::string&)> callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pendingIdfa_.empty()) return false;
    callback = std::move(pendingIdfa_.front());
    pendingIdfa_.pop_front();
  }
  if (callback) Deliver([callback, success, idfa] { callback(success, idfa); });
  return true;
}

// Success and refusal share this one callback; the response's errNo is neither inspected here nor
// reflected in the signed-in flag.
bool ScriptedGameSdk::AnswerAuthorize(AuthorizeResponse response) {
  std::function<void(const AuthorizeResponse&)> answer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pendingAuthorize_.empty()) return false;
    answer = std::move(pendingAuthorize_.front());
    pendingAuthorize_.pop_front();
  }
  if (answer) Deliver([answer, response = std::move(response)] { answer(response); });
  return true;
}

// Works in two steps: the outcome gives the kind of call, then the oldest pending call of that
// kind is answered. With Login, Logout and Switch pending in that order, LogoutFailed takes the
// second entry and leaves the other two in sequence.
bool ScriptedGameSdk::AnswerAccount(AccountOutcome outcome, UserInfoResult result) {
  AccountCall call = AccountCall::Login;
  switch (outcome) {
    case AccountOutcome::LoginSuccess:
    case AccountOutcome::LoginFailed:
      call = AccountCall::Login;
      break;
    case AccountOutcome::SwitchSuccess:
    case AccountOutcome::SwitchFailed:
    case AccountOutcome::SwitchLoggedOut:
      call = AccountCall::Switch;
      break;
    case AccountOutcome::LogoutSuccess:
    case AccountOutcome::LogoutFailed:
      call = AccountCall::Logout;
      break;
  }
  UserInfoCallback handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // All account calls share one queue, so the match may lie behind older calls of another kind.
    auto it = std::find_if(pendingAccount_.begin(), pendingAccount_.end(),
                           [call](const PendingAccount& p) { return p.call == call; });
    if (it == pendingAccount_.end()) return false;
    switch (outcome) {
      case AccountOutcome::LoginSuccess:
      case AccountOutcome::SwitchSuccess:
        // The handler is copied out because the entry is erased before the handler runs.
        handler = it->onSuccess;
        loggedIn_ = true;
        break;
      // A failure leaves the signed-in flag as it was: after a successful login, a failed logout
      // still reports signed in.
      case AccountOutcome::LoginFailed:
      case AccountOutcome::SwitchFailed:
      case AccountOutcome::LogoutFailed:
        handler = it->onFailed;
        break;
      case AccountOutcome::SwitchLoggedOut:
        handler = it->onLogout;
        loggedIn_ = false;
        break;
      case AccountOutcome::LogoutSuccess:
        handler = it->onSuccess;
        loggedIn_ = false;
        break;
    }
    // Drops all the callbacks of the call together, so each call gets one outcome. After
    // SwitchLoggedOut, a SwitchSuccess needs another pending SwitchLogin.
    pendingAccount_.erase(it);
  }
  if (handler) Deliver([handler, result = std::move(result)] { handler(result); });
  return true;
}

// The error is used only on failure; on success it is ignored.
bool ScriptedGameSdk::AnswerRoleReport(bool success, std::optional<ErrorInfo> error) {
  std::pair<std::function<void()>, ErrorCallback> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pendingRole_.empty()) return false;
    pending = std::move(pendingRole_.front());
    pendingRole_.pop_front();
  }
  if (success) {
    if (pending.first) Deliver(std::move(pending.first));
  } else if (pending.second) {
    Deliver([onFailed = std::move(pending.second), error = std::move(error)] { onFailed(error); });
  }
  return true;
}

// Counts calls not yet answered, including those with empty callbacks. A result waiting in the
// poster is no longer counted.
std::size_t ScriptedGameSdk::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pendingInit_.size() + pendingIdfa_.size() + pendingAuthorize_.size() + pendingAccount_.size() +
         pendingRole_.size();
}

// The member pointer tells Ask which slot to read, so the slot itself is first touched under the
// lock.
bool ScriptedGameSdk::RequestAuthInfo(AuthInfoReply reply) {
  return Ask(&ScriptedGameSdk::getCallback_, std::move(reply));
}

bool ScriptedGameSdk::RequestAuthInfoUpdate(AuthInfoReply reply) {
  return Ask(&ScriptedGameSdk::updateCallback_, std::move(reply));
}

// The game's callback runs on the calling thread without the lock, as the SDK's thread would call it.
bool ScriptedGameSdk::Ask(AuthInfoRequest ScriptedGameSdk::*slot, AuthInfoReply reply) {
  AuthInfoRequest callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that the game can register another callback from inside this one without
    // destroying the one running.
    callback = this->*slot;
  }
  // On false the reply is dropped uncalled. True means only that the game's callback ran; the
  // reply may come later or not at all.
  if (!callback) return false;
  callback(std::move(reply));
  return true;
}

std::vector<std::pair<std::string, RoleInfo>> ScriptedGameSdk::roleReports() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return roleReports_;
}

void ScriptedGameSdk::Prepare() {
  Record("Prepare");
}

// Logging and queuing share one lock, so log order matches queue order. The pair is success first,
// failure second, as SucceedInit and FailInit expect. The started flag does not change until one
// of them answers, and a repeated Init queues a second entry.
void ScriptedGameSdk::Init(std::function<void()> onSuccess, ErrorCallback onFailed) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("Init");
  pendingInit_.emplace_back(std::move(onSuccess), std::move(onFailed));
}

bool ScriptedGameSdk::IsInited() {
  std::lock_guard<std::mutex> lock(mutex_);
  return inited_;
}

void ScriptedGameSdk::RequestIDFA(std::function<void(bool, const std::string&)> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("RequestIDFA");
  pendingIdfa_.push_back(std::move(callback));
}

// This and the other fact getters leave no entry in the log; the strings are empty until SetFacts
// provides them.
std::string ScriptedGameSdk::GetOpenExtraInfo() {
  std::lock_guard<std::mutex> lock(mutex_);
  return facts_.openExtraInfo;
}

std::string ScriptedGameSdk::GetApkAttributionEx() {
  std::lock_guard<std::mutex> lock(mutex_);
  return facts_.apkAttribution;
}

std::string ScriptedGameSdk::GetHumeChannel() {
  std::lock_guard<std::mutex> lock(mutex_);
  return facts_.humeChannel;
}

std::string ScriptedGameSdk::GetHumeSdkVersion() {
  std::lock_guard<std::mutex> lock(mutex_);
  return facts_.humeSdkVersion;
}

bool ScriptedGameSdk::IsCloudRuntime() {
  std::lock_guard<std::mutex> lock(mutex_);
  return facts_.cloudRuntime;
}

void ScriptedGameSdk::Authorize(const std::string& scope,
                                std::function<void(const AuthorizeResponse&)> answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The scope survives only in this log entry; the queue keeps just the callback.
  calls_.push_back("Authorize " + scope);
  pendingAuthorize_.push_back(std::move(answer));
}

// An empty callback unregisters the game, after which RequestAuthInfo returns false.
void ScriptedGameSdk::SetAuthInfoGetCallback(AuthInfoRequest callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("SetAuthInfoGetCallback");
  getCallback_ = std::move(callback);
}

void ScriptedGameSdk::SetAuthInfoUpdateCallback(AuthInfoRequest callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("SetAuthInfoUpdateCallback");
  updateCallback_ = std::move(callback);
}

// Only logged: the registered get and update callbacks stay in place.
void ScriptedGameSdk::ClearAuthInfo() {
  Record("ClearAuthInfo");
}

void ScriptedGameSdk::Login(UserInfoCallback onSuccess, UserInfoCallback onFailed) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("Login");
  // No logout handler is needed here, since AnswerAccount reads that field only for a switch.
  pendingAccount_.push_back({AccountCall::Login, std::move(onSuccess), std::move(onFailed), nullptr});
}

void ScriptedGameSdk::SwitchLogin(UserInfoCallback onSuccess, UserInfoCallback onFailed,
                                  UserInfoCallback onLogout) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("SwitchLogin");
  pendingAccount_.push_back(
      {AccountCall::Switch, std::move(onSuccess), std::move(onFailed), std::move(onLogout)});
}

// The signed-in flag holds until the script answers with LogoutSuccess.
void ScriptedGameSdk::Logout(UserInfoCallback onSuccess, UserInfoCallback onFailed) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("Logout");
  pendingAccount_.push_back({AccountCall::Logout, std::move(onSuccess), std::move(onFailed), nullptr});
}

bool ScriptedGameSdk::IsLogin() {
  std::lock_guard<std::mutex> lock(mutex_);
  return loggedIn_;
}

void ScriptedGameSdk::ReportGameRole(const std::string& userId, const RoleInfo& role,
                                     std::function<void()> onSuccess, ErrorCallback onFailed) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("ReportGameRole " + userId);
  // Stored at the time of the call, so a report that is later answered as failed still appears in
  // roleReports().
  roleReports_.emplace_back(userId, role);
  pendingRole_.emplace_back(std::move(onSuccess), std::move(onFailed));
}

}  // namespace platform::sdk
