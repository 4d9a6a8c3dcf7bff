// The boot component of the object "PatchBoot": it sets the frame-rate target and background
// running, brings the asset system up in the host play mode (offline without a content address)
// and patches the packages "HotResources" and then "AllPackage" one after the other through the
// patch manager. Destroying it ends the patch manager. It owns only its list of package names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "platform/assets/asset_types.h"

namespace launcher {

class Boot : public engine::Component {
 public:
  platform::assets::EPlayMode PlayMode = platform::assets::EPlayMode::HostPlayMode;
  std::vector<std::string> packages;
  std::int32_t loadIndex = 0;

  // Starts the next package and returns false; with every package done empties the list and
  // returns true.
  bool ToNextPakage();
  // The content address + "BuildinFiles".
  static std::string GetHostServerURL();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ToDownLoadNext();
};

}  // namespace launcher
