#include "launcher/load_dll.h"

#include <exception>
#include <functional>

#include "core/debugger.h"
#include "core/global_config.h"
#include "core/logger_custom.h"
#include "engine/application.h"
#include "engine/base/debug.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/main_thread_dispatcher.h"
#include "engine/player_prefs.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/web_request.h"
#include "launcher/asset_system.h"
#include "launcher/bhv_application_quit.h"
#include "launcher/boot.h"
#include "launcher/global.h"
#include "launcher/loading_language.h"
#include "launcher/patch_window.h"
#include "launcher/version_endpoints.h"
#include "platform/assets/digest.h"

namespace launcher {
namespace {

constexpr const char* kWindowRoot = "PatchWindow";

// The object at a full scene path below the window root ("PatchWindow/UIWindow/Slider"), hidden
// objects included; null (with an engine error line) when the scene lacks it.
engine::GameObject* FindWindowObject(engine::GameObject* root, const std::string& path) {
  engine::GameObject* found = nullptr;
  if (root != nullptr) {
    const std::string prefix = std::string(kWindowRoot) + "/";
    if (path == kWindowRoot) {
      found = root;
    } else if (path.rfind(prefix, 0) == 0) {
      engine::Transform* t = root->transform().Find(path.substr(prefix.size()));
      found = t == nullptr ? nullptr : &t->gameObject();
    }
  }
  if (found == nullptr) engine::Debug::LogError("LoadDll: the scene has no object \"" + path + "\"");
  return found;
}

template <class T>
T* FindWindowComponent(engine::GameObject* root, const std::string& path) {
  engine::GameObject* go = FindWindowObject(root, path);
  if (go == nullptr) return nullptr;
  T* c = go->GetComponent<T>();
  if (c == nullptr) engine::Debug::LogError("LoadDll: \"" + path + "\" lacks the expected widget");
  return c;
}

void SetShown(engine::GameObject* go, bool shown) {
  if (go != nullptr) go->SetActive(shown);
}

void SetShown(engine::Component* c, bool shown) {
  if (c != nullptr) c->gameObject().SetActive(shown);
}

void SetText(engine::Text* t, std::string text) {
  if (t != nullptr) t->text = std::move(text);
}

// Every click listener removed, then the one handler added.
void SetOnlyListener(engine::Button* b, std::function<void()> handler) {
  if (b == nullptr) return;
  b->onClick.RemoveAllListeners();
  b->onClick.AddListener(std::move(handler));
}

void SetFirstSprite(engine::GameObject* root, const std::string& path,
                    const std::vector<engine::Sprite>& list) {
  auto* image = FindWindowComponent<engine::Image>(root, path);
  if (image != nullptr && !list.empty()) image->sprite = list.front();
}

// A download page from the version answer is opened only when it is a web address: a remote
// answer must not make the device open other kinds of URL.
void OpenDownloadPage(const std::string& url) {
  if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) {
    engine::Application::OpenURL(url);
  } else {
    core::Debugger::LogError("download page refused (not an http or https address): " + url);
  }
}

}  // namespace

class LoadDll::PatchLink final : public IPatchLauncher {
 public:
  explicit PatchLink(LoadDll& owner) : owner_(owner) {}
  std::string HotfixCdnUrl() const override { return owner_.HotfixCdnUrl(); }
  std::string LocalizedText(const std::string& key) const override { return LoadDll::GetStr(key); }
  engine::Slider* LauncherSlider() const override { return owner_.sliderCom; }
  Boot* BootScene() const override { return owner_.bootScene; }
  void SetLoadAssetsDone(bool done) override { owner_.LoadAssetsDone = done; }

 private:
  LoadDll& owner_;
};

// Sits on the scene's window object: the patch flow replaces that window, and with it go the
// launcher's bar, tips and dialog; the launcher then drops its pointers to them instead of keeping
// pointers to freed widgets.
class LoadDll::WindowWatch final : public engine::Component {
 public:
  void Watch(LoadDll& owner) {
    owner_ = &owner;
    alive_ = owner.aliveToken_;
  }

 protected:
  void OnDestroy() override {
    if (!alive_.expired() && owner_ != nullptr) owner_->ForgetWindow();
  }

 private:
  LoadDll* owner_ = nullptr;
  std::weak_ptr<int> alive_;
};

