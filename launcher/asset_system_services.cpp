/*
 * Undoes the byte scrambling of bundles during reads and answers whether a built-in file exists by
 * asking the Android activity. The Java handles and the answers are created on first use and
 * shared by later calls, without any locking.
 */
#include "launcher/asset_system_services.h"

#include "platform/assets/scramble_settings.h"
#include "platform/device/android_java.h"

namespace launcher {

namespace {
std::shared_ptr<platform::device::JavaObject>& playerClass() {
  // Allocated once and never deleted, so no destructor runs on the Java handle at process exit.
  static auto* p = new std::shared_ptr<platform::device::JavaObject>;
  return *p;
}
std::shared_ptr<platform::device::JavaObject>& activity() {
  static auto* a = new std::shared_ptr<platform::device::JavaObject>;
  return *a;
}
}  // namespace

std::uint8_t BundleStream::KEY() {
  return platform::assets::BundleScrambleSettings::XorKey();
}

std::int64_t BundleStream::Read(std::uint8_t* array, std::int64_t offset, std::int64_t count) {
  std::int64_t n = FileStream::Read(array, offset, count);
  const std::uint8_t key = KEY();
  // Only the n bytes actually delivered are changed, starting at offset; the rest of the buffer
  // stays untouched. The same key applies at every file position, so reads may start anywhere.
  for (std::int64_t i = 0; i < n; ++i) array[offset + i] = static_cast<std::uint8_t>(array[offset + i] ^ key);
  return n;
}

std::unordered_map<std::string, bool>& StreamingAssetsHelper::_cacheData() {
  static auto* cache = [] {
    auto* c = new std::unordered_map<std::string, bool>;
    c->reserve(1000);
    return c;
  }();
  return *cache;
}

std::shared_ptr<platform::device::JavaObject> StreamingAssetsHelper::AndroidPlayerClass() {
  if (!playerClass())
    playerClass() =
        std::make_shared<platform::device::JavaObject>(platform::device::AndroidPlayer::kClassName);
  return playerClass();
}

std::shared_ptr<platform::device::JavaObject> StreamingAssetsHelper::CurrentActivity() {
  AndroidPlayerClass();
  // A null activity is not remembered, so the next call asks again.
  if (!activity()) activity() = platform::device::AndroidPlayer::currentActivity();
  return activity();
}

bool StreamingAssetsHelper::FileExists(const std::string& filePath) {
  auto& cache = _cacheData();
  if (auto found = cache.find(filePath); found != cache.end()) return found->second;
  auto act = CurrentActivity();
  if (!act) throw platform::device::AndroidJavaException("No current activity for CheckAssetExist");
  bool exists = act->CallAs<bool>("CheckAssetExist", {std::string(filePath)});
  // Both true and false answers are kept. If the call above throws, nothing is stored and a later
  // query asks again.
  cache.emplace(filePath, exists);
  return exists;
}

void StreamingAssetsHelper::ResetForTests() {
  _cacheData().clear();
  playerClass().reset();
  activity().reset();
}

}  // namespace launcher
