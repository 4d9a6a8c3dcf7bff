// What the resource patch flow and its window reach on the launcher that started them: the content
// address of the version answer, the language lookup, the launcher's progress bar, its boot
// component and its resources-ready flag. The launcher component registers itself here at
// creation (and clears it when destroyed); without one the flow runs with an empty content address,
// keys shown as they are and no launcher bar. Owns nothing.
#pragma once

#include <string>

namespace engine {
class Slider;
}

namespace launcher {

class Boot;

class IPatchLauncher {
 public:
  virtual ~IPatchLauncher() = default;
  // The version manager's content address (ends with "/hotfix_kvo/<version>/"), "" for none.
  virtual std::string HotfixCdnUrl() const = 0;
  // The language lookup: the localised text of a key, or the key itself.
  virtual std::string LocalizedText(const std::string& key) const = 0;
  // The launcher's progress bar, or null. The scene's own window (which holds that bar) is
  // destroyed when the patch flow replaces it: never return a bar whose object was destroyed.
  virtual engine::Slider* LauncherSlider() const = 0;
  // The boot component the launcher created (its bootScene), or null.
  virtual Boot* BootScene() const = 0;
  // Raises the launcher's LoadAssetsDone.
  virtual void SetLoadAssetsDone(bool done) = 0;
};

struct PatchLauncherLink {
  static IPatchLauncher* instance();
  static void Set(IPatchLauncher* launcher);
  // Set(nullptr) only when `launcher` is the registered one.
  static void Clear(IPatchLauncher* launcher);
  // GetStr through the launcher, or the key itself without one.
  static std::string GetStr(const std::string& key);
};

}  // namespace launcher
