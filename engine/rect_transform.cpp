/*
 * Derives the rectangle's size from the parent chain and converts between the stored position,
 * size and pivot and the two edge offsets. The offsets are not stored: their setters write
 * sizeDelta and anchoredPosition.
 */
#include "engine/rect_transform.h"

#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/sprite.h"

namespace engine {

Vector2 RectTransform::rectSize() const {
  Vector2 parentSize{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  for (GameObject* p = gameObject().parent(); p != nullptr; p = p->parent()) {
    if (auto* r = p->GetComponent<RectTransform>()) {
      parentSize = r->rectSize();
      break;
    }
  }
  // With a parent 800 wide, anchors 0 and 1 and a sizeDelta of -20, the width is 780; equal
  // anchors leave just sizeDelta.
  float w = parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x;
  float h = parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y;
  return {w, h};
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1.0f - pivot.x),
          anchoredPosition.y + sizeDelta.y * (1.0f - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 value) {
  // Read before sizeDelta changes, as offsetMax depends on it. With position 10, size 100 and
  // pivot 0.5 the edges are -40 and 60; a new minimum of -20 gives size 80 and position 20, so the
  // upper edge stays at 60.
  Vector2 keep = offsetMax();
  sizeDelta = {keep.x - value.x, keep.y - value.y};
  anchoredPosition = {value.x + sizeDelta.x * pivot.x, value.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 keep = offsetMin();
  sizeDelta = {value.x - keep.x, value.y - keep.y};
  anchoredPosition = {keep.x + sizeDelta.x * pivot.x, keep.y + sizeDelta.y * pivot.y};
}

void RectTransform::ReadFields(FieldReader& reader) {
  reader.Field("anchorMin", anchorMin);
  reader.Field("anchorMax", anchorMax);
  reader.Field("anchoredPosition", anchoredPosition);
  reader.Field("sizeDelta", sizeDelta);
  reader.Field("pivot", pivot);
}

void ReadFields(FieldReader& reader, Sprite& sprite) {
  reader.Field("name", sprite.name);
  reader.Field("size", sprite.size);
}

}  // namespace engine
