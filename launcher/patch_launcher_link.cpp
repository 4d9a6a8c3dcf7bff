#include "launcher/patch_launcher_link.h"

namespace launcher {

namespace {
IPatchLauncher* registered = nullptr;
}

IPatchLauncher* PatchLauncherLink::instance() {
  return registered;
}
void PatchLauncherLink::Set(IPatchLauncher* launcher) {
  registered = launcher;
}
void PatchLauncherLink::Clear(IPatchLauncher* launcher) {
  if (registered == launcher) registered = nullptr;
}
std::string PatchLauncherLink::GetStr(const std::string& key) {
  return registered != nullptr ? registered->LocalizedText(key) : key;
}

}  // namespace launcher
