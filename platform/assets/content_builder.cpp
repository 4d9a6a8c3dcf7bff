/*
 * Walks a source folder, groups its files into bundles in memory, then writes the packed and
 * scrambled bundles with a manifest that describes them. All sources are read before the first
 * output is written, so a read failure writes nothing. Sizes and digests are taken from the
 * scrambled bytes, so a stored file can be checked without unscrambling it. The version file is
 * written last, once everything it refers to is in place.
 */
#include "platform/assets/content_builder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/assets/bundle_format.h"
#include "platform/assets/digest.h"

namespace platform::assets {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool WriteFile(const fs::path& p, const std::string& bytes, std::string& error) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  // Tested after close, because buffered bytes may reach the disk only then; a failed open shows
  // up here too.
  if (!f) {
    error = "cannot write " + p.string();
    return false;
  }
  return true;
}

}  // namespace

std::string AssetTypeForFile(const std::string& fileName) {
  // Only the last extension counts: "a.scene.json" is a "TextAsset".
  std::string ext = Lower(fs::path(fileName).extension().string());
  if (ext == ".bytes" || ext == ".txt" || ext == ".json") return "TextAsset";
  if (ext == ".mp4") return "VideoClip";
  if (ext == ".scene") return "Scene";
  return "RawFile";
}

bool BuildPackageFolder(const std::string& sourceFolder, const std::string& outFolder,
                        const ContentBuildOptions& options, PackageManifest& manifest, std::string& error) {
  manifest = PackageManifest{};
  if (!IsSafeFileName(options.package) || !IsSafeVersion(options.version)) {
    error = "bad package name or version";
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(sourceFolder, ec)) {
    error = "not a folder: " + sourceFolder;
    return false;
  }
  // bundle name -> (location -> bytes); std::map keeps the build independent of directory order.
  std::map<std::string, BundleEntries> bundles;
  std::map<std::string, std::string> types;
  for (auto it = fs::recursive_directory_iterator(sourceFolder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    fs::path rel = fs::relative(it->path(), sourceFolder);
    std::string relText = rel.generic_string();
    // "UI/icons/a.png" goes to group "ui" and "a.txt" to "root". Folders that differ only in case
    // share a bundle.
    std::string group = rel.has_parent_path() ? Lower(rel.begin()->string()) : "root";
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // An empty file sets failbit on `ss`, not on `in`, so it still becomes an asset with no bytes.
    if (!in) {
      error = "cannot read " + it->path().string();
      return false;
    }
    std::string location = "Assets/AssetsBundle/" + relText;
    bundles[Lower(options.package) + "_" + group + ".bundle"][location] = ss.str();
    types[location] = AssetTypeForFile(relText);
  }
  // A walk error ends the loop just as a normal finish does; this check tells the two apart.
  if (ec) {
    error = "cannot walk " + sourceFolder + ": " + ec.message();
    return false;
  }
  // `ec` is not read again: if the folder cannot be made, WriteFile fails and reports it.
  fs::create_directories(outFolder, ec);
  manifest.package = options.package;
  manifest.version = options.version;
  for (const auto& [name, entries] : bundles) {
    std::string stored = ScrambleBundle(PackBundle(entries), options.encryption);
    if (!WriteFile(fs::path(outFolder) / name, stored, error)) return false;
    ManifestBundle mb;
    mb.name = name;
    mb.size = static_cast<std::int64_t>(stored.size());
    mb.sha256 = Sha256Hex(stored);
    mb.md5 = Md5Hex(stored);
    mb.encryption = options.encryption;
    manifest.bundles.push_back(mb);
    for (const auto& [location, bytes] : entries) {
      (void)bytes;
      manifest.assets.push_back(ManifestAsset{location, name, types[location], {}});
    }
  }
  // Serialised once, so the hash covers exactly the bytes written.
  std::string json = manifest.ToJson();
  return WriteFile(fs::path(outFolder) / ManifestFileName(options.package, options.version), json, error) &&
         WriteFile(fs::path(outFolder) / ManifestHashFileName(options.package, options.version),
                   Sha256Hex(json), error) &&
         WriteFile(fs::path(outFolder) / VersionFileName(options.package), options.version, error);
}

}  // namespace platform::assets
