// User-interface elements, headless: a rectangle placement, a progress bar, a text, a button and an
// image with its sprite. They keep the state a screen would show (value, text, listeners, sprite,
// sizes) so that code driving a window can be run and observed; nothing is drawn or laid out.
// Scene-file type names: "RectTransform", "Slider", "Text", "Button", "Image" (RegisterUiWidgets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/vector2.h"
#include "engine/component.h"

namespace engine {

class FieldReader;

// A rectangle in pixels: its corner and its size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// A picture's identity and its own rectangle (the size it is drawn at natively). A sprite with an
// empty name is no sprite. Scene field: {"name": "...", "rect": [x, y, width, height]} or
// {"name": "...", "size": [width, height]}.
struct Sprite {
  std::string name;
  engine::Rect rect{};
  bool valid() const { return !name.empty(); }
};
void ReadFields(FieldReader& reader, Sprite& sprite);

// The user-interface placement of an object: its rectangle's size and the offsets of the rectangle's
// corners from its anchors (lower-left and upper-right). Layout is not computed: the values are
// those set. Fields "size" [w, h], "offsetMin" [x, y], "offsetMax" [x, y].
class RectTransform : public Component {
 public:
  engine::Rect rect() const { return {0.0f, 0.0f, size.x, size.y}; }
  void SetSizeWithCurrentAnchors(Vector2 newSize) { size = newSize; }

  Vector2 size{};
  Vector2 offsetMin{};
  Vector2 offsetMax{};

  void ReadFields(FieldReader& reader) override;
};

// A progress bar: a value kept inside [minValue, maxValue] (0 to 1 by default). Setting a bound
// moves the other bound when they would cross, and the value back inside. Fields "minValue",
// "maxValue", "value".
class Slider : public Component {
 public:
  float value() const { return value_; }
  void SetValue(float v);
  float minValue() const { return min_; }
  void SetMinValue(float v);
  float maxValue() const { return max_; }
  void SetMaxValue(float v);

  void ReadFields(FieldReader& reader) override;

 private:
  float Clamp(float v) const;
  float value_ = 0.0f;
  float min_ = 0.0f;
  float max_ = 1.0f;
};

// A text element. Field "text".
class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  void ReadFields(FieldReader& reader) override;

 private:
  std::string text_;
};

// The ordered click listeners of a button. Invoke calls a snapshot of the list, so a listener added
// or removed during a click counts from the next click.
class ButtonClickedEvent {
 public:
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  std::size_t listenerCount() const;
  void Invoke();

 private:
  std::vector<std::shared_ptr<std::function<void()>>> listeners_;
};

// A button. Click is what a player's tap does: the listeners run only when the button can be seen
// and used (active and enabled on an active object, and interactable); returns whether they ran.
class Button : public Component {
 public:
  ButtonClickedEvent onClick;
  bool interactable = true;
  bool Click();

  void ReadFields(FieldReader& reader) override;
};

// An image showing a sprite. SetNativeSize gives the object's RectTransform the sprite's own size.
// Field "sprite".
class Image : public Component {
 public:
  const engine::Sprite& sprite() const { return sprite_; }
  void SetSprite(engine::Sprite sprite) { sprite_ = std::move(sprite); }
  // Nothing without a sprite or without a RectTransform on the object.
  void SetNativeSize();

  void ReadFields(FieldReader& reader) override;

 private:
  engine::Sprite sprite_;
};

// Registers the five types above with the component registry (idempotent).
void RegisterUiWidgets();

}  // namespace engine
