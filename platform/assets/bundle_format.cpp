/*
 * Serialises a map of location to bytes into one container string and reads it back, and
 * separately turns a container into its stored form. The Put helpers append little-endian integers
 * and Reader consumes them in the same order, so PackBundle and ParseBundle must change together.
 * Scrambling lies outside the container: ParseBundle expects bytes whose offset or XOR has already
 * been undone. The name and version checks at the end do not depend on the container.
 */
#include "platform/assets/bundle_format.h"

#include <cstring>

#include "platform/assets/scramble_settings.h"

namespace platform::assets {

namespace {

constexpr char kMagic[4] = {'V', 'Q', 'A', 'B'};
constexpr std::uint32_t kFormat = 1;

void PutU32(std::string& out, std::uint32_t v) {
  // Shifting instead of copying memory gives the same bytes on any host: 0x00000102 is written as
  // 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A cursor over borrowed bytes: the views it hands out point into the source buffer and are good
// only while that buffer lives.
struct Reader {
  std::string_view data;
  std::size_t pos = 0;
  bool Take(std::size_t n, std::string_view& out) {
    // `pos` never passes the end, so the subtraction cannot wrap, whereas `pos + n` could overflow
    // for a huge `n`.
    if (data.size() - pos < n) return false;
    out = data.substr(pos, n);
    pos += n;
    return true;
  }
  bool U32(std::uint32_t& v) {
    std::string_view b;
    if (!Take(4, b)) return false;
    v = 0;
    // The cast to unsigned char stops a byte of 0x80 or more from sign-extending over the higher
    // bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return true;
  }
  bool U64(std::uint64_t& v) {
    std::string_view b;
    if (!Take(8, b)) return false;
    v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return true;
  }
};

}  // namespace

std::string PackBundle(const BundleEntries& entries) {
  std::string out(kMagic, 4);
  PutU32(out, kFormat);
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  // The map iterates in key order, so equal entries give identical bytes and therefore identical
  // digests.
  for (const auto& [location, bytes] : entries) {
    PutU32(out, static_cast<std::uint32_t>(location.size()));
    out += location;
    PutU64(out, bytes.size());
    out += bytes;
  }
  return out;
}

bool ParseBundle(std::string_view bytes, BundleEntries& out, std::string& error) {
  out.clear();
  Reader r{bytes};
  std::string_view magic;
  if (!r.Take(4, magic) || std::memcmp(magic.data(), kMagic, 4) != 0) {
    error = "not a bundle (bad magic)";
    return false;
  }
  std::uint32_t format = 0, count = 0;
  if (!r.U32(format) || format != kFormat) {
    error = "unsupported bundle format";
    return false;
  }
  if (!r.U32(count)) {
    error = "bundle header cut short";
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t nameLen = 0;
    std::uint64_t dataLen = 0;
    std::string_view name, data;
    // The 64-bit length is compared with the whole input before it is narrowed, so it cannot wrap
    // to a small value where size_t has 32 bits.
    if (!r.U32(nameLen) || !r.Take(nameLen, name) || !r.U64(dataLen) || dataLen > bytes.size() ||
        !r.Take(static_cast<std::size_t>(dataLen), data)) {
      error = "bundle entry " + std::to_string(i) + " cut short";
      out.clear();
      return false;
    }
    // When a location occurs twice, emplace keeps the first entry.
    out.emplace(std::string(name), std::string(data));
  }
  if (r.pos != bytes.size()) {
    error = "bundle has trailing bytes";
    out.clear();
    return false;
  }
  return true;
}

std::string ScrambleBundle(const std::string& container, EBundleEncryption encryption) {
  switch (encryption) {
    case EBundleEncryption::None:
      return container;
    case EBundleEncryption::FileOffset: {
      // The container begins right after the filler, so a reader has to skip exactly FileOffset()
      // bytes.
      std::string out(static_cast<std::size_t>(BundleScrambleSettings::FileOffset()), '\0');
      // A recognisable filler, so a file read from its start fails the magic check.
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
      return out + container;
    }
    case EBundleEncryption::Stream: {
      std::string out = container;
      const auto key = static_cast<char>(BundleScrambleSettings::XorKey());
      // XOR is its own inverse: the same pass over the stored bytes restores the container.
      for (char& c : out) c = static_cast<char>(c ^ key);
      return out;
    }
  }
  return container;
}

const char* EncryptionName(EBundleEncryption e) {
  switch (e) {
    case EBundleEncryption::None:
      return "none";
    case EBundleEncryption::FileOffset:
      return "offset";
    case EBundleEncryption::Stream:
      return "stream";
  }
  return "none";
}

bool ParseEncryption(std::string_view name, EBundleEncryption& out) {
  if (name == "none")
    out = EBundleEncryption::None;
  else if (name == "offset")
    out = EBundleEncryption::FileOffset;
  else if (name == "stream")
    out = EBundleEncryption::Stream;
  else
    return false;
  return true;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    // Both separators are refused on every platform; a NUL would end the path early in C file
    // calls.
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

bool IsSafeVersion(std::string_view v) {
  if (v.empty() || v.size() > 64 || v == "." || v == "..") return false;
  for (char c : v) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace platform::assets
