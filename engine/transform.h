// An object's placement (local position, rotation and scale relative to its parent) and its place
// in the hierarchy: parent, children in order, sibling index, lookup by relative path. World values
// are computed from the chain of parents on each call (nothing is cached): a point goes to the
// parent's space as localRotation * (localScale . p) + localPosition, and so on up to the root.
// Every object has exactly one Transform, its first component; it cannot be removed or disabled.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/component.h"

namespace engine {

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform&) = delete;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }  // identity by default
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }  // (1, 1, 1) by default
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  Quaternion rotation() const;
  void SetRotation(Quaternion worldRotation);
  // The product of the scales up the chain (exact only without rotated non-uniform scales).
  Vector3 lossyScale() const;

  // Local to world: points with position, rotation and scale; directions with rotation only;
  // vectors with rotation and scale. The inverses undo them (a zero scale component gives 0 there).
  Vector3 TransformPoint(Vector3 localPoint) const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;
  Vector3 TransformDirection(Vector3 localDirection) const;
  Vector3 InverseTransformDirection(Vector3 worldDirection) const;
  Vector3 TransformVector(Vector3 localVector) const;
  Vector3 InverseTransformVector(Vector3 worldVector) const;

  Transform* parent() const;
  Transform& root() const;
  // Moves the object to the end of `newParent`'s children (to the end of the roots when null). With
  // worldPositionStays the world position, rotation and scale are kept, else the local values.
  // A parent inside the object's own subtree, or a parent in another tree (scene vs detached), is
  // refused with an engine error line. Activation hooks follow from the new parent's state.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  std::size_t childCount() const;
  Transform& GetChild(std::size_t index) const;  // throws std::out_of_range past the end
  // The descendant at the '/'-separated path of names relative to this object, inactive objects
  // included; null when a step is missing or the path is empty.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& ancestor) const;  // true also for the object itself
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);  // clamped to the last place
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Fields "position" [x, y, z], "rotation" [x, y, z, w], "scale" [x, y, z], all local.
  void ReadFields(FieldReader& reader) override;

 private:
  Vector3 localPosition_{};
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
