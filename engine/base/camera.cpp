/*
 * Maps a world point into the camera's own frame, then divides by depth and scales to pixels; the
 * clip planes play no part.
 */
#include "engine/base/camera.h"

#include <cmath>

#include "engine/base/mathf.h"

namespace engine {

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 local = Quaternion::Inverse(rotation) * (world - position);
  float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  float aspect = pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
  // Both values divide below, so a point level with the camera or a zero field of view gives pixel
  // (0, 0).
  if (local.z == 0.0f || tanHalf == 0.0f) return {0.0f, 0.0f, local.z};
  float ndcX = local.x / (local.z * tanHalf * aspect);
  float ndcY = local.y / (local.z * tanHalf);
  float sx = (ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth);
  float sy = (ndcY + 1.0f) * 0.5f * static_cast<float>(pixelHeight);
  return {sx, sy, local.z};
}

}  // namespace engine
