/*
 * Rethrows the exception being handled to learn its type, then logs it; with none being handled,
 * the bare throw calls std::terminate.
 */
#include "engine/caught_exception.h"

#include <exception>
#include <string>

#include "engine/base/debug.h"

namespace engine {

void LogCaughtException(std::string_view source) {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogException(std::string(source) + " threw a non-standard exception");
  }
}

}  // namespace engine
