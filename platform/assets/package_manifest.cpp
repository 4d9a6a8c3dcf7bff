/*
 * Converts a package manifest between JSON text and its in-memory form, and builds the file names
 * that go with a package. Parse stops at the first bad field and resets the output, so a caller
 * gets a whole manifest or an empty one. Bundles are read before assets, because each asset must
 * name a bundle already seen. ToJson writes the keys that Parse reads but checks no values itself.
 */
#include "platform/assets/package_manifest.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets/bundle_format.h"

namespace platform::assets {

namespace {

using nlohmann::ordered_json;

// Missing tags mean an empty list, but one element that is not a string fails the whole manifest.
// `where` is the JSON path put before the message, as in "$.bundles[2].tags: not an array".
bool ReadTags(const nlohmann::json& j, const std::string& where, std::vector<std::string>& out,
              std::string& error) {
  out.clear();
  if (!j.contains("tags")) return true;
  const auto& tags = j["tags"];
  if (!tags.is_array()) {
    error = where + ".tags: not an array";
    return false;
  }
  for (const auto& t : tags) {
    if (!t.is_string()) {
      error = where + ".tags: not a string";
      return false;
    }
    out.push_back(t.get<std::string>());
  }
  return true;
}

// An absent optional key leaves `out` as the caller set it, which is how a bundle without
// "encryption" keeps "none". A key that is present with the wrong type, null included, fails even
// when optional.
bool ReadString(const nlohmann::json& j, const char* key, const std::string& where, std::string& out,
                std::string& error, bool required = true) {
  if (!j.contains(key)) {
    if (!required) return true;
    error = where + "." + key + ": missing";
    return false;
  }
  if (!j[key].is_string()) {
    error = where + "." + key + ": not a string";
    return false;
  }
  out = j[key].get<std::string>();
  return true;
}

// Upper-case digits are refused, so a digest that passes can be compared as plain text with the
// output of Sha256Hex or Md5Hex.
bool IsHex(const std::string& s, std::size_t len) {
  if (s.size() != len) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

// A linear search in which the first match wins. The result points into `assets` and is invalid
// once that vector changes or the manifest goes away.
const ManifestAsset* PackageManifest::FindAsset(const std::string& location) const {
  for (const auto& a : assets) {
    if (a.location == location) return &a;
  }
  return nullptr;
}

// Parse refuses repeated bundle names, so a parsed manifest has at most one match; the pointer has
// the same lifetime limits as in FindAsset.
const ManifestBundle* PackageManifest::FindBundle(const std::string& name) const {
  for (const auto& b : bundles) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

bool PackageManifest::Parse(const std::string& text, const std::string& label, PackageManifest& out,
                            std::string& error) {
  out = PackageManifest{};
  // Clears whatever has been read so far, so every error return after this point must go through
  // it to keep a half-filled manifest from the caller.
  auto fail = [&](const std::string& what) {
    error = label + ": " + what;
    out = PackageManifest{};
    return false;
  };
  // The last argument turns exceptions off: bad syntax comes back as a discarded value, tested on
  // the next line.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  std::string e;
  if (!ReadString(j, "package", "$", out.package, e) || !ReadString(j, "version", "$", out.version, e))
    return fail(e);
  if (!IsSafeVersion(out.version)) return fail("$.version: not a valid version");
  if (!j.contains("bundles") || !j["bundles"].is_array()) return fail("$.bundles: missing or not an array");
  if (!j.contains("assets") || !j["assets"].is_array()) return fail("$.assets: missing or not an array");
  // Serves twice: insert catches a repeated bundle name, and the asset loop looks up its bundles
  // here.
  std::set<std::string> names;
  std::size_t i = 0;
  for (const auto& b : j["bundles"]) {
    std::string where = "$.bundles[" + std::to_string(i++) + "]";
    if (!b.is_object()) return fail(where + ": not an object");
    ManifestBundle mb;
    std::string enc = "none";
    if (!ReadString(b, "name", where, mb.name, e) || !ReadString(b, "sha256", where, mb.sha256, e) ||
        !ReadString(b, "md5", where, mb.md5, e, false) ||
        !ReadString(b, "encryption", where, enc, e, false) || !ReadTags(b, where, mb.tags, e))
      return fail(e);
    // Refuses names such as "../x.bundle" that would lead out of a folder when joined to its path.
    if (!IsSafeFileName(mb.name)) return fail(where + ".name: not a plain file name");
    if (!names.insert(mb.name).second) return fail(where + ".name: listed twice");
    if (!IsHex(mb.sha256, 64)) return fail(where + ".sha256: not 64 lower-case hex digits");
    if (!mb.md5.empty() && !IsHex(mb.md5, 32)) return fail(where + ".md5: not 32 lower-case hex digits");
    if (!ParseEncryption(enc, mb.encryption))
      return fail(where + ".encryption: unknown kind \"" + enc + "\"");
    // A number written as 1.0 is a float to the parser and is refused here.
    if (!b.contains("size") || !b["size"].is_number_integer())
      return fail(where + ".size: missing or not an integer");
    // The parser holds non-negative integers as unsigned and negative ones as signed. Comparing
    // the unsigned form as 64 bits first keeps a value above the signed range from turning
    // negative in the conversion. The limit is inclusive: 2^40, or 1099511627776 bytes, passes and
    // one more fails.
    if (b["size"].is_number_unsigned()
            ? b["size"].get<std::uint64_t>() > (1ull << 40)
            : (b["size"].get<std::int64_t>() < 0 || b["size"].get<std::int64_t>() > (1ll << 40)))
      return fail(where + ".size: out of range");
    mb.size = b["size"].get<std::int64_t>();
    out.bundles.push_back(std::move(mb));
  }
  i = 0;
  for (const auto& a : j["assets"]) {
    std::string where = "$.assets[" + std::to_string(i++) + "]";
    if (!a.is_object()) return fail(where + ": not an object");
    ManifestAsset ma;
    if (!ReadString(a, "location", where, ma.location, e) || !ReadString(a, "bundle", where, ma.bundle, e) ||
        !ReadString(a, "type", where, ma.type, e, false) || !ReadTags(a, where, ma.tags, e))
      return fail(e);
    if (ma.location.empty()) return fail(where + ".location: empty");
    // Ensures that FindBundle succeeds for every asset of a parsed manifest.
    if (names.count(ma.bundle) == 0) return fail(where + ".bundle: no bundle named \"" + ma.bundle + "\"");
    out.assets.push_back(std::move(ma));
  }
  return true;
}

std::string PackageManifest::ToJson() const {
  // ordered_json keeps the order of insertion, so moving these assignments changes the text and
  // with it the manifest's SHA-256.
  ordered_json j;
  j["package"] = package;
  j["version"] = version;
  j["bundles"] = ordered_json::array();
  for (const auto& b : bundles) {
    ordered_json e;
    e["name"] = b.name;
    e["size"] = b.size;
    e["sha256"] = b.sha256;
    e["md5"] = b.md5;
    e["encryption"] = EncryptionName(b.encryption);
    e["tags"] = b.tags;
    j["bundles"].push_back(e);
  }
  j["assets"] = ordered_json::array();
  for (const auto& a : assets) {
    ordered_json e;
    e["location"] = a.location;
    e["bundle"] = a.bundle;
    e["type"] = a.type;
    e["tags"] = a.tags;
    j["assets"].push_back(e);
  }
  return j.dump(1);
}

// Carries no version, so the file can be found before the current version is known.
std::string VersionFileName(const std::string& package) {
  return package + ".version";
}
// Package "base" at version "1.2" gives "base_1.2.json", and its hash file "base_1.2.hash".
std::string ManifestFileName(const std::string& package, const std::string& version) {
  return package + "_" + version + ".json";
}
std::string ManifestHashFileName(const std::string& package, const std::string& version) {
  return package + "_" + version + ".hash";
}

}  // namespace platform::assets
