// Editor scene aids, headless: components draw lines and wire spheres from OnDrawGizmos in the
// current colour, and the drawing is recorded as a list of shapes that a test or a tool can read
// (there is no screen). DrawAll calls OnDrawGizmos over the scene tree in tree order. Main thread only.
#pragma once

#include <vector>

#include "engine/base/vector3.h"

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

struct GizmoShape {
  enum class Kind { Line, WireSphere };
  Kind kind = Kind::Line;
  Color color{};
  Vector3 from{};  // the line's start, or the sphere's centre
  Vector3 to{};    // the line's end
  float radius = 0.0f;
};

struct Gizmos {
  static Color color();  // white (1, 1, 1, 1) at first
  static void SetColor(Color c);
  static void DrawLine(Vector3 from, Vector3 to);
  static void DrawWireSphere(Vector3 center, float radius);

  static const std::vector<GizmoShape>& drawn();
  static void Clear();  // forgets the shapes and restores white
  // Clears, then calls OnDrawGizmos of every enabled component on an active object, in tree order.
  static void DrawAll();
};

}  // namespace engine
