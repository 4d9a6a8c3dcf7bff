// The launcher's version manager: the version query's format and how it is filled, the current
// resource version kept in the preferences, the download page, content addresses, notices and ad
// order read from the version answer, and the build flags that the updatable game code reads. One
// instance per start (the launcher makes it when it asks the service); the flags are static. It
// sends nothing itself: the launcher's version check does (version_check.cpp). Main thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/application.h"

namespace launcher {

// The calls every manager of the game code answers; the version manager's do nothing.
class IManager {
 public:
  virtual ~IManager() = default;
  virtual void Init() = 0;
  virtual void PullServerData() = 0;
  virtual void ListenToServer() = 0;
  virtual void UnListenToServer() = 0;
  virtual void ListenToApp() = 0;
  virtual void UnListenToApp() = 0;
};

// A version text with a part that is not a decimal 32-bit integer.
class VersionFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class VersionManager : public IManager {
 public:
  VersionManager();

  std::string versionInfoUrl = "{0}?version={1}&platform={2}&deviceid={3}&pfChannel={4}";
  std::vector<std::int32_t> adOrder{1};

  const std::string& HotfixCdnUrl() const { return hotfixCdnUrl; }
  void SetHotfixCdnUrl(std::string v) { hotfixCdnUrl = std::move(v); }
  const std::string& CdnUrl() const { return cdnUrl; }
  void SetCdnUrl(std::string v) { cdnUrl = std::move(v); }
  const std::string& AppDownUrl() const { return appDownUrl; }
  void SetAppDownUrl(std::string v) { appDownUrl = std::move(v); }
  const std::string& Notice() const { return notice; }
  void SetNotice(std::string v) { notice = std::move(v); }
  const std::string& ContactMsg() const { return contactMsg; }
  void SetContactMsg(std::string v) { contactMsg = std::move(v); }
  const std::string& NoticeMsg() const { return noticeMsg; }
  void SetNoticeMsg(std::string v) { noticeMsg = std::move(v); }

  // The preference key of the current resource version.
  static inline const std::string ApplicationVersion = "ApplicationVersion";

  // Build flags, read by the updatable game code; the launcher sets them at start-up and again just
  // before the hand-over (SetBuildFlags).
  static inline bool PLATFORM_WEBGL = false;
  static inline bool DEBUG = false;
  static inline bool PLATFORM_ANDROID = false;
  static inline bool PLATFORM_IOS = false;
  static inline bool PLATFORM_IPHONE = false;
  static inline bool PLATFORM_EDITOR = false;
  static inline bool BUILD_MI = false;
  static inline bool BUILD_YSDK = false;
  static inline bool BUILD_KVO = false;
  static inline bool BUILD_HUAWEI = false;
  static inline bool BUILD_OPPO = false;
  static inline bool BUILD_VIVO = false;
  static inline bool BUILD_IOS = false;
  static inline bool PLATFORM_STANDALONE_WIN = false;
  static inline bool BUILD_WECHATGAME = false;
  static inline bool PLATFORM_STANDALONE = false;
  static inline std::int32_t BUILD_PACKAGETYPE = 0;  // 1: the special edition
  // Every flag false and the edition 0 (the start values).
  static void ClearBuildFlags();

  // The version query. In a debug build of the engine the version and report endpoints first become
  // the development host's, and the socket port 8002. The values are percent-encoded where they go
  // into the query; the endpoint is used as it is.
  std::string GetRequireURL();
  // The query for `endpoint`, with the given version and the global platform, device and channel.
  std::string FormatQuery(const std::string& endpoint, const std::string& version) const;

  // The stored "ApplicationVersion", unless it is missing, blank, unreadable or lower than the
  // installed application's version; then the installed version is stored first and returned.
  static std::string GetCurrentVersion();
  // "1.2.3" -> 10203: each "."-separated part in turn, result * 100 + part, in wrapping 32-bit
  // arithmetic. A part that is not a decimal 32-bit integer (an empty one included) is a
  // VersionFormatError.
  static std::int32_t CheckVersionInt(std::string_view versionStr);
  // The same, or none where CheckVersionInt fails.
  static std::optional<std::int32_t> TryCheckVersionInt(std::string_view versionStr);
  // Stores the version under ApplicationVersion unless it is empty or blank.
  static void SetVersion(const std::string& version);

  // The defaults when no answer can be used: the current version, the default content address and
  // its hot-fix folder for that version.
  void InitDefaultAppVersion();
  // adOrder = the elements of result["video_type"] when the key is there; false (adOrder unchanged)
  // when it is not an array of 32-bit integers.
  bool InitAds(const nlohmann::json& result);
  std::string CheckAddPackageLastName(const std::string& pfChannel) const;

  // Global::deviceId, operatingSystem and deviceModel from the device (no preference consulted).
  static void InitDevice();
  // The folder word of the runtime platform, or none for a platform that has no bundle folder.
  static std::optional<std::string> GetPlatformForAssetBundles(engine::RuntimePlatform platform);

  // The hot-fix folder of a content address for a version: address + "/hotfix_kvo/" + version + "/".
  static std::string HotfixFolder(const std::string& contentUrl, const std::string& version);

  void Init() override {}
  void PullServerData() override {}
  void ListenToServer() override {}
  void UnListenToServer() override {}
  void ListenToApp() override {}
  void UnListenToApp() override {}

 private:
  std::string appDownUrl;
  std::string hotfixCdnUrl;
  std::string notice;
  std::string contactMsg;
  std::string noticeMsg;
  std::string cdnUrl;
};

// True for an empty text or one of white space only.
bool IsNullOrWhiteSpace(std::string_view text);
// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string PercentEncode(std::string_view text);

}  // namespace launcher
