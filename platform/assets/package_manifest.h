// A package's manifest: its name and version, its bundle files (name, size, SHA-256, MD5, how the
// stored file is scrambled, tags) and its assets (location, bundle, type, tags). Read from the
// content server's JSON with every value checked (kinds, ranges, safe file names, bundles that
// exist), so a bad manifest is a clear error and never a path outside the cache. Plain data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/asset_types.h"

namespace platform::assets {

struct ManifestBundle {
  std::string name;
  std::int64_t size = 0;
  std::string sha256;
  std::string md5;
  EBundleEncryption encryption = EBundleEncryption::None;
  std::vector<std::string> tags;
};

struct ManifestAsset {
  std::string location;
  std::string bundle;
  std::string type;
  std::vector<std::string> tags;
};

struct PackageManifest {
  std::string package;
  std::string version;
  std::vector<ManifestBundle> bundles;
  std::vector<ManifestAsset> assets;

  const ManifestAsset* FindAsset(const std::string& location) const;
  const ManifestBundle* FindBundle(const std::string& name) const;

  // False with `error` naming the fault (and `label`, the file it came from).
  static bool Parse(const std::string& text, const std::string& label, PackageManifest& out,
                    std::string& error);
  std::string ToJson() const;
};

// Names of the files of a package on the content server and in the cache.
std::string VersionFileName(const std::string& package);                                   // "P.version"
std::string ManifestFileName(const std::string& package, const std::string& version);      // "P_v.json"
std::string ManifestHashFileName(const std::string& package, const std::string& version);  // "P_v.hash"

}  // namespace platform::assets
