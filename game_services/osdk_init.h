// The start of the platform's game SDK for the updatable game code: InitSDK prepares and starts it
// and publishes "DyInitSuccess" or "DyInitFail" (with the failure's message) on the event bus; the
// getters pass on the SDK's launch facts. A scene component; the start result is kept in the static
// fields. The SDK calls back on the main thread. It owns nothing of the SDK.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"

namespace Douyin::Game {

class OSDKInit : public engine::Component {
 public:
  OSDKInit();
  ~OSDKInit() override;

  // For the updatable game code; nothing here sets it.
  inline static OSDKInit* Instance = nullptr;
  inline static bool InitSuccessed = false;
  inline static std::string initFailInfo;

  // Prepares and starts the SDK; `iOSRequireIDFA` is not used.
  void InitSDK(bool iOSRequireIDFA);
  // Asks the SDK for the advertising identifier.
  void iOS_RequireIDFA();
  bool IsInited();
  std::string GetOpenExtraInfo();
  std::string GetApkAttributionEx();
  std::string GetHumeChannel();
  std::string GetHumeSdkVersion();
  bool IsRunningCloud();

  // The statics back to their start values (for tests).
  static void ResetForTests();

 private:
  // Starts the SDK with the result handlers (the start proper, without the prepare step).
  void StartSdk();

  bool _initOnIDFAResult = false;
  // Lets an SDK callback that outlives the component see that it is gone.
  std::shared_ptr<OSDKInit*> self_;
};

}  // namespace Douyin::Game
