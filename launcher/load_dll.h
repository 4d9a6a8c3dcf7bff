// The launcher: the component of the game's first scene that brings the game up. At creation it
// finds its bar, tips and message box under "PatchWindow/UIWindow/", starts logging, fills the
// platform, channel and endpoint settings, sets the build flags and the device identity. Each frame
// it advances a six-state load machine: language table, version check, the update decision with its
// dialogs, the resource patch flow (handed to the boot component "PatchBoot"), and the hand-over:
// the code module "Common/HotFix.dll.bytes" is loaded from the patched packages and its entry
// HotStart.Main invoked. The instance stays reachable afterwards (`instance`) for the updatable code.
// It owns its version manager and the loaded code module; the scene owns the widgets it points at.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "launcher/language.h"
#include "launcher/patch_launcher_link.h"
#include "launcher/version_manager.h"
#include "platform/code_loader/code_loader.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace launcher {

class Boot;
class PatchWindow;

class LoadDll : public engine::Component {
 public:
  enum class LoadingState : std::int32_t {
    Wait = 0,
    WaitLanguage = 1,
    GETSERVERURL = 2,
    FETCH_SERVER = 3,
    WAITFOTLOAD = 4,
    LOAD_STATE_ALL_DONE = 5
  };

  // The location of the updatable code module and its entry.
  static inline const std::string kHotFixLocation = "Common/HotFix.dll.bytes";

  static inline LoadDll* instance = nullptr;
  static inline LanguageTable& MainLanguage = *new LanguageTable;
  static inline PatchWindow* pathObjStatic = nullptr;  // never set inside the system

  // Created anew on entering GETSERVERURL; null before.
  std::unique_ptr<launcher::VersionManager> VersionManager;
  bool LoadAssetsDone = false;  // raised by the patch flow when every package is patched
  Boot* bootScene = nullptr;    // the boot component, from WAITFOTLOAD until the hand-over

  LoadDll();
  ~LoadDll() override;

  // The localised text of `key` for the preference "PlayerLanguage"; the key itself before the
  // table is loaded or when the table lacks it; the empty text when the entry lacks that language.
  static std::string GetStr(const std::string& key);
  static bool languageLoaded() { return loadLanguageDone; }

  float GetSliderValue() const;
  void ResetValue(float num);
  // The update buttons' handler: hides the dialog and opens the download page (the state stays).
  void OnClickUpdateAPK();
  // Starts the updatable code module (see load_dll.cpp).
  void RunMain();
  void InitPfSDK() {}

  // Where a code module is loaded (the dlopen loader unless replaced).
  void SetCodeLoader(std::shared_ptr<platform::code_loader::CodeLoader> loader) {
    codeLoader_ = std::move(loader);
  }

  // Inspection, for hosts and tests.
  LoadingState currentState() const { return LoadingStateCurrState; }
  LoadingState requestedState() const { return LoadingStateNextState; }
  std::int32_t updateCodeValue() const { return updateCode; }
  bool checkRedirectDone() const { return CheckRedirectDone; }
  const std::string& tempFilePath() const { return TempFilePath; }
  const std::shared_ptr<platform::code_loader::CodeModule>& gameModule() const { return gameAss; }

  // The version manager's hot-fix content address, "" before there is one.
  std::string HotfixCdnUrl() const;
  engine::Slider* LauncherSlider() const { return sliderCom; }

  // The lower-case hexadecimal MD5 of the input's bytes (32 characters).
  static std::string GetMd5(const std::string& input);

  // Registers "LoadDll" and "LoadingLanguage" with the component registry, for scene files.
  static void RegisterComponents();
  // Forgets the table and the instance (for tests).
  static void ResetForTests();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend struct LoadDllVersionCheck;

  void FindTextInfo();
  // The scene's window is gone (replaced by the patch flow's copy): every widget pointer is dropped.
  void ForgetWindow();
  class WindowWatch;
  void DressWindow();
  void CheckNeedOpenDebuggerOpen();
  void InitVersionAndStaticUrlSetting();
  void InitPlatFormSetting();
  void InitChannel();
  static void SetProjectHong();
  void InitHTTPManager();
  void InitDeviceInfo();

  void SwitchToLoadState(LoadingState nextState);
  void onEnterWaitLanguageState();
  void onEnterGetServerUrlState();
  void onEnterFetchServerState();
  void onEnterWaitLoad();
  void onEnterLoadStateDown();
  void updateWaitLanguageState();
  void updateGetServerUrlState();
  void updateFetchServerState();
  void updateWaitLoad();

  // The bar + 0.05, held at `cap`.
  void CreepBar(float cap);

  void coFetchServer();
  void NeedUpdate();
  void MustUpdate();
  void AutoUpdate();
  void JumpToDownloadUrl();
  void GotoWaitState();
  void ShowDialog(const std::string& text);
  void HideDialog();

  // The version check (version_check.cpp).
  engine::Coroutine coCheckRedirect();
  void OnCheckAppVersionFinish(const std::string& dataAsText);

  void LoadGameDll();

  engine::Slider* sliderCom = nullptr;
  engine::Text* sliderText = nullptr;
  engine::GameObject* messageBox = nullptr;
  engine::Text* txt_content = nullptr;
  engine::Text* txt_contentTip = nullptr;
  engine::Button* btn_ok = nullptr;
  engine::Button* btn_contentChoose = nullptr;
  engine::GameObject* btnGroup = nullptr;
  engine::Button* btn_choose = nullptr;
  engine::Button* btn_cancle = nullptr;
  static inline bool loadLanguageDone = false;
  std::int32_t updateCode = 0;
  LoadingState LoadingStateCurrState = LoadingState::Wait;
  LoadingState LoadingStateNextState = LoadingState::Wait;
  std::string TempFilePath;
  engine::GameObject* patchObj = nullptr;
  bool CheckRedirectDone = false;
  std::int32_t indexWebGl = 0;
  std::shared_ptr<platform::code_loader::CodeModule> gameAss;

  // What the patch flow and its window reach on the launcher, registered with PatchLauncherLink.
  class PatchLink;
  std::unique_ptr<PatchLink> patchLink_;
  // Expires with the launcher, for callbacks that may arrive after it is gone.
  std::shared_ptr<int> aliveToken_ = std::make_shared<int>(0);
  std::shared_ptr<platform::code_loader::CodeLoader> codeLoader_ =
      std::make_shared<platform::code_loader::SharedObjectLoader>();
};

}  // namespace launcher
