#include "physics/math/float_math.h"

#include <cmath>

namespace VQPhysics {
namespace {
// The C library's sincosf, called through its address: g++ then jumps to it straight from the
// address the loader resolved, instead of through the call stub of the procedure linkage table
// as well. "used" keeps the pointer a variable that the compiler does not replace with its
// value (which would bring the stub back); nothing assigns it after its initialisation.
[[gnu::used]] void (*librarySinCos)(float, float*, float*) = ::sincosf;
}  // namespace

float FloatMath::Sin(float x) {
  return ::sinf(x);
}
float FloatMath::Cos(float x) {
  return ::cosf(x);
}
void FloatMath::SinCos(float x, float& sine, float& cosine) {
  librarySinCos(x, &sine, &cosine);
}
float FloatMath::Pow(float x, float y) {
  return ::powf(x, y);
}
float FloatMath::Sqrt(float x) {
  return ::sqrtf(x);
}
double FloatMath::Sqrt(double x) {
  return std::sqrt(x);
}
float FloatMath::Floor(float x) {
  return ::floorf(x);
}

}  // namespace VQPhysics
