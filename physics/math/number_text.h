// Locale-independent number texts in the general format of the physics dumps: up to 7 significant
// digits for a float and 15 for a double, fixed notation for decimal exponents from -4 to below the
// digit count ("0.0001", "1234567") and "1.5E+07" / "1E-05" style otherwise, trailing zeros dropped; "NaN",
// "Infinity",
// "-Infinity" for the special values.
#pragma once

#include <string>

namespace VQPhysics {

std::string FloatToGeneralText(float value);
std::string DoubleToGeneralText(double value);

}  // namespace VQPhysics
