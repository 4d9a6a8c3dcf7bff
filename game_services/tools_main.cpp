/*
 * Reaches the vibrator through a chain of Java calls, checking each object for null before using
 * it; the duration stays 64 bits wide, as Java's long is.
 */
#include "game_services/tools_main.h"

#include "platform/device/android_java.h"

void ToolsMain::Vibrator(std::int64_t duration) {
  using platform::device::AndroidPlayer;
  using platform::device::JavaObject;
  using platform::device::JavaValue;
  const std::shared_ptr<JavaObject> activity = AndroidPlayer::currentActivity();
  if (!activity) return;
  const auto vibrator =
      activity->CallAs<std::shared_ptr<JavaObject>>("getSystemService", {JavaValue{std::string("vibrator")}});
  if (!vibrator) return;
  if (vibrator->CallAs<bool>("hasVibrator")) vibrator->Call("vibrate", {JavaValue{duration}});
}
