// The short-video platform's game SDK as the game sees it: four services (common, authorisation,
// the union service's platform account, game role) found through the SDK's generic service lookup.
// The interfaces only; ScriptedGameSdk (scripted_game_sdk.h) is the implementation on a machine
// without the platform. Which thread a callback runs on is the implementation's promise: the get
// and update requests for the stored authorisation come on the SDK's own thread, every other result
// on the engine's main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/sdk/sdk_records.h"

namespace platform::sdk {

using ErrorCallback = std::function<void(const std::optional<ErrorInfo>& error)>;

class ICommonService {
 public:
  virtual ~ICommonService() = default;
  virtual void Prepare() = 0;
  virtual void Init(std::function<void()> onSuccess, ErrorCallback onFailed) = 0;
  virtual bool IsInited() = 0;
  // The advertising identifier: whether it could be had, and the identifier.
  virtual void RequestIDFA(std::function<void(bool success, const std::string& idfa)> callback) = 0;
  virtual std::string GetOpenExtraInfo() = 0;
  virtual std::string GetApkAttributionEx() = 0;
  virtual std::string GetHumeChannel() = 0;
  virtual std::string GetHumeSdkVersion() = 0;
  virtual bool IsCloudRuntime() = 0;
};

// The game's answer to an SDK request for authorisation: the record, or the error (one absent).
using AuthInfoReply =
    std::function<void(const std::optional<AuthInfo>& info, const std::optional<AuthError>& error)>;
// An SDK request for authorisation; the reply may be empty (nobody to answer).
using AuthInfoRequest = std::function<void(AuthInfoReply reply)>;

class IAuthService {
 public:
  virtual ~IAuthService() = default;
  virtual void Authorize(const std::string& scope, std::function<void(const AuthorizeResponse&)> answer) = 0;
  // The SDK asks for the stored authorisation through this callback.
  virtual void SetAuthInfoGetCallback(AuthInfoRequest callback) = 0;
  // The SDK asks for a fresh authorisation through this callback.
  virtual void SetAuthInfoUpdateCallback(AuthInfoRequest callback) = 0;
  virtual void ClearAuthInfo() = 0;
};

using UserInfoCallback = std::function<void(const UserInfoResult& result)>;

class IAccountService {
 public:
  virtual ~IAccountService() = default;
  virtual void Login(UserInfoCallback onSuccess, UserInfoCallback onFailed) = 0;
  virtual void SwitchLogin(UserInfoCallback onSuccess, UserInfoCallback onFailed,
                           UserInfoCallback onLogout) = 0;
  virtual void Logout(UserInfoCallback onSuccess, UserInfoCallback onFailed) = 0;
  virtual bool IsLogin() = 0;
};

// The union service groups the platform's account functions.
class IUnionService {
 public:
  virtual ~IUnionService() = default;
  virtual IAccountService& Account() = 0;
};

class IGameRoleService {
 public:
  virtual ~IGameRoleService() = default;
  virtual void ReportGameRole(const std::string& userId, const RoleInfo& role,
                              std::function<void()> onSuccess, ErrorCallback onFailed) = 0;
};

// A service that the SDK in use does not offer.
class SdkServiceMissing : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The SDK's generic service lookup. Static; any thread.
class GameSdk {
 public:
  template <class T>
  static void RegisterService(std::shared_ptr<T> service) {
    Register(std::type_index(typeid(T)), std::shared_ptr<void>(service, service.get()));
  }
  // The service, or null when the SDK has none of that kind.
  template <class T>
  static std::shared_ptr<T> FindService() {
    return std::static_pointer_cast<T>(Find(std::type_index(typeid(T))));
  }
  // The service; throws SdkServiceMissing when there is none.
  template <class T>
  static std::shared_ptr<T> GetService() {
    if (auto s = FindService<T>()) return s;
    throw SdkServiceMissing(std::string("the platform SDK offers no ") + ServiceName(typeid(T)));
  }
  // Forgets every registered service.
  static void Clear();

 private:
  static void Register(std::type_index type, std::shared_ptr<void> service);
  static std::shared_ptr<void> Find(std::type_index type);
  static std::string ServiceName(const std::type_info& type);
};

}  // namespace platform::sdk
