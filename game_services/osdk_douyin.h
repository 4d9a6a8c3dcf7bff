// The platform authorisation for the updatable game code, by the authorisation-code flow: Authorize
// asks the SDK, the answer's code is published as "DyRequestOAuth" (or its error number as
// "DyRequestOAuthFail"), the game exchanges the code with its own server and completes with
// RequestOAuthSuccess / RequestOAuthFailed. It also answers the SDK's own requests for the stored
// authorisation (get: at once; update: after a fresh authorisation). The token and user id live in
// protected storage (auth_token_store.h). A scene component. The SDK's get and update requests
// come on the SDK's thread, everything else on the main thread; the state they share is locked.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/component.h"
#include "platform/sdk/game_sdk.h"

namespace Douyin::Game {

class OSDKDouyin : public engine::Component {
 public:
  OSDKDouyin();
  ~OSDKDouyin() override;

  // For the updatable game code; nothing here sets it.
  inline static OSDKDouyin* Instance = nullptr;

  // Starts an authorisation for `scope` (kept as the scope of later fresh authorisations).
  void Authorize(const std::string& scope);
  // Registers the SDK's get and update callbacks, once.
  void SetupAuthorize();
  // Forgets the authorisation: in the SDK, here and in storage.
  void ClearDouYinAuthInfo();

  // Completions, called by the updatable game code once it has exchanged the authorisation code.
  void RequestOAuthSuccess(const std::string& token, const std::string& openid);
  void RequestOAuthFailed(const platform::sdk::AuthorizeResponse& entity);
  // Publish "DyAuthorizeSuccess" (the arguments are not used) / "DyRequestOAuth" with the code.
  void AuthorizeSuccess(const std::string& token, const std::string& openid);
  void RequestOAuth(const std::string& authCode);

  static constexpr const char* OSDKAuthTokenKey = "osdk_auth_token_key";
  static constexpr const char* OSDKAuthOpenidKey = "osdk_auth_openid_key";

 protected:
  // Loads the stored token and user id, then registers the SDK callbacks.
  void Awake() override;

 private:
  // The fields that the SDK's thread shares with the main thread, behind one lock. The SDK's
  // callbacks hold it weakly, so a request after the component is gone is refused, not a crash.
  struct State {
    std::mutex mutex;
    bool _hasSetup = false;
    platform::sdk::AuthInfoReply _authInfoUpdateAction;  // empty: no reply pending
    std::string Token;
    std::string Openid;
    std::string Scope = "user_info";
  };
  static void SetupWith(const std::shared_ptr<State>& state);
  static void OnAuthInfoGet(const std::weak_ptr<State>& state, platform::sdk::AuthInfoReply reply);
  static void OnAuthInfoUpdate(const std::weak_ptr<State>& state, platform::sdk::AuthInfoReply reply);
  static void AuthorizeWith(const std::shared_ptr<State>& state, const std::string& scope);
  static void OnAuthorizeAnswer(const platform::sdk::AuthorizeResponse& response);

  std::shared_ptr<State> state_;
};

}  // namespace Douyin::Game
