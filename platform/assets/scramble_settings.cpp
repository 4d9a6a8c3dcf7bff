#include "platform/assets/scramble_settings.h"

#include <atomic>

namespace platform::assets {

namespace {
constexpr std::uint64_t kDefaultOffset = 32;
constexpr std::uint8_t kDefaultKey = 0x5C;
std::atomic<std::uint64_t> offset{kDefaultOffset};
std::atomic<std::uint8_t> key{kDefaultKey};
}  // namespace

std::uint64_t BundleScrambleSettings::FileOffset() {
  return offset.load();
}
void BundleScrambleSettings::SetFileOffset(std::uint64_t bytes) {
  offset.store(bytes);
}
std::uint8_t BundleScrambleSettings::XorKey() {
  return key.load();
}
void BundleScrambleSettings::SetXorKey(std::uint8_t k) {
  key.store(k);
}
void BundleScrambleSettings::ResetForTests() {
  offset.store(kDefaultOffset);
  key.store(kDefaultKey);
}

}  // namespace platform::assets
