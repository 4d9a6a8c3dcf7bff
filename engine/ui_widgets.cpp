#include "engine/ui_widgets.h"

#include <cmath>

#include "engine/component_registry.h"
#include "engine/field_reader.h"
#include "engine/game_object.h"

namespace engine {

void ReadFields(FieldReader& reader, Sprite& sprite) {
  reader.Field("name", sprite.name);
  if (reader.Has("rect") && reader.Has("size")) {
    reader.Error("a sprite takes \"rect\" or \"size\", not both");
  }
  if (reader.Has("rect")) {
    std::vector<float> r;
    reader.Field("rect", r);
    if (r.size() != 4) {
      reader.FieldError("rect", "expected [x, y, width, height]");
      return;
    }
    sprite.rect = {r[0], r[1], r[2], r[3]};
  } else if (reader.Has("size")) {
    Vector2 s;
    reader.Field("size", s);
    sprite.rect = {0.0f, 0.0f, s.x, s.y};
  }
  if (!(sprite.rect.width >= 0.0f) || !(sprite.rect.height >= 0.0f)) {
    reader.Error("a sprite's size must be finite and not negative");
  }
}

void RectTransform::ReadFields(FieldReader& reader) {
  reader.Field("size", size);
  reader.Field("offsetMin", offsetMin);
  reader.Field("offsetMax", offsetMax);
}

float Slider::Clamp(float v) const {
  // A NaN value goes to the lower bound, so the bar always shows a value inside its range.
  if (!(v >= min_)) return min_;
  if (v > max_) return max_;
  return v;
}

void Slider::SetValue(float v) {
  value_ = Clamp(v);
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  if (max_ < min_) max_ = min_;
  value_ = Clamp(value_);
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  if (min_ > max_) min_ = max_;
  value_ = Clamp(value_);
}

void Slider::ReadFields(FieldReader& reader) {
  float mn = min_, mx = max_, v = value_;
  reader.Field("minValue", mn);
  reader.Field("maxValue", mx);
  reader.Field("value", v);
  if (mx < mn) reader.Error("maxValue is below minValue");
  min_ = mn;
  max_ = mx < mn ? mn : mx;
  value_ = Clamp(v);
}

void Text::ReadFields(FieldReader& reader) {
  reader.Field("text", text_);
}

void ButtonClickedEvent::AddListener(std::function<void()> listener) {
  if (!listener) return;
  listeners_.push_back(std::make_shared<std::function<void()>>(std::move(listener)));
}

void ButtonClickedEvent::RemoveAllListeners() {
  listeners_.clear();
}

std::size_t ButtonClickedEvent::listenerCount() const {
  return listeners_.size();
}

void ButtonClickedEvent::Invoke() {
  // The snapshot keeps each listener alive while it runs, even when it clears the list.
  const auto snapshot = listeners_;
  for (const auto& l : snapshot) (*l)();
}

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

void Button::ReadFields(FieldReader& reader) {
  reader.Field("interactable", interactable);
}

void Image::SetNativeSize() {
  if (!sprite_.valid()) return;
  RectTransform* rt = GetComponent<RectTransform>();
  if (rt == nullptr) return;
  rt->SetSizeWithCurrentAnchors({sprite_.rect.width, sprite_.rect.height});
}

void Image::ReadFields(FieldReader& reader) {
  reader.Field("sprite", sprite_);
}

void RegisterUiWidgets() {
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Slider>("Slider");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<Image>("Image");
}

}  // namespace engine
