#include "platform/device/android_java.h"

namespace platform::device {

void JavaObject::SetMethod(std::string name, Method method) {
  std::lock_guard<std::mutex> lock(mutex_);
  methods_[std::move(name)] = std::make_shared<const Method>(std::move(method));
}

bool JavaObject::HasMethod(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return methods_.find(std::string(name)) != methods_.end();
}

JavaValue JavaObject::Call(std::string_view name, std::vector<JavaValue> args) const {
  std::shared_ptr<const Method> method;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = methods_.find(std::string(name));
    if (it != methods_.end()) method = it->second;
  }
  // Called outside the lock, so a method may call back into the same object.
  if (!method || !*method) {
    throw AndroidJavaException("java.lang.NoSuchMethodError: no method " + std::string(name) + " in " +
                               className_);
  }
  return (*method)(args);
}

namespace {
struct PlayerState {
  std::mutex mutex;
  std::shared_ptr<JavaObject> activity;
};
PlayerState& Player() {
  static PlayerState* state = new PlayerState;
  return *state;
}
}  // namespace

std::shared_ptr<JavaObject> AndroidPlayer::currentActivity() {
  std::lock_guard<std::mutex> lock(Player().mutex);
  return Player().activity;
}

void AndroidPlayer::SetCurrentActivity(std::shared_ptr<JavaObject> activity) {
  std::lock_guard<std::mutex> lock(Player().mutex);
  Player().activity = std::move(activity);
}

}  // namespace platform::device
