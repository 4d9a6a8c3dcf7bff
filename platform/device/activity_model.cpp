#include "platform/device/activity_model.h"

namespace platform::device {

ActivityModel::ActivityModel()
    : object_(std::make_shared<JavaObject>("android.app.Activity")),
      mutex_(std::make_shared<std::mutex>()),
      services_(std::make_shared<std::map<std::string, std::shared_ptr<JavaObject>>>()) {
  // The method holds the table, not the model, so the activity object outlives a dropped model.
  object_->SetMethod("getSystemService",
                     [mutex = mutex_, services = services_](const std::vector<JavaValue>& args) {
                       const std::string& name = JavaObject::Arg<std::string>(args, 0, "getSystemService");
                       std::lock_guard<std::mutex> lock(*mutex);
                       auto it = services->find(name);
                       if (it == services->end()) return JavaValue{};
                       return JavaValue{it->second};
                     });
}

std::shared_ptr<ActivityModel> ActivityModel::Install() {
  auto model = std::make_shared<ActivityModel>();
  AndroidPlayer::SetCurrentActivity(model->object());
  return model;
}

void ActivityModel::SetSystemService(const std::string& name, std::shared_ptr<JavaObject> service) {
  std::lock_guard<std::mutex> lock(*mutex_);
  if (service) {
    (*services_)[name] = std::move(service);
  } else {
    services_->erase(name);
  }
}

}  // namespace platform::device
