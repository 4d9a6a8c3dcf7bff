#include "launcher/loading_language.h"

#include "engine/base/debug.h"
#include "engine/game_object.h"
#include "engine/ui_widgets.h"

namespace launcher {

void LoadingLanguage::Start() {
  engine::GameObject* bar = engine::GameObject::Find("UIWindow/Slider");
  engine::GameObject* tip = engine::GameObject::Find("UIWindow/Slider/txt_tips");
  sliderCom = bar != nullptr ? bar->GetComponent<engine::Slider>() : nullptr;
  sliderText = tip != nullptr ? tip->GetComponent<engine::Text>() : nullptr;
  if (sliderCom == nullptr) {
    engine::Debug::LogError("LoadingLanguage: the scene has no bar at \"UIWindow/Slider\"");
    return;
  }
  sliderCom->SetMaxValue(100.0f);
  sliderCom->SetValue(0.0f);
}

void LoadingLanguage::Update() {
  if (sliderCom != nullptr) sliderCom->SetValue(sliderCom->value() + 0.013f);
}

}  // namespace launcher