LoadDll::LoadDll() = default;

void LoadDll::ForgetWindow() {
  sliderCom = nullptr;
  sliderText = nullptr;
  messageBox = nullptr;
  txt_content = nullptr;
  txt_contentTip = nullptr;
  btn_ok = nullptr;
  btn_contentChoose = nullptr;
  btnGroup = nullptr;
  btn_choose = nullptr;
  btn_cancle = nullptr;
  patchObj = nullptr;
}

LoadDll::~LoadDll() {
  if (patchLink_ != nullptr) PatchLauncherLink::Clear(patchLink_.get());
}

// ---------------------------------------------------------------------------------------------
// Language lookup

std::string LoadDll::GetStr(const std::string& key) {
  if (!loadLanguageDone) return key;
  auto it = MainLanguage.find(key);
  if (it == MainLanguage.end()) return key;
  const auto& text = LanguageText(it->second, engine::PlayerPrefs::GetInt("PlayerLanguage", 0));
  return text.value_or(std::string());
}

void LoadDll::ResetForTests() {
  MainLanguage.clear();
  loadLanguageDone = false;
  instance = nullptr;
  pathObjStatic = nullptr;
}

void LoadDll::RegisterComponents() {
  engine::ComponentRegistry::Register<LoadDll>("LoadDll");
  engine::ComponentRegistry::Register<LoadingLanguage>("LoadingLanguage");
}

// ---------------------------------------------------------------------------------------------
// Creation

void LoadDll::Awake() {
  // (The engine has no performance reporting to switch off.)
  FindTextInfo();
  instance = this;
  patchLink_ = std::make_unique<PatchLink>(*this);
  PatchLauncherLink::Set(patchLink_.get());
  updateCode = 0;
  TempFilePath = engine::Application::temporaryCachePath() + "/Temp/MORVEL";
  LoadingStateCurrState = LoadingState::Wait;
  LoadingStateNextState = LoadingState::WaitLanguage;

  core::GlobalConfig::InitConfig();
  try {
    core::LoggerCustom::Init(core::GlobalConfig::LogConfig());
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("LoadDll: logging could not start: ") + e.what());
  }
  core::Debugger::LogError("LoadDllLoadDllLoadDllLoadDll");
  CheckNeedOpenDebuggerOpen();

  if (sliderCom != nullptr) {
    sliderCom->SetValue(0.0f);
    sliderCom->SetMaxValue(100.0f);
  }
  InitVersionAndStaticUrlSetting();
  InitPlatFormSetting();
  InitChannel();
  SetProjectHong();
  InitHTTPManager();
  InitDeviceInfo();
  engine::MainThreadDispatcher::Post([] { core::Debugger::LogError("主线程监听成功"); });
  Global::InitializeGameingScene = false;
}

void LoadDll::Start() {
  LoadingStateNextState = LoadingState::WaitLanguage;
}

void LoadDll::OnDestroy() {
  if (patchLink_ != nullptr) PatchLauncherLink::Clear(patchLink_.get());
  // The memory goes with the component: a pointer left here would dangle.
  if (instance == this) instance = nullptr;
}

void LoadDll::FindTextInfo() {
  engine::GameObject* root = engine::GameObject::Find(kWindowRoot);
  sliderCom = FindWindowComponent<engine::Slider>(root, "PatchWindow/UIWindow/Slider");
  sliderText = FindWindowComponent<engine::Text>(root, "PatchWindow/UIWindow/Slider/txt_tips");
  messageBox = FindWindowObject(root, "PatchWindow/UIWindow/MessgeBox");
  txt_content = FindWindowComponent<engine::Text>(root, "PatchWindow/UIWindow/MessgeBox/txt_content");
  btn_ok = FindWindowComponent<engine::Button>(root, "PatchWindow/UIWindow/MessgeBox/btn_ok");
  btn_contentChoose = FindWindowComponent<engine::Button>(root, "PatchWindow/UIWindow/MessgeBox/btn_ok4");
  btnGroup = FindWindowObject(root, "PatchWindow/UIWindow/MessgeBox/BtnGroup_2");
  btn_choose = FindWindowComponent<engine::Button>(root, "PatchWindow/UIWindow/MessgeBox/BtnGroup_2/btn_ok2");
  btn_cancle =
      FindWindowComponent<engine::Button>(root, "PatchWindow/UIWindow/MessgeBox/BtnGroup_2/btn_cancle");
  txt_contentTip = FindWindowComponent<engine::Text>(root, "PatchWindow/UIWindow/Text");
  patchObj = FindWindowObject(root, kWindowRoot);
  if (patchObj != nullptr) patchObj->AddComponent<WindowWatch>().Watch(*this);
  DressWindow();
}

