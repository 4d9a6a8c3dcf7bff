// A mesh renderer, headless: it draws nothing and keeps the mesh's local bounding box (scene field
// "bounds": {"center": [x, y, z], "size": [x, y, z]}) so that its world bounding box can be asked
// for, as the collider fitting aids do. Registered under the type name "MeshRenderer".
#pragma once

#include "engine/bounds.h"
#include "engine/component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  Bounds localBounds{};

  // The world-space box around the eight corners of localBounds taken through the object's
  // local-to-world point transform.
  Bounds bounds() const;

  void ReadFields(FieldReader& reader) override;
};

}  // namespace engine
