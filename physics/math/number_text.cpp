#include "physics/math/number_text.h"

#include <charconv>
#include <cmath>

namespace VQPhysics {
namespace {

std::string GeneralText(double value, int significantDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[64];
  // to_chars with a precision follows printf's %g: fixed for exponents -5 < e < precision,
  // scientific otherwise, trailing zeros removed, at least two exponent digits.
  auto result =
      std::to_chars(text, text + sizeof(text), value, std::chars_format::general, significantDigits);
  std::string out(text, result.ptr);
  for (char& c : out) {
    if (c == 'e') c = 'E';
  }
  return out;
}

}  // namespace

std::string FloatToGeneralText(float value) {
  return GeneralText(static_cast<double>(value), 7);
}
std::string DoubleToGeneralText(double value) {
  return GeneralText(value, 15);
}

}  // namespace VQPhysics
