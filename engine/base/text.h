// Locale-independent number texts of the engine: the shortest text that reads back to the same
// float, and fixed-decimal texts. Used by the vector texts and by diagnostic dumps.
#pragma once

#include <string>

namespace engine {

// Shortest round-trip text ("0.1", "-0", "1e-05"); NaN and infinities as "NaN", "Infinity", "-Infinity".
std::string FloatToString(float value);
std::string DoubleToString(double value);
// Fixed notation with the given number of decimals, rounded from the exact binary value.
std::string FixedToString(double value, int decimals);

}  // namespace engine
