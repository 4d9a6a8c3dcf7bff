/*
 * Computes a world box by transforming the local box's corners and growing a minimum and a maximum
 * around them.
 */
#include "engine/mesh_renderer.h"

#include "engine/field_reader.h"
#include "engine/transform.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
  const Transform& t = transform();
  Vector3 lo = localBounds.min();
  Vector3 hi = localBounds.max();
  Vector3 first = t.TransformPoint(lo);
  Vector3 mn = first;
  Vector3 mx = first;
  for (int i = 1; i < 8; ++i) {
    // The three bits of i pick hi or lo per axis: i = 5 gives hi.x, lo.y, hi.z. Corner 0 is lo,
    // already held in first.
    Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vector3 w = t.TransformPoint(corner);
    mn = {w.x < mn.x ? w.x : mn.x, w.y < mn.y ? w.y : mn.y, w.z < mn.z ? w.z : mn.z};
    mx = {w.x > mx.x ? w.x : mx.x, w.y > mx.y ? w.y : mx.y, w.z > mx.z ? w.z : mx.z};
  }
  return Bounds::FromMinMax(mn, mx);
}

void MeshRenderer::ReadFields(FieldReader& reader) {
  reader.Field("bounds", localBounds);
}

}  // namespace engine
