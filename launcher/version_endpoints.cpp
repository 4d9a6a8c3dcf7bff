#include "launcher/version_endpoints.h"

namespace launcher {

VersionEndpoints& VersionEndpoints::Current() {
  static VersionEndpoints* current = new VersionEndpoints;
  return *current;
}

}  // namespace launcher