void LoadDll::DressWindow() {
  PatchWindow* window = patchObj == nullptr ? nullptr : patchObj->GetComponent<PatchWindow>();
  if (window == nullptr) return;
  engine::GameObject* root = patchObj;
  SetFirstSprite(root, "PatchWindow/UIWindow/Icon", window->bgProIconss);
  SetFirstSprite(root, "PatchWindow/UIWindow/bg", window->bgImages);
  SetFirstSprite(root, "PatchWindow/UIWindow/Slider/Background", window->bgProBgs);
  SetFirstSprite(root, "PatchWindow/UIWindow/Slider/Fill Area/Fill", window->bgProInfos);
  SetShown(FindWindowObject(root, "PatchWindow/UIWindow/Image"), true);
  if (auto* icon = FindWindowComponent<engine::Image>(root, "PatchWindow/UIWindow/Icon"))
    icon->SetNativeSize();
  if (engine::GameObject* bg = FindWindowObject(root, "PatchWindow/UIWindow/bg")) ScaleBackgroundToCover(*bg);
}

void LoadDll::CheckNeedOpenDebuggerOpen() {
  if (engine::Application::isDebugBuild()) {
    core::Debugger::MainLogLevel = 5;
    core::Debugger::LogEnabled = true;
  } else {
    core::Debugger::MainLogLevel = 7;
    core::Debugger::LogEnabled = false;
  }
}

void LoadDll::InitVersionAndStaticUrlSetting() {
  const VersionEndpoints& ep = VersionEndpoints::Current();
  Global::versionUrl = VersionEndpoints::VersionPath(ep.serviceHost);
  Global::staticsReportUrl = VersionEndpoints::ReportPath(ep.serviceHost);
}

void LoadDll::InitPlatFormSetting() {
  Global::platform = "android";
}

void LoadDll::InitChannel() {
  Global::pfChannel = "devud";
}

void LoadDll::SetProjectHong() {
  launcher::VersionManager::ClearBuildFlags();
  launcher::VersionManager::BUILD_YSDK = true;
  launcher::VersionManager::PLATFORM_ANDROID = true;
  launcher::VersionManager::BUILD_PACKAGETYPE = 0;
}

void LoadDll::InitHTTPManager() {
  engine::HttpClientDefaults::SetKeepAlive(false);
  engine::HttpClientDefaults::SetCachingDisabled(true);
}

void LoadDll::InitDeviceInfo() {
  Global::deviceId = engine::PlayerPrefs::GetInt("firstUserAgree", 0) == 1
                         ? engine::Application::deviceUniqueIdentifier()
                         : GetMd5("1000");
  Global::operatingSystem = engine::Application::operatingSystem();
  Global::deviceModel = engine::Application::deviceModel();
}

std::string LoadDll::GetMd5(const std::string& input) {
  return platform::assets::Md5Hex(input);
}

// ---------------------------------------------------------------------------------------------
// The bar

float LoadDll::GetSliderValue() const {
  return sliderCom != nullptr ? sliderCom->value() : 0.0f;
}

void LoadDll::ResetValue(float num) {
  if (sliderCom != nullptr) sliderCom->SetValue(num);
}

void LoadDll::CreepBar(float cap) {
  if (sliderCom == nullptr) return;
  sliderCom->SetValue(sliderCom->value() + 0.05f);
  if (sliderCom->value() > cap) sliderCom->SetValue(cap);
}

std::string LoadDll::HotfixCdnUrl() const {
  return VersionManager != nullptr ? VersionManager->HotfixCdnUrl() : std::string();
}

// ---------------------------------------------------------------------------------------------
// The load machine

void LoadDll::SwitchToLoadState(LoadingState nextState) {
  if (nextState == LoadingStateCurrState) return;
  LoadingStateNextState = nextState;
}

