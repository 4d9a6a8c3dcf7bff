// Where the platform authorisation's token and user id are kept between runs: the device's
// protected storage (platform::ProtectedStorage::Default()). A value that an earlier version kept
// in the plain stored preferences under the same key is still read, moved into the protected store
// and deleted from the preferences. Values are never written in the clear and never logged; a
// store that fails is reported on the engine log by key name only.
#pragma once

#include <string>

namespace Douyin::Game {

struct AuthTokenStore {
  // The stored value, or the empty text when there is none (or it cannot be read).
  static std::string Load(const std::string& key);
  // False (with an engine error line) when the protected store could not keep it.
  static bool Save(const std::string& key, const std::string& value);
  // Removes the key from the protected store and from the plain preferences.
  static void Delete(const std::string& key);
};

}  // namespace Douyin::Game
