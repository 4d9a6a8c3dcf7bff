// The layout rectangle of a user-interface object, beside its Transform: anchors (fractions of the
// parent rectangle), the anchored position, the size delta and the pivot, as user-interface
// toolkits keep them. The rectangle's size is parentSize * (anchorMax - anchorMin) + sizeDelta,
// the parent size being the nearest ancestor's RectTransform size or the screen's. Offsets are
// derived: offsetMin = anchoredPosition - sizeDelta * pivot, offsetMax = anchoredPosition +
// sizeDelta * (1 - pivot). State only; nothing is drawn. Registered as "RectTransform".
#pragma once

#include "engine/base/vector2.h"
#include "engine/component.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100.0f, 100.0f};
  Vector2 pivot{0.5f, 0.5f};

  // Width and height of the rectangle.
  Vector2 rectSize() const;
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  // Move one edge pair, keeping the other (as the toolkits' setters do).
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);

  // Fields "anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot" ([x, y] each).
  void ReadFields(FieldReader& reader) override;
};

}  // namespace engine
