// A perspective camera: where it is, where it looks (+z of its rotation), its vertical field of
// view and its screen in pixels. It only projects; it draws nothing.
#pragma once

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

namespace engine {

class Camera {
 public:
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  int pixelWidth = 1920;
  int pixelHeight = 1080;

  // Screen position of a world point: x and y in pixels from the bottom-left corner, z the
  // distance in front of the camera along its view axis (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace engine
