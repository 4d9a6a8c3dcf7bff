// The one set of single-precision transcendental functions that the physics uses. They are defined
// out of line (float_math.cpp), so no call site can be folded at compile time to a value that the
// library computes differently at run time: every caller, at every optimisation level and with
// either compiler, gets the C library's sinf/cosf/powf result for the same argument.
#pragma once

namespace VQPhysics {

struct FloatMath {
  static float Sin(float x);
  static float Cos(float x);
  // Sin(x) and Cos(x) from one call of the C library's sincosf, bit for bit the same two values:
  // glibc computes sinf, cosf and sincosf with one shared argument reduction and polynomial in each
  // of its variants, and picks the variant for all three alike when it is loaded. Checked on every
  // one of the 2^32 float inputs (NaNs and infinities too) on x86-64 with glibc 2.36, with the FMA
  // variant and with the plain SSE2 one. Other CPUs or C libraries may pick code that was not
  // checked; the physics_bodies tests compare the two forms on a spread of inputs at every build.
  static void SinCos(float x, float& sine, float& cosine);
  static float Pow(float x, float y);
  // Correctly rounded (IEEE), so folding could not change it; kept here so every root is taken alike.
  static float Sqrt(float x);
  static double Sqrt(double x);
  static float Floor(float x);
};

}  // namespace VQPhysics
