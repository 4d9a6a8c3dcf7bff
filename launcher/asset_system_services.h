// The services the patch flow hands to the asset package: BundleStream, the file stream that
// unscrambles a bundle as it is read (every delivered byte XOR-ed with KEY), and
// StreamingAssetsHelper, which asks the Android activity's "CheckAssetExist" whether a built-in file
// exists, at most once per path for the whole run. The query and decryption service classes
// themselves are nested in the package initialisation node (patch_fsm_nodes.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/assets/file_stream.h"

namespace platform::device {
class JavaObject;
}

namespace launcher {

class BundleStream : public platform::assets::FileStream {
 public:
  // The key the content build scrambled the bundles with (a setting shared with the builder).
  static std::uint8_t KEY();

  BundleStream(const std::string& path, platform::assets::FileMode mode) : FileStream(path, mode) {}
  BundleStream(const std::string& path, platform::assets::FileMode mode, platform::assets::FileAccess access,
               platform::assets::FileShare share, int bufferSize, bool useAsync)
      : FileStream(path, mode, access, share, bufferSize, useAsync) {}

  std::int64_t Read(std::uint8_t* array, std::int64_t offset, std::int64_t count) override;
};

struct StreamingAssetsHelper {
  static bool FileExists(const std::string& filePath);
  static std::shared_ptr<platform::device::JavaObject> AndroidPlayerClass();
  static std::shared_ptr<platform::device::JavaObject> CurrentActivity();
  // Drops the cached answers and handles (tests only: on a device they live for the whole run).
  static void ResetForTests();

 private:
  static std::unordered_map<std::string, bool>& _cacheData();
};

}  // namespace launcher
