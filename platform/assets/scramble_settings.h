// The two values bundle files are built and read with: the number of bytes in front of the bundle
// data in a file loaded by offset, and the one-byte key every byte of a stream-read bundle is
// combined with by exclusive or. The content builder and the game's decryption services read the
// same settings, so a build and a client always agree; tests may change them.
#pragma once

#include <cstdint>

namespace platform::assets {

struct BundleScrambleSettings {
  static std::uint64_t FileOffset();  // 32 unless set
  static void SetFileOffset(std::uint64_t bytes);
  static std::uint8_t XorKey();  // 0x5C unless set
  static void SetXorKey(std::uint8_t key);
  static void ResetForTests();
};

}  // namespace platform::assets