void LoadDll::Update() {
  if (LoadingStateNextState != LoadingStateCurrState) {
    LoadingStateCurrState = LoadingStateNextState;
    switch (LoadingStateCurrState) {
      case LoadingState::Wait:
        break;
      case LoadingState::WaitLanguage:
        onEnterWaitLanguageState();
        break;
      case LoadingState::GETSERVERURL:
        onEnterGetServerUrlState();
        break;
      case LoadingState::FETCH_SERVER:
        onEnterFetchServerState();
        break;
      case LoadingState::WAITFOTLOAD:
        onEnterWaitLoad();
        break;
      case LoadingState::LOAD_STATE_ALL_DONE:
        onEnterLoadStateDown();
        break;
    }
  }
  switch (LoadingStateCurrState) {
    case LoadingState::WaitLanguage:
      updateWaitLanguageState();
      break;
    case LoadingState::GETSERVERURL:
      updateGetServerUrlState();
      break;
    case LoadingState::FETCH_SERVER:
      updateFetchServerState();
      break;
    case LoadingState::WAITFOTLOAD:
      updateWaitLoad();
      break;
    case LoadingState::Wait:
    case LoadingState::LOAD_STATE_ALL_DONE:
      break;
  }
}

void LoadDll::onEnterWaitLanguageState() {
  loadLanguageDone = false;
  auto request = engine::Resources::LoadTextAsync("MainLanguage");
  // The request completes in a later frame; the launcher may be gone by then.
  std::weak_ptr<int> alive = aliveToken_;
  request->SetCompleted([this, alive](engine::ResourceRequest& r) {
    if (alive.expired()) return;
    if (!r.asset()) {
      core::Debugger::LogError("MainLanguage: the language table is missing; the game is not started");
      return;
    }
    std::string error;
    LanguageTable table;
    if (!ReadLanguageTable(r.asset()->text, table, error)) {
      core::Debugger::LogError(error + "; the game is not started");
      return;
    }
    MainLanguage = std::move(table);
    loadLanguageDone = true;
    SetText(txt_contentTip, GetStr("TXT-chuban"));
    SetText(sliderText, GetStr("TXT-chushi"));
  });
}

void LoadDll::updateWaitLanguageState() {
  if (loadLanguageDone) SwitchToLoadState(LoadingState::GETSERVERURL);
}

void LoadDll::onEnterGetServerUrlState() {
  ResetValue(2.0f);
  CheckRedirectDone = false;
  VersionManager = std::make_unique<launcher::VersionManager>();
  StartCoroutine(coCheckRedirect());
}

void LoadDll::updateGetServerUrlState() {
  CreepBar(5.0f);
  if (CheckRedirectDone) SwitchToLoadState(LoadingState::FETCH_SERVER);
}

void LoadDll::onEnterFetchServerState() {
  SetText(sliderText, GetStr("TXT-ChechResource"));
  ResetValue(6.0f);
  coFetchServer();
}

void LoadDll::updateFetchServerState() {
  CreepBar(17.0f);
}

void LoadDll::onEnterWaitLoad() {
  ResetValue(18.0f);
  LoadAssetsDone = false;
  SetShown(btn_ok, true);
  engine::GameObject& boot = engine::GameObject::Create("PatchBoot");
  bootScene = &boot.AddComponent<Boot>();
  boot.AddComponent<BhvApplicationQuit>();
}

void LoadDll::updateWaitLoad() {
  if (!LoadAssetsDone) return;
  if (bootScene != nullptr) {
    engine::Destroy(*bootScene);
    bootScene = nullptr;
  }
  SwitchToLoadState(LoadingState::LOAD_STATE_ALL_DONE);
}

void LoadDll::onEnterLoadStateDown() {
  SetProjectHong();
  LoadGameDll();
}

// ---------------------------------------------------------------------------------------------
// The update decision

void LoadDll::ShowDialog(const std::string& text) {
  SetShown(messageBox, true);
  SetShown(btn_ok, false);
  SetText(txt_content, text);
}

void LoadDll::HideDialog() {
  SetShown(btn_ok, false);
  SetShown(btnGroup, false);
  SetShown(btn_contentChoose, false);
  SetShown(messageBox, false);
}

