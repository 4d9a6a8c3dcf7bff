// The content build: packs a folder into one package for the content server. Each top-level
// sub-folder becomes one bundle ("<package>_<folder>.bundle", lower case; files at the top go to
// "<package>_root.bundle"), every file an asset at "Assets/AssetsBundle/<relative path>"; the
// manifest records each bundle's size, SHA-256 and MD5 as stored. Writes into `outFolder`:
// the bundles, "<package>_<version>.json", its ".hash" (the manifest's SHA-256) and
// "<package>.version". Stateless.
#pragma once

#include <string>

#include "platform/assets/asset_types.h"
#include "platform/assets/package_manifest.h"

namespace platform::assets {

struct ContentBuildOptions {
  std::string package;
  std::string version;
  EBundleEncryption encryption = EBundleEncryption::Stream;
};

// The asset type a file is given by its extension: ".bytes", ".txt", ".json" "TextAsset", ".mp4"
// "VideoClip", ".scene" "Scene", else "RawFile".
std::string AssetTypeForFile(const std::string& fileName);

// False with `error` when the folder cannot be read or the output written.
bool BuildPackageFolder(const std::string& sourceFolder, const std::string& outFolder,
                        const ContentBuildOptions& options, PackageManifest& manifest, std::string& error);

}  // namespace platform::assets
