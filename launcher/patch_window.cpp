#include "launcher/patch_window.h"

#include <charconv>
#include <typeinfo>

#include "engine/component_registry.h"
#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "engine/ui_widgets.h"
#include "launcher/patch_launcher_link.h"
#include "launcher/patch_messages.h"
#include "platform/framework/state_machine.h"

namespace launcher {

namespace {

engine::GameObject* Child(engine::GameObject& root, const std::string& path) {
  engine::Transform* t = root.transform().Find(path);
  return t == nullptr ? nullptr : &t->gameObject();
}

template <class T>
T* ChildComponent(engine::GameObject& root, const std::string& path) {
  engine::GameObject* go = Child(root, path);
  return go == nullptr ? nullptr : go->GetComponent<T>();
}

std::string OneDecimal(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

void Dress(engine::GameObject& root, const std::string& path, const std::vector<engine::Sprite>& sprites) {
  if (sprites.empty()) return;
  if (auto* image = ChildComponent<engine::Image>(root, path)) image->sprite = sprites.front();
}

// The launcher's bar only while it is a live component of the scene. The scene's own window holds
// that bar and is destroyed when the flow replaces it, so the launcher's pointer may outlive it:
// it is compared with the live components by address and never followed unless found.
engine::Slider* LiveLauncherSlider() {
  IPatchLauncher* launcher = PatchLauncherLink::instance();
  engine::Slider* bar = launcher != nullptr ? launcher->LauncherSlider() : nullptr;
  if (bar == nullptr) return nullptr;
  const engine::Component* wanted = bar;
  engine::Component* found =
      engine::FindFirstComponent([wanted](engine::Component& c) { return &c == wanted; }, true);
  return found != nullptr && !found->destroyed() ? bar : nullptr;
}

}  // namespace

std::string FormatDownloadProgress(int currentCount, int totalCount, std::int64_t currentBytes,
                                   std::int64_t totalBytes) {
  // Bytes to megabytes in single precision, as the window has always shown them.
  const float perMb = 1.0f / 1048576.0f;
  float cur = static_cast<float>(currentBytes) * perMb;
  float total = static_cast<float>(totalBytes) * perMb;
  return std::to_string(currentCount) + "/" + std::to_string(totalCount) + " " + OneDecimal(cur) + "MB/" +
         OneDecimal(total) + "MB";
}

void ScaleBackgroundToCover(engine::GameObject& background) {
  auto* rect = background.GetComponent<engine::RectTransform>();
  auto* image = background.GetComponent<engine::Image>();
  engine::Transform* parent = background.transform().parent();
  auto* parentRect = parent == nullptr ? nullptr : parent->gameObject().GetComponent<engine::RectTransform>();
  if (rect == nullptr || image == nullptr || !image->sprite || parentRect == nullptr) return;
  float W = parentRect->rectSize().x;
  float H = parentRect->rectSize().y;
  float sw = image->sprite->size.x;
  float sh = image->sprite->size.y;
  if (W <= 0.0f || H <= 0.0f || sw <= 0.0f || sh <= 0.0f) return;
  float a = sw / sh;
  float fitW = W / H < a ? W : H * a;
  float fitH = W / H < a ? W / a : H;
  float sx = (W - rect->offsetMin().x - rect->offsetMax().x) / fitW;
  float sy = (H - rect->offsetMin().y - rect->offsetMax().y) / fitH;
  float s = sx > sy ? sx : sy;
  background.transform().SetLocalScale(engine::Vector3{s, s, s});
}

void PatchWindow::ReadFields(engine::FieldReader& reader) {
  reader.Field("bgImages", bgImages);
  reader.Field("bgProBgs", bgProBgs);
  reader.Field("bgProInfos", bgProInfos);
  reader.Field("bgProIconss", bgProIconss);
}

void PatchWindow::Awake() {
  engine::GameObject& root = gameObject();
  _slider = ChildComponent<engine::Slider>(root, "UIWindow/Slider");
  _tips = ChildComponent<engine::Text>(root, "UIWindow/Slider/txt_tips");
  if (_tips != nullptr) _tips->text.clear();
  _messageBoxObj = Child(root, "UIWindow/MessgeBox");
  if (_messageBoxObj != nullptr) _messageBoxObj->SetActive(false);

  auto handler = [this](const platform::framework::IEventMessage& m) { OnHandleEventMessage(m); };
  _eventGroup->AddListener<PatchEventDefine::InitializeFailed>(handler);
  _eventGroup->AddListener<PatchEventDefine::PatchStatesChange>(handler);
  _eventGroup->AddListener<PatchEventDefine::FoundUpdateFiles>(handler);
  _eventGroup->AddListener<PatchEventDefine::DownloadProgressUpdate>(handler);
  _eventGroup->AddListener<PatchEventDefine::PackageVersionUpdateFailed>(handler);
  _eventGroup->AddListener<PatchEventDefine::PatchManifestUpdateFailed>(handler);
  _eventGroup->AddListener<PatchEventDefine::WebFileDownloadFailed>(handler);

  if (_slider != nullptr) {
    _slider->SetMaxValue(100.0f);
    IPatchLauncher* launcher = PatchLauncherLink::instance();
    engine::Slider* bar = LiveLauncherSlider();
    if (launcher != nullptr)
      _slider->SetValue(bar != nullptr ? bar->value() + 2.0f : 2.0f);
    else
      _slider->SetValue(0.0f);
  }

  Dress(root, "UIWindow/Icon", bgProIconss);
  if (engine::GameObject* icon = Child(root, "UIWindow/Icon"); icon != nullptr && !bgProIconss.empty()) {
    icon->transform().SetLocalScale(engine::Vector3{0.2f, 0.2f, 0.2f});
  }
  Dress(root, "UIWindow/bg", bgImages);
  Dress(root, "UIWindow/Slider/Background", bgProBgs);
  Dress(root, "UIWindow/Slider/Fill Area/Fill", bgProInfos);
  if (engine::GameObject* image = Child(root, "UIWindow/Image")) image->SetActive(true);
  if (auto* icon = ChildComponent<engine::Image>(root, "UIWindow/Icon")) icon->SetNativeSize();
  if (engine::GameObject* bg = Child(root, "UIWindow/bg")) ScaleBackgroundToCover(*bg);
}

void PatchWindow::OnDestroy() {
  _eventGroup->RemoveAllListener();
}

void PatchWindow::Update() {
  if (_slider == nullptr || !(_slider->value() > 0.0f)) return;
  float v = _slider->value() + 0.05f;
  if (v > 100.0f) v = 100.0f;
  _slider->SetValue(v);
  if (engine::Slider* bar = LiveLauncherSlider(); bar != nullptr && bar != _slider) bar->SetValue(v);
}

void PatchWindow::SetProgress(float progressSet) {
  if (_slider != nullptr && _slider->value() > 0.0f && progressSet > _slider->value())
    _slider->SetValue(progressSet);
}

void PatchWindow::OnHandleEventMessage(const platform::framework::IEventMessage& message) {
  auto holdBar = [this] {
    if (_slider != nullptr && _slider->value() > 100.0f) _slider->SetValue(100.0f);
  };
  if (dynamic_cast<const PatchEventDefine::InitializeFailed*>(&message) != nullptr) {
    ShowMessageBox(PatchLauncherLink::GetStr("TXT-shilishibai"),
                   [] { UserEventDefine::UserTryInitialize::SendEventMessage(); });
  } else if (auto* m = dynamic_cast<const PatchEventDefine::PatchStatesChange*>(&message)) {
    if (_tips != nullptr) _tips->text = m->Tips;
    holdBar();
  } else if (dynamic_cast<const PatchEventDefine::FoundUpdateFiles*>(&message) != nullptr) {
    UserEventDefine::UserBeginDownloadWebFiles::SendEventMessage();
    holdBar();
  } else if (auto* p = dynamic_cast<const PatchEventDefine::DownloadProgressUpdate*>(&message)) {
    if (_tips != nullptr) {
      _tips->text = FormatDownloadProgress(p->CurrentDownloadCount, p->TotalDownloadCount,
                                           p->CurrentDownloadSizeBytes, p->TotalDownloadSizeBytes);
    }
  } else if (dynamic_cast<const PatchEventDefine::PackageVersionUpdateFailed*>(&message) != nullptr) {
    ShowMessageBox(PatchLauncherLink::GetStr("TXT-shibaigenxin"),
                   [] { UserEventDefine::UserTryUpdatePackageVersion::SendEventMessage(); });
  } else if (dynamic_cast<const PatchEventDefine::PatchManifestUpdateFailed*>(&message) != nullptr) {
    ShowMessageBox(PatchLauncherLink::GetStr("TXT-shibaiwangluo"),
                   [] { UserEventDefine::UserTryUpdatePatchManifest::SendEventMessage(); });
  } else if (auto* f = dynamic_cast<const PatchEventDefine::WebFileDownloadFailed*>(&message)) {
    ShowMessageBox(PatchLauncherLink::GetStr("TXT-shibaixiazai") + " " + f->FileName,
                   [] { UserEventDefine::UserTryDownloadWebFiles::SendEventMessage(); });
  } else {
    throw NotImplementedError(platform::framework::ShortName(typeid(message)));
  }
}

void PatchWindow::ShowMessageBox(const std::string& content, std::function<void()> ok) {
  MessageBox* box = nullptr;
  for (auto& b : _msgBoxList) {
    if (!b->ActiveSelf()) {
      box = b.get();
      break;
    }
  }
  if (box == nullptr) {
    if (_messageBoxObj == nullptr) return;  // a window without a box template cannot ask
    engine::GameObject& copy = engine::Instantiate(*_messageBoxObj, _messageBoxObj->transform().parent());
    auto made = std::make_unique<MessageBox>();
    made->Create(copy);
    box = made.get();
    _msgBoxList.push_back(std::move(made));
  }
  box->Show(content, std::move(ok));
}

bool PatchWindow::MessageBox::ActiveSelf() const {
  return _cloneObject != nullptr && _cloneObject->activeSelf();
}

void PatchWindow::MessageBox::Create(engine::GameObject& cloneObject) {
  _cloneObject = &cloneObject;
  _content = ChildComponent<engine::Text>(cloneObject, "txt_content");
  _btnOK = ChildComponent<engine::Button>(cloneObject, "btn_ok");
  if (_btnOK != nullptr) _btnOK->onClick.AddListener([this] { OnClickYes(); });
}

void PatchWindow::MessageBox::Show(const std::string& content, std::function<void()> clickOK) {
  if (_content != nullptr) _content->text = content;
  _clickOK = std::move(clickOK);
  _cloneObject->SetActive(true);
  _cloneObject->transform().SetAsLastSibling();
}

void PatchWindow::MessageBox::OnClickYes() {
  // The action may show another box: take it out first so this box is cleared, not the new one.
  auto action = std::move(_clickOK);
  _clickOK = nullptr;
  if (action) action();
  if (_content != nullptr) _content->text.clear();
  _cloneObject->SetActive(false);
}

void PatchWindow::MessageBox::Hide() {
  if (_content != nullptr) _content->text.clear();
  _clickOK = nullptr;
  _cloneObject->SetActive(false);
}

void RegisterPatchWindow() {
  engine::ComponentRegistry::Register<PatchWindow>("PatchWindow");
}

}  // namespace launcher
