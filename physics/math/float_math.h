// The one set of single-precision transcendental functions that the physics uses. They are defined
// out of line (float_math.cpp), so no call site can be folded at compile time to a value that the
// library computes differently at run time: every caller, at every optimisation level and with
// either compiler, gets the C library's sinf/cosf/powf result for the same argument.
#pragma once

namespace VQPhysics {

struct FloatMath {
  static float Sin(float x);
  static float Cos(float x);
  static float Pow(float x, float y);
  // Correctly rounded (IEEE), so folding could not change it; kept here so every root is taken alike.
  static float Sqrt(float x);
  static double Sqrt(double x);
  static float Floor(float x);
};

}  // namespace VQPhysics
