#include "engine/ui_widgets.h"

#include <cmath>

#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"

namespace engine {

void Text::ReadFields(FieldReader& reader) {
  reader.Field("text", text);
  std::int32_t size = fontSize;
  reader.Field("fontSize", size);
  fontSize = size;
}

void Slider::Clamp() {
  if (value_ < min_) value_ = min_;
  if (value_ > max_) value_ = max_;
}

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  value_ = v;
  Clamp();
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  Clamp();
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  Clamp();
}

void Slider::ReadFields(FieldReader& reader) {
  float lo = min_;
  float hi = max_;
  float v = value_;
  reader.Field("minValue", lo);
  reader.Field("maxValue", hi);
  reader.Field("value", v);
  if (hi < lo) reader.Error("maxValue is below minValue");
  min_ = lo;
  max_ = hi;
  SetValue(v);
}

void ClickEvent::AddListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void ClickEvent::RemoveAllListeners() {
  listeners_.clear();
}

void ClickEvent::Invoke() const {
  std::vector<std::function<void()>> snapshot = listeners_;
  for (auto& l : snapshot) l();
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
  auto* rect = GetComponent<RectTransform>();
  if (rect == nullptr || !sprite) return;
  rect->sizeDelta = sprite->size;
}

void Image::ReadFields(FieldReader& reader) {
  if (const nlohmann::json* j = reader.Raw("sprite")) {
    if (j->is_null()) {
      sprite.reset();
    } else {
      Sprite s;
      FieldReader::ReadValue(*j, reader.path() + "/sprite", reader.context(), s);
      sprite = s;
    }
  }
}

}  // namespace engine
