// Device helpers for the updatable game code. Vibrator asks the running Android activity for its
// "vibrator" system service and vibrates when the device has one. Off a device (no current
// activity) and on a device without a vibrator it does nothing. No state.
#pragma once

#include <cstdint>

class ToolsMain {
 public:
  // Vibrates the device for `duration` milliseconds.
  static void Vibrator(std::int64_t duration);
};
