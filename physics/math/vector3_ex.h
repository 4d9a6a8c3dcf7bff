// Vector3Ex: static functions on the engine's three-float vector (component-wise Sign/Min/Max that
// pick by a plain comparison, table-plane turns, Catmull-Rom curves, distances) and the writable
// constants down, up and zero. Single precision, each product and sum rounded on its own in the
// order written; nothing here allocates.
#pragma once

#include "engine/base/camera.h"
#include "engine/base/vector3.h"

namespace Game::MatchUtils {

class Vector3Ex {
 public:
  // Set at start-up; writable, though nothing in the engine writes them.
  static engine::Vector3 down;  // (0, -1, 0)
  static engine::Vector3 up;    // (0, 1, 0)
  static engine::Vector3 zero;  // (0, 0, 0); the cloth model replaces its y before use

  static bool IsNaN(engine::Vector3 vec);
  // All three components exactly 0 (no tolerance).
  static bool IsZero(engine::Vector3 vector);
  static engine::Vector3 Abs(engine::Vector3 vec);
  // Per component 1 when >= 0, else -1 (NaN gives -1).
  static engine::Vector3 Sign(engine::Vector3 vec);
  static engine::Vector3 Min(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 Max(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 AbsMin(engine::Vector3 a, engine::Vector3 b);
  // (v.z, 0, 0 - v.x): a quarter turn on the table plane.
  static engine::Vector3 OnGroundOrthogonal(engine::Vector3 v);
  // t clamped to [0, 1], then MathEx::CatmullRomLerp per component.
  static engine::Vector3 CatmullRomLerp(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                        engine::Vector3 p4, float t);
  // vectorToRotate taken as coordinates (right, up, forward) in the frame whose forward is fwd, up is
  // (0, 1, 0) and right is cross(fwd, up).
  static engine::Vector3 RotateBasedOnFwd(engine::Vector3 fwd, engine::Vector3 vectorToRotate);
  static engine::Vector3 WorldToScreenPoint(const engine::Camera& camera, engine::Vector3 pos);
  // (0 - x, y, 0 - z)
  static engine::Vector3 Mirror(engine::Vector3 vector);
  // (vector.x, y, vector.z)
  static engine::Vector3 OnGround(engine::Vector3 vector, float y);
  // Distance on the table plane: sqrt((b.x - a.x)^2 + (b.z - a.z)^2).
  static float HorizontalDistance(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 LerpNotClamped(engine::Vector3 from, engine::Vector3 to, float tNotClamped);
  // The cross product with its z component negated.
  static engine::Vector3 LeftHandCross(engine::Vector3 a, engine::Vector3 b);
  // (x, y, -z)
  static engine::Vector3 GetReverseHandedVector(engine::Vector3 vector);
  // cross(e - s, p - s) . perpendicularAxis >= 0
  static bool IsRight(engine::Vector3 s, engine::Vector3 e, engine::Vector3 p,
                      engine::Vector3 perpendicularAxis);
  // Distance from point to the segment lineStart-lineEnd (to the nearer end beyond either end).
  static float PointToLineDistance(engine::Vector3 point, engine::Vector3 lineStart, engine::Vector3 lineEnd);
};

}  // namespace Game::MatchUtils

namespace VQPhysics {
using Game::MatchUtils::Vector3Ex;
}  // namespace VQPhysics
