#include "platform/device/vibrator_model.h"

namespace platform::device {

VibratorModel::VibratorModel(bool hasVibrator)
    : state_(std::make_shared<State>()), object_(std::make_shared<JavaObject>("android.os.Vibrator")) {
  state_->hasVibrator = hasVibrator;
  object_->SetMethod("hasVibrator", [state = state_](const std::vector<JavaValue>&) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return JavaValue{state->hasVibrator};
  });
  object_->SetMethod("vibrate", [state = state_](const std::vector<JavaValue>& args) {
    // Vibrator.vibrate(long milliseconds): a Java long, so an int argument is refused like the
    // bridge refuses a signature that does not exist.
    const std::int64_t ms = JavaObject::Arg<std::int64_t>(args, 0, "vibrate");
    std::lock_guard<std::mutex> lock(state->mutex);
    state->vibrations.push_back(ms);
    return JavaValue{};
  });
}

void VibratorModel::SetHasVibrator(bool has) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->hasVibrator = has;
}

std::vector<std::int64_t> VibratorModel::vibrations() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->vibrations;
}

}  // namespace platform::device
