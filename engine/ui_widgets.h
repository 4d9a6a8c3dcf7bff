// The user-interface widgets the launcher and its windows use, state only (nothing is drawn): a
// text element, a progress bar (Slider) that keeps its value inside its range, a button whose click
// runs its listeners, and an image with its sprite. A test or a scripted player reads their state
// and presses buttons with Click(). Registered as "Text", "Slider", "Button" and "Image"; copies
// (Instantiate) keep the settings, not a button's listeners.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/sprite.h"

namespace engine {

class Text : public Component {
 public:
  std::string text;
  int fontSize = 14;

  void ReadFields(FieldReader& reader) override;  // "text", "fontSize"
};

class Slider : public Component {
 public:
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  // The value is clamped into [minValue, maxValue]; a NaN is ignored. Changing the range clamps the
  // value again.
  void SetValue(float v);
  void SetMinValue(float v);
  void SetMaxValue(float v);

  void ReadFields(FieldReader& reader) override;  // "minValue", "maxValue", "value"

 private:
  void Clamp();
  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
};

// The listeners of a click, in the order added; invoking runs a snapshot, so a listener may add or
// remove listeners (the change counts from the next click).
class ClickEvent {
 public:
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  std::size_t listenerCount() const { return listeners_.size(); }
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

class Button : public Component {
 public:
  Button() = default;
  Button(const Button& other) : Component(other), interactable(other.interactable) {}

  bool interactable = true;
  ClickEvent onClick;

  // A press by the player: runs the listeners when the button is interactable, enabled and on an
  // active object; returns whether it did.
  bool Click();

  void ReadFields(FieldReader& reader) override;  // "interactable"
};

class Image : public Component {
 public:
  std::optional<Sprite> sprite;
  // Makes the object's RectTransform the sprite's own size (nothing without both).
  void SetNativeSize();

  void ReadFields(FieldReader& reader) override;  // "sprite": {"name", "size"} or null
};

}  // namespace engine
