// The application-quit hook on the boot object: keeps its object across scene loads and shuts the
// asset system down when the application quits. No state of its own.
#pragma once

#include "engine/component.h"

namespace launcher {

class BhvApplicationQuit : public engine::Component {
 protected:
  void Awake() override;
  void OnApplicationQuit() override;
};

}  // namespace launcher
