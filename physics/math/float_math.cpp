#include "physics/math/float_math.h"

#include <cmath>

namespace VQPhysics {

float FloatMath::Sin(float x) {
  return ::sinf(x);
}
float FloatMath::Cos(float x) {
  return ::cosf(x);
}
void FloatMath::SinCos(float x, float& sine, float& cosine) {
  ::sincosf(x, &sine, &cosine);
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