void LoadDll::coFetchServer() {
  switch (updateCode) {
    case 1:
      NeedUpdate();
      break;
    case 2:
      MustUpdate();
      break;
    case 3:
      AutoUpdate();
      break;
    case 4:
      JumpToDownloadUrl();
      break;
    default: {
      const std::string& notice = VersionManager->Notice();
      if (notice.empty()) {
        GotoWaitState();
        return;
      }
      ShowDialog(notice);
      SetShown(btn_contentChoose, true);
      SetOnlyListener(btn_contentChoose, [this] { GotoWaitState(); });
      break;
    }
  }
}

void LoadDll::NeedUpdate() {
  const std::string& notice = VersionManager->Notice();
  ShowDialog(notice.empty() ? GetStr("TXT-Tiaoguo") : notice);
  SetShown(btnGroup, true);
  SetShown(btn_contentChoose, false);
  SetOnlyListener(btn_choose, [this] { OnClickUpdateAPK(); });
  SetOnlyListener(btn_cancle, [this] { GotoWaitState(); });
}

void LoadDll::MustUpdate() {
  const std::string& notice = VersionManager->Notice();
  ShowDialog(notice.empty() ? GetStr("TXT-Jiance") : notice);
  SetShown(btn_contentChoose, true);
  SetOnlyListener(btn_contentChoose, [this] { OnClickUpdateAPK(); });
}

void LoadDll::AutoUpdate() {
  if (!VersionManager->Notice().empty()) {
    OnClickUpdateAPK();
    return;
  }
  ShowDialog(GetStr("TXT-ChangeNewBao"));
  SetShown(btn_contentChoose, true);
  SetOnlyListener(btn_contentChoose, [this] { OnClickUpdateAPK(); });
}

void LoadDll::JumpToDownloadUrl() {
  const std::string& notice = VersionManager->Notice();
  ShowDialog(IsNullOrWhiteSpace(notice) ? GetStr("TXT-ChangeAnzhuangbao") : notice);
  SetShown(btn_contentChoose, true);
  SetOnlyListener(btn_contentChoose, [this] { OpenDownloadPage(VersionManager->AppDownUrl()); });
}

void LoadDll::GotoWaitState() {
  HideDialog();
  SwitchToLoadState(LoadingState::WAITFOTLOAD);
}

void LoadDll::OnClickUpdateAPK() {
  HideDialog();
  OpenDownloadPage(VersionManager != nullptr ? VersionManager->AppDownUrl() : std::string());
}

// ---------------------------------------------------------------------------------------------
// Hand-over

void LoadDll::LoadGameDll() {
  std::shared_ptr<platform::assets::AssetHandle> handle;
  try {
    handle = AssetSystem::LoadAssetSync<engine::TextAsset>(kHotFixLocation);
  } catch (const std::exception& e) {
    core::Debugger::LogError(std::string("HotFix.dll: the code resource could not be loaded: ") + e.what());
  }
  if (handle != nullptr) {
    auto asset = handle->AssetObject();
    if (handle->Status() == platform::assets::EOperationStatus::Succeed && asset != nullptr) {
      // The copy's digest is what the loader checks the written module against right before it is
      // loaded; the bytes themselves were checked against the manifest when their bundle was read.
      const std::string bytes = asset->bytes;
      platform::code_loader::LoadResult loaded =
          codeLoader_->Load("HotFix.dll", bytes, platform::code_loader::Sha256Hex(bytes));
      if (!loaded) core::Debugger::LogError(loaded.error);
      gameAss = loaded.module;
    } else {
      core::Debugger::LogError("HotFix.dll: the code resource could not be loaded: " + handle->LastError());
    }
  }
  RunMain();
  if (handle != nullptr) handle->Release();
}

void LoadDll::RunMain() {
  core::Debugger::LogError("RunMainRunMain");
  if (gameAss == nullptr) {
    core::Debugger::LogError("dll未加载");
    return;
  }
  if (!IsNullOrWhiteSpace(Global::resourceVersion)) {
    engine::PlayerPrefs::SetString(launcher::VersionManager::ApplicationVersion, Global::resourceVersion);
  }
  platform::code_loader::InvokeResult r = gameAss->Invoke("HotStart", "Main");
  if (!r.ok) core::Debugger::LogError(r.error);
}

}  // namespace launcher
