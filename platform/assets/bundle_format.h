// The bundle container: assets packed by location into one file, and how a stored bundle file is
// scrambled. Container layout (little-endian): "VQAB", u32 format 1, u32 entry count, then per
// entry u32 location length, the location, u64 data length, the data. Parsing checks every length
// against what is left, so a cut or corrupt file is an error, never an overread. Stateless.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/assets/asset_types.h"

namespace platform::assets {

using BundleEntries = std::map<std::string, std::string>;  // location -> bytes

std::string PackBundle(const BundleEntries& entries);
// False with `error` set on a malformed container.
bool ParseBundle(std::string_view bytes, BundleEntries& out, std::string& error);

// The stored form of a container: as is, behind the fixed offset, or with every byte XOR-ed with
// the key (BundleScrambleSettings).
std::string ScrambleBundle(const std::string& container, EBundleEncryption encryption);

const char* EncryptionName(EBundleEncryption e);  // "none", "offset", "stream"
bool ParseEncryption(std::string_view name, EBundleEncryption& out);

// A downloaded name that may become a file name: not empty, at most 255 bytes, no separator, no
// NUL, not "." or "..".
bool IsSafeFileName(std::string_view name);
// A version text that may become part of a file name and a URL: 1-64 of [A-Za-z0-9._-], not "..".
bool IsSafeVersion(std::string_view version);

}  // namespace platform::assets
