// A model of the running Android activity for a machine without a phone: a Java object of class
// "android.app.Activity" whose "getSystemService(name)" answers from a table of system services
// (null for a name the device lacks). Install() makes it the engine player's current activity.
// Other device facilities add their own methods to object(). It owns the service table only.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/device/android_java.h"

namespace platform::device {

class ActivityModel {
 public:
  ActivityModel();

  // A new activity, set as AndroidPlayer's current activity.
  static std::shared_ptr<ActivityModel> Install();

  const std::shared_ptr<JavaObject>& object() const { return object_; }

  // What getSystemService answers for `name`; null removes the service.
  void SetSystemService(const std::string& name, std::shared_ptr<JavaObject> service);

 private:
  std::shared_ptr<JavaObject> object_;
  std::shared_ptr<std::mutex> mutex_;
  std::shared_ptr<std::map<std::string, std::shared_ptr<JavaObject>>> services_;
};

}  // namespace platform::device
