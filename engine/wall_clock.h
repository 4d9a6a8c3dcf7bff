// The engine's wall clock: the local date and time used for log line prefixes and file headers.
// A test can pin it to a fixed instant so that time-stamped output is exact. Thread-safe; it owns
// nothing but the optional fixed instant.
#pragma once

#include <chrono>

namespace engine {

struct WallClock {
  using time_point = std::chrono::system_clock::time_point;

  // The fixed instant when one is set, else std::chrono::system_clock::now().
  static time_point Now();
  static void SetFixed(time_point tp);
  static void ClearFixed();
  static bool IsFixed();
};

}  // namespace engine
