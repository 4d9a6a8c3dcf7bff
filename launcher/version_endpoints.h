// The addresses of the maker's version service and content server: the service's own host (its
// "/version" and "/report" endpoints, the initial "/cdn" base and the privacy page), the two
// fallback hosts tried when the service cannot be reached, the development host of debug builds,
// and the default content address. Settings with development defaults on the loopback interface;
// a host program overrides them (e.g. from its command line) before the launcher starts.
// Static, never destroyed; main thread only.
#pragma once

#include <string>

namespace launcher {

struct VersionEndpoints {
  std::string serviceHost = "http://127.0.0.1:8080";
  std::string fallbackHost1 = "http://127.0.0.1:9000";
  std::string fallbackHost2 = "http://127.0.0.2:9000";
  std::string developmentHost = "http://127.0.0.3:9000";
  std::string defaultContentUrl = "http://127.0.0.1:8090";

  static VersionEndpoints& Current();
  static void ResetForTests() { Current() = VersionEndpoints{}; }

  static std::string VersionPath(const std::string& host) { return host + "/version"; }
  static std::string ReportPath(const std::string& host) { return host + "/report"; }
};

}  // namespace launcher
