/*
 * Settles which resource version the launcher runs with, and builds the version query and content
 * addresses from it. GetCurrentVersion is the hub: both the query and the default setup take their
 * version from it, and it may write the preferences on the way. Platform, device and channel come
 * from Global, so InitDevice has to run before a query is built. InitAds and InitDefaultAppVersion
 * cover the two outcomes, an answer to read and none to use.
 */
#include "launcher/version_manager.h"

#include <charconv>
#include <cstdint>

#include "core/composite_format.h"
#include "engine/player_prefs.h"
#include "launcher/global.h"
#include "launcher/version_endpoints.h"

namespace launcher {

bool IsNullOrWhiteSpace(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  }
  return true;
}

std::string PercentEncode(std::string_view text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Bytes are taken as unsigned because a negative char would make c >> 4 index before the digits.
  // Byte 0xE9 gives digits[14] and digits[9], so "%E9".
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

VersionManager::VersionManager()
    : hotfixCdnUrl(VersionEndpoints::Current().serviceHost + "/cdn"),
      cdnUrl(VersionEndpoints::Current().defaultContentUrl) {}

void VersionManager::ClearBuildFlags() {
  PLATFORM_WEBGL = DEBUG = PLATFORM_ANDROID = PLATFORM_IOS = PLATFORM_IPHONE = PLATFORM_EDITOR = false;
  BUILD_MI = BUILD_YSDK = BUILD_KVO = BUILD_HUAWEI = BUILD_OPPO = BUILD_VIVO = BUILD_IOS = false;
  PLATFORM_STANDALONE_WIN = BUILD_WECHATGAME = PLATFORM_STANDALONE = false;
  BUILD_PACKAGETYPE = 0;
}

std::string VersionManager::FormatQuery(const std::string& endpoint, const std::string& version) const {
  // The channel gets its suffix before encoding, so both are encoded together. Unencoded, a
  // channel "a&b" would end its parameter early; it goes in as "a%26b".
  return core::Format(versionInfoUrl, endpoint, PercentEncode(version), PercentEncode(Global::platform),
                      PercentEncode(Global::deviceId),
                      PercentEncode(CheckAddPackageLastName(Global::pfChannel)));
}

std::string VersionManager::GetRequireURL() {
  if (engine::Application::isDebugBuild()) {
    const std::string& dev = VersionEndpoints::Current().developmentHost;
    // These globals keep their new values after the call, and versionUrl must be replaced before
    // the return below reads it.
    Global::socketPort = 8002;
    Global::versionUrl = VersionEndpoints::VersionPath(dev);
    Global::staticsReportUrl = VersionEndpoints::ReportPath(dev);
  }
  return FormatQuery(Global::versionUrl, GetCurrentVersion());
}

std::optional<std::int32_t> VersionManager::TryCheckVersionInt(std::string_view versionStr) {
  // Wrapping arithmetic, as the 32-bit integers of the version service's clients do: a version of
  // many parts gives a wrapped number, never undefined behaviour.
  std::uint32_t r = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = versionStr.find('.', start);
    std::string_view part =
        versionStr.substr(start, dot == std::string_view::npos ? versionStr.npos : dot - start);
    // from_chars accepts a minus sign but no plus, so one leading plus is dropped first.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    std::int32_t value = 0;
    const char* end = part.data() + part.size();
    auto [p, ec] = std::from_chars(part.data(), end, value);
    // The p != end test rejects trailing characters: "3b" parses as 3 but stops at the b. Empty
    // parts, as in "1..2", fail here too.
    if (part.empty() || ec != std::errc() || p != end) return std::nullopt;
    // "1.10" gives 1 * 100 + 10 = 110 and "1.9" gives 109, so the later version compares higher,
    // where comparing the texts would put it lower.
    r = r * 100u + static_cast<std::uint32_t>(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return static_cast<std::int32_t>(r);
}

std::int32_t VersionManager::CheckVersionInt(std::string_view versionStr) {
  if (auto v = TryCheckVersionInt(versionStr)) return *v;
  throw VersionFormatError("not a dotted decimal version: \"" + std::string(versionStr) + "\"");
}

std::string VersionManager::GetCurrentVersion() {
  const std::string stored = engine::PlayerPrefs::GetString(ApplicationVersion, "");
  const std::string installed = engine::Application::version();
  if (!IsNullOrWhiteSpace(stored)) {
    // Compared as numbers: a stored "1.2.3" (10203) loses to an installed "1.3.0" (10300) and is
    // overwritten below, while an equal one is kept.
    const auto s = TryCheckVersionInt(stored);
    const auto i = TryCheckVersionInt(installed);
    // An unreadable installed version cannot outrank a readable stored one; an unreadable stored
    // version is replaced like a missing one.
    if (s && (!i || *s >= *i)) return stored;
  }
  engine::PlayerPrefs::SetString(ApplicationVersion, installed);
  return engine::PlayerPrefs::GetString(ApplicationVersion, "");
}

void VersionManager::SetVersion(const std::string& version) {
  // Readability is not tested here; GetCurrentVersion replaces an unreadable or lower version the
  // next time it runs.
  if (!IsNullOrWhiteSpace(version)) engine::PlayerPrefs::SetString(ApplicationVersion, version);
}

std::string VersionManager::HotfixFolder(const std::string& contentUrl, const std::string& version) {
  return contentUrl + "/hotfix_kvo/" + version + "/";
}

void VersionManager::InitDefaultAppVersion() {
  Global::resourceVersion = GetCurrentVersion();
  cdnUrl = VersionEndpoints::Current().defaultContentUrl;
  // Needs both assignments above, since the folder is built from the new address and version.
  hotfixCdnUrl = HotfixFolder(cdnUrl, Global::resourceVersion);
}

bool VersionManager::InitAds(const nlohmann::json& result) {
  if (!result.is_object() || !result.contains("video_type")) return true;
  const nlohmann::json& list = result["video_type"];
  if (!list.is_array()) return false;
  // Filled apart and moved in only after the last element passes, so adOrder is never half
  // replaced.
  std::vector<std::int32_t> order;
  order.reserve(list.size());
  for (const auto& e : list) {
    if (!e.is_number_integer()) return false;
    const auto v = e.get<std::int64_t>();
    // Tested as unsigned because 18446744073709551615 read as a signed 64-bit value is -1, which
    // would pass the range test below.
    if (e.is_number_unsigned() && e.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
      return false;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    order.push_back(static_cast<std::int32_t>(v));
  }
  adOrder = std::move(order);
  return true;
}

std::string VersionManager::CheckAddPackageLastName(const std::string& pfChannel) const {
  return BUILD_PACKAGETYPE == 1 ? pfChannel + "_Velmar" : pfChannel;
}

void VersionManager::InitDevice() {
  Global::deviceId = engine::Application::deviceUniqueIdentifier();
  Global::operatingSystem = engine::Application::operatingSystem();
  Global::deviceModel = engine::Application::deviceModel();
}

std::optional<std::string> VersionManager::GetPlatformForAssetBundles(engine::RuntimePlatform platform) {
  switch (platform) {
    case engine::RuntimePlatform::Android:
      return "Android";
    case engine::RuntimePlatform::LinuxPlayer:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace launcher
