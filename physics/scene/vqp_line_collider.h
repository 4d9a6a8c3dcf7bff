// A cushion segment's collider: one LineShape whose points are in the object's local frame (the
// object's scale is not applied to it). Also gives the segment's object-relative points, fits
// itself to the object's mesh and draws the segment (and its normal) in red as an editing aid.
#pragma once

#include <memory>

#include "physics/line_shape.h"
#include "physics/scene/vqp_shape.h"

namespace VQPhysics {

class VQPLineCollider : public VQPShape {
 public:
  std::shared_ptr<LineShape> line = std::make_shared<LineShape>();

  // `line` itself.
  std::shared_ptr<Shape> shape() override;
  // A new segment between the object-relative offsets of line.point1 and line.point2, with
  // usesNormal and normal as stored.
  std::shared_ptr<Shape> CreateShapeForEngine() override;
  // The object-relative offset of a local point.
  engine::Vector3 TransformLinePoint(engine::Vector3 linePoint) const;

  // From the mesh renderer's world box: e = the world-to-local direction transform of its
  // half-extents; the segment runs from -e to +e along the dominant axis of e (x, then y, then z
  // on ties), 0 on the other two. Nothing without a mesh renderer.
  void SetParamsFromMesh();

  // Field "line": {"point1", "point2", "usesNormal", "normal", "isTrigger", "isActive", "mass"}.
  void ReadFields(engine::FieldReader& reader) override;

 protected:
  void OnDrawGizmos() override;
};

}  // namespace VQPhysics
