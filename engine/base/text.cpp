/*
 * Turns numbers into text through std::to_chars, which ignores the locale, with NaN and infinities
 * spelled out beforehand.
 */
#include "engine/base/text.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {
template <typename T>
std::string Shortest(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // The overload follows T, so 0.1f gives "0.1" and not the longer digits of its double value.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}
}  // namespace

std::string FloatToString(float value) { return Shortest(value); }
std::string DoubleToString(double value) { return Shortest(value); }

std::string FixedToString(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The largest double has 309 digits before the point, so sign, point and 89 decimals still fit.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "NaN";
  return std::string(buf, res.ptr);
}

}  // namespace engine
