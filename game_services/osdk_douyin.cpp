/*
 * Carries authorisation between the SDK, the message bus and the token store. The static handlers
 * work on a shared State, not on the component, so a callback that outlives the component finds an
 * expired pointer. An update request parks its reply in State and starts an authorisation;
 * RequestOAuthSuccess or RequestOAuthFailed later takes that reply out and answers it. The mutex
 * is not held while a reply is called, an event dispatched or the SDK asked, so code that
 * re-enters from there cannot deadlock on it.
 */
#include "game_services/osdk_douyin.h"

#include <nlohmann/json.hpp>

#include "core/message_manager.h"
#include "engine/base/debug.h"
#include "game_services/auth_token_store.h"
#include "game_services/osdk_events.h"

namespace Douyin::Game {

using platform::sdk::AuthError;
using platform::sdk::AuthInfo;
using platform::sdk::AuthInfoReply;
using platform::sdk::AuthorizeResponse;
using platform::sdk::GameSdk;
using platform::sdk::IAuthService;

namespace {
// The answer to an SDK request that arrives after the link has been destroyed.
const AuthError kLinkGone{static_cast<std::int32_t>(platform::sdk::AuthErrNo::Other),
                          "the authorisation link is gone"};
}  // namespace

OSDKDouyin::OSDKDouyin() : state_(std::make_shared<State>()) {}

OSDKDouyin::~OSDKDouyin() = default;

void OSDKDouyin::Awake() {
  std::string token = AuthTokenStore::Load(OSDKAuthTokenKey);
  std::string openid = AuthTokenStore::Load(OSDKAuthOpenidKey);
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->Token = std::move(token);
    state_->Openid = std::move(openid);
  }
  // Registration comes after the fields are filled, so a get request that arrives at once already
  // sees the stored values.
  SetupAuthorize();
}

void OSDKDouyin::SetupAuthorize() {
  SetupWith(state_);
}

void OSDKDouyin::SetupWith(const std::shared_ptr<State>& state) {
  {
    // Testing and setting the flag under one lock lets a single caller register, even when the
    // main thread and an SDK update request get here together.
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->_hasSetup) return;
    state->_hasSetup = true;
  }
  auto auth = GameSdk::GetService<IAuthService>();
  // A strong pointer captured here would keep State alive inside the SDK's callbacks, and the
  // kLinkGone answer could never be reached.
  std::weak_ptr<State> weak = state;
  auth->SetAuthInfoGetCallback([weak](AuthInfoReply reply) { OnAuthInfoGet(weak, std::move(reply)); });
  auth->SetAuthInfoUpdateCallback([weak](AuthInfoReply reply) { OnAuthInfoUpdate(weak, std::move(reply)); });
}

// SDK thread.
void OSDKDouyin::OnAuthInfoGet(const std::weak_ptr<State>& weak, AuthInfoReply reply) {
  if (!reply) return;
  auto state = weak.lock();
  if (!state) {
    reply(std::nullopt, kLinkGone);
    return;
  }
  AuthInfo info;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // Both fields are copied under one lock, so the token and the user id belong to the same
    // authorisation.
    info = AuthInfo{state->Token, state->Openid};
  }
  reply(info, std::nullopt);
}

// SDK thread.
void OSDKDouyin::OnAuthInfoUpdate(const std::weak_ptr<State>& weak, AuthInfoReply reply) {
  auto state = weak.lock();
  if (!state) {
    if (reply) reply(std::nullopt, kLinkGone);
    return;
  }
  std::string scope;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // The reply is parked before the authorisation starts, so the completion is sure to find it.
    state->_authInfoUpdateAction = std::move(reply);  // replaces a reply still pending
    scope = state->Scope;
  }
  AuthorizeWith(state, scope);
}

void OSDKDouyin::Authorize(const std::string& scope) {
  AuthorizeWith(state_, scope);
}

void OSDKDouyin::AuthorizeWith(const std::shared_ptr<State>& state, const std::string& scope) {
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->Scope = scope;
  }
  // Covers an Authorize that comes before Awake; otherwise the flag makes it a no-op.
  SetupWith(state);
  GameSdk::GetService<IAuthService>()->Authorize(scope, &OSDKDouyin::OnAuthorizeAnswer);
}

// Main thread.
void OSDKDouyin::OnAuthorizeAnswer(const AuthorizeResponse& response) {
  // The code is a one-time credential: it goes to the game on the bus, never into the log.
  nlohmann::ordered_json logged = nlohmann::ordered_json::object();
  logged["ErrNo"] = response.errNo;
  logged["ErrMsg"] = response.errMsg;
  logged["GrantPermissions"] = response.grantPermissions;
  // By default dump throws on invalid UTF-8; the replace handler keeps a badly encoded errMsg from
  // stopping the dispatch below.
  engine::Debug::Log("response" +
                     logged.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  // Neither branch touches a parked update reply: it waits for the game's completion call.
  if (response.errNo == static_cast<std::int32_t>(platform::sdk::AuthErrNo::Success)) {
    core::MessageManager::DispatchEvent(OSDKEvents::kRequestOAuth, response.authCode);
  } else {
    core::MessageManager::DispatchEvent(OSDKEvents::kRequestOAuthFail, response.errNo);
  }
}

void OSDKDouyin::RequestOAuthSuccess(const std::string& token, const std::string& openid) {
  AuthTokenStore::Save(OSDKAuthTokenKey, token);
  AuthTokenStore::Save(OSDKAuthOpenidKey, openid);
  AuthInfoReply pending;
  AuthInfo info;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->Token = token;
    state_->Openid = openid;
    pending = std::move(state_->_authInfoUpdateAction);
    // A moved-from function object may still test as non-empty, so it is cleared explicitly; a
    // second completion then finds nothing to answer.
    state_->_authInfoUpdateAction = nullptr;
    info = AuthInfo{state_->Token, state_->Openid};
  }
  // Empty when the game itself called Authorize with no SDK update request waiting.
  if (pending) pending(info, std::nullopt);
  AuthorizeSuccess(token, openid);
}

void OSDKDouyin::RequestOAuthFailed(const AuthorizeResponse& entity) {
  AuthInfoReply pending;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    pending = std::move(state_->_authInfoUpdateAction);
    state_->_authInfoUpdateAction = nullptr;
  }
  if (pending) pending(std::nullopt, AuthError{entity.errNo, entity.errMsg});
  core::MessageManager::DispatchEvent(OSDKEvents::kRequestOAuthFail, entity.errNo);
}

void OSDKDouyin::AuthorizeSuccess(const std::string& /*token*/, const std::string& /*openid*/) {
  core::MessageManager::DispatchEvent(OSDKEvents::kAuthorizeSuccess);
}

void OSDKDouyin::RequestOAuth(const std::string& authCode) {
  core::MessageManager::DispatchEvent(OSDKEvents::kRequestOAuth, authCode);
}

void OSDKDouyin::ClearDouYinAuthInfo() {
  GameSdk::GetService<IAuthService>()->ClearAuthInfo();
  {
    // The SDK's thread may be reading these fields for a get request; later ones get two empty
    // texts.
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->Token.clear();
    state_->Openid.clear();
  }
  AuthTokenStore::Delete(OSDKAuthTokenKey);
  AuthTokenStore::Delete(OSDKAuthOpenidKey);
}

}  // namespace Douyin::Game
