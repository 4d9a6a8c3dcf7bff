// A model of the device's vibrator system service ("android.os.Vibrator"): "hasVibrator" answers the
// configured flag and "vibrate(milliseconds)" records each request in order; nothing shakes. A test
// registers it under the system service name "vibrator" of an ActivityModel and reads the record.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/device/android_java.h"

namespace platform::device {

class VibratorModel {
 public:
  static constexpr const char* kServiceName = "vibrator";

  explicit VibratorModel(bool hasVibrator = true);

  const std::shared_ptr<JavaObject>& object() const { return object_; }

  void SetHasVibrator(bool has);
  // The durations (milliseconds) of the vibrate calls so far, oldest first.
  std::vector<std::int64_t> vibrations() const;

 private:
  struct State {
    std::mutex mutex;
    bool hasVibrator = true;
    std::vector<std::int64_t> vibrations;
  };
  std::shared_ptr<State> state_;
  std::shared_ptr<JavaObject> object_;
};

}  // namespace platform::device
