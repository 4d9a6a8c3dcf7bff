#include "engine/transform.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "engine/base/debug.h"
#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/scene_tree.h"

namespace engine {
namespace {

// Component-wise a / b with 0 where b is 0, so a flattened axis does not produce infinities.
Vector3 DivideSafe(Vector3 a, Vector3 b) {
  return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f, b.z != 0.0f ? a.z / b.z : 0.0f};
}

}  // namespace

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent();
  return p != nullptr ? &p->transform() : nullptr;
}

Transform& Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform&>(*t);
}

Vector3 Transform::position() const {
  Transform* p = parent();
  return p != nullptr ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 worldPosition) {
  Transform* p = parent();
  localPosition_ = p != nullptr ? p->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p != nullptr ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion worldRotation) {
  Transform* p = parent();
  localRotation_ = p != nullptr ? Quaternion::Inverse(p->rotation()) * worldRotation : worldRotation;
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p != nullptr ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
  Vector3 scaled = Vector3::Scale(localScale_, localPoint);
  Vector3 rotated = localRotation_ * scaled;
  Vector3 inParent = rotated + localPosition_;
  Transform* p = parent();
  return p != nullptr ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
  Transform* p = parent();
  Vector3 inParent = p != nullptr ? p->InverseTransformPoint(worldPoint) : worldPoint;
  Vector3 offset = inParent - localPosition_;
  Vector3 unrotated = Quaternion::Inverse(localRotation_) * offset;
  return DivideSafe(unrotated, localScale_);
}

Vector3 Transform::TransformDirection(Vector3 localDirection) const {
  return rotation() * localDirection;
}

Vector3 Transform::InverseTransformDirection(Vector3 worldDirection) const {
  return Quaternion::Inverse(rotation()) * worldDirection;
}

Vector3 Transform::TransformVector(Vector3 localVector) const {
  Vector3 v = localRotation_ * Vector3::Scale(localScale_, localVector);
  Transform* p = parent();
  return p != nullptr ? p->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(Vector3 worldVector) const {
  Transform* p = parent();
  Vector3 inParent = p != nullptr ? p->InverseTransformVector(worldVector) : worldVector;
  return DivideSafe(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

std::size_t Transform::childCount() const {
  return gameObject().childCount();
}

Transform& Transform::GetChild(std::size_t index) const {
  if (index >= childCount()) throw std::out_of_range("Transform::GetChild: index past the last child");
  return gameObject().child(index).transform();
}

Transform* Transform::Find(const std::string& path) const {
  std::string_view rest = path;
  if (rest.empty()) return nullptr;
  const GameObject* at = &gameObject();
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty()) return nullptr;
    const GameObject* next = nullptr;
    for (std::size_t i = 0; i < at->childCount(); ++i) {
      const GameObject& k = at->child(i);
      if (!k.destroyed() && k.name() == part) {
        next = &k;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
    if (slash != std::string_view::npos && rest.empty()) return nullptr;  // trailing '/'
  }
  return &at->transform();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent()) {
    if (t == &ancestor) return true;
  }
  return false;
}

std::size_t Transform::GetSiblingIndex() const {
  GameObject& go = gameObject();
  if (GameObject* p = go.parent()) {
    for (std::size_t i = 0; i < p->childCount(); ++i) {
      if (&p->child(i) == &go) return i;
    }
    return 0;
  }
  for (std::size_t i = 0; i < SceneTree::rootCount(); ++i) {
    if (&SceneTree::root(i) == &go) return i;
  }
  return 0;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& go = gameObject();
  if (newParent != nullptr && newParent->IsChildOf(*this)) {
    Debug::LogError("Transform::SetParent: " + go.name() + " cannot become a child of its own subtree");
    return;
  }
  if (newParent != nullptr && newParent->gameObject().inScene() != go.inScene()) {
    Debug::LogError("Transform::SetParent: " + go.name() + " and its new parent are not in the same tree");
    return;
  }
  if (!go.inScene() && (newParent == nullptr || go.parent() == nullptr)) {
    Debug::LogError("Transform::SetParent: " + go.name() +
                    " is outside the scene; only its children can move");
    return;
  }
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  SceneTree::Reparent(go, newParent != nullptr ? &newParent->gameObject() : nullptr);

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Transform* p = parent();
    localScale_ = p != nullptr ? DivideSafe(worldScale, p->lossyScale()) : worldScale;
  }
  if (go.inScene()) go.RefreshActivation();
}

void Transform::SetSiblingIndex(std::size_t index) {
  SceneTree::MoveSibling(gameObject(), index);
}

void Transform::SetAsLastSibling() {
  SceneTree::MoveSibling(gameObject(), static_cast<std::size_t>(-1));
}

void Transform::ReadFields(FieldReader& reader) {
  reader.Field("position", localPosition_);
  reader.Field("rotation", localRotation_);
  reader.Field("scale", localScale_);
}

}  // namespace engine
