// The launcher's version check: the query to the version service with its two fallback hosts, and
// the reading of the answer into the global settings and the version manager.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/base/debug.h"
#include "engine/player_prefs.h"
#include "engine/web_request.h"
#include "launcher/global.h"
#include "launcher/load_dll.h"
#include "launcher/version_endpoints.h"

namespace launcher {
namespace {

bool IsRetried(engine::WebRequest::Result r) {
  return r == engine::WebRequest::Result::ConnectionError || r == engine::WebRequest::Result::ProtocolError;
}

// Reads typed members of one answer object. A required member that is missing, or any member read
// here whose value has another kind, marks the reader failed; the caller stops at the first fault.
class AnswerReader {
 public:
  bool ok = true;

  const nlohmann::json* Object(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_object()) return Fail();
    return &*it;
  }

  // A 32-bit integer member; none when absent (a fault when required).
  std::optional<std::int32_t> Int(const nlohmann::json& obj, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Fail();
      return std::nullopt;
    }
    if (!it->is_number_integer()) return Fail(), std::nullopt;
    if (it->is_number_unsigned()) {
      const auto u = it->get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return Fail(), std::nullopt;
      return static_cast<std::int32_t>(u);
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
      return Fail(), std::nullopt;
    }
    return static_cast<std::int32_t>(v);
  }

  std::optional<std::string> String(const nlohmann::json& obj, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Fail();
      return std::nullopt;
    }
    if (!it->is_string()) return Fail(), std::nullopt;
    return it->get<std::string>();
  }

  // A switch: on when the member is the integer 1, off for any other value; none when absent.
  static std::optional<bool> Switch(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    return it->is_number_integer() && *it == 1;
  }

 private:
  std::nullptr_t Fail() {
    ok = false;
    return nullptr;
  }
};

template <class T>
void SetIf(T& target, const std::optional<T>& value) {
  if (value) target = *value;
}

}  // namespace

engine::Coroutine LoadDll::coCheckRedirect() {
  auto request = engine::WebRequest::Get(VersionManager->GetRequireURL());
  co_await request->SendWebRequest();

  // On a connection or protocol error the query goes to the first, then the second fallback host,
  // with the version read at the first failure.
  const VersionEndpoints& ep = VersionEndpoints::Current();
  const std::string* fallbacks[] = {&ep.fallbackHost1, &ep.fallbackHost2};
  const char* tags[] = {"No Redirect Info Found 111111 fetchUrl: ",
                        "No Redirect Info Found 2222222 fetchUrl: "};
  std::string keptVersion;
  for (int attempt = 0; attempt < 2 && IsRetried(request->result()); ++attempt) {
    if (attempt == 0) keptVersion = launcher::VersionManager::GetCurrentVersion();
    Global::versionUrl = VersionEndpoints::VersionPath(*fallbacks[attempt]);
    Global::staticsReportUrl = VersionEndpoints::ReportPath(*fallbacks[attempt]);
    const std::string query = VersionManager->FormatQuery(Global::versionUrl, keptVersion);
    engine::Debug::LogError(tags[attempt] + query + " result:" +
                            engine::WebRequest::ResultName(request->result()) + " error:" + request->error());
    request = engine::WebRequest::Get(query);
    co_await request->SendWebRequest();
  }
  if (IsRetried(request->result())) {
    VersionManager->InitDefaultAppVersion();
    updateCode = -1;
  } else {
    OnCheckAppVersionFinish(request->text());
  }
  CheckRedirectDone = true;
}

void LoadDll::OnCheckAppVersionFinish(const std::string& dataAsText) {
  launcher::VersionManager& vm = *VersionManager;
  // Values read before a fault stay applied; the defaults then replace the version and addresses.
  auto fault = [&] {
    engine::Debug::LogError("返回数据异常");
    vm.InitDefaultAppVersion();
    updateCode = 0;
  };
  const nlohmann::json answer = nlohmann::json::parse(dataAsText, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return fault();
  AnswerReader r;

  // Applied whatever the result code.
  SetIf(Global::isReportStatics, AnswerReader::Switch(answer, "isReportStatics"));
  SetIf(Global::isReportErrors, AnswerReader::Switch(answer, "isReportErrors"));
  const std::pair<const char*, std::int32_t*> codes[] = {
      {"skipNoviceGuide", &Global::SkipModeCode},
      {"dimension2Or3", &Global::VisionModeCode},
      {"breakLevelOr1V1", &Global::PVPBreakLevelSequenceModeCode},
      {"direct1V1", &Global::DemoGamesModeCode},
      {"pvpAgain", &Global::PVPAgainCode},
      {"passToken", &Global::PassTokenCode},
      {"rank", &Global::RankCode},
      {"recharge", &Global::RechargeCode},
      {"ads", &Global::ADsCode},
  };
  for (const auto& [key, field] : codes) {
    auto v = r.Int(answer, key, true);
    if (!r.ok) return fault();
    *field = *v;
  }
  engine::PlayerPrefs::SetInt("cameraController", 0);
  if (auto camera = r.Int(answer, "cameraController", false))
    engine::PlayerPrefs::SetInt("cameraController", *camera);
  if (!r.ok) return fault();
  SetIf(Global::ProtoTimeOut, AnswerReader::Switch(answer, "isProtoTimeOut"));
  SetIf(Global::netLog, AnswerReader::Switch(answer, "netLog"));
  SetIf(Global::isShare, AnswerReader::Switch(answer, "isShare"));
  SetIf(Global::wechatgameVideoAdUnitId, r.String(answer, "wechatgameVideoAdUnitId", false));
  SetIf(Global::wechatgameInterAdUnitId, r.String(answer, "wechatgameInterAdUnitId", false));
  SetIf(Global::wechatgameBannerAdUnitId, r.String(answer, "wechatgameBannerAdUnitId", false));
  const auto resultCode = r.Int(answer, "resultCode", true);
  if (!r.ok) return fault();

  if (*resultCode != 0) {
    Global::resourceVersion = launcher::VersionManager::GetCurrentVersion();
    vm.SetCdnUrl(VersionEndpoints::Current().defaultContentUrl);
    vm.SetHotfixCdnUrl(launcher::VersionManager::HotfixFolder(vm.CdnUrl(), Global::resourceVersion));
    updateCode = 0;
    return;
  }

  const nlohmann::json* detail = r.Object(answer, "versionDetail");
  if (!r.ok) return fault();
  const auto code = r.Int(*detail, "code", true);
  if (!r.ok) return fault();
  updateCode = *code;
  const auto notice = r.String(answer, "notice", false);
  const auto contactMsg = r.String(answer, "contactMsg", false);
  const auto noticeMsg = r.String(answer, "noticeMsg", false);
  if (!r.ok) return fault();
  if (notice) vm.SetNotice(*notice);
  if (contactMsg) vm.SetContactMsg(*contactMsg);
  if (noticeMsg) vm.SetNoticeMsg(*noticeMsg);

  const nlohmann::json* servers = r.Object(answer, "servers");
  if (!r.ok) return fault();
  const auto hostName = r.String(*servers, "hostName", true);
  if (!r.ok) return fault();
  Global::hostName = *hostName;
  const auto socketIp = r.String(*servers, "socketIp", true);
  if (!r.ok) return fault();
  Global::socketIp = *socketIp;
  const auto socketPort = r.Int(*servers, "socketPort", true);
  if (!r.ok) return fault();
  Global::socketPort = *socketPort;
  const auto webSocketUrl = r.String(*servers, "webSocketUrl", false);
  if (!r.ok) return fault();
  Global::webSocketUrl = webSocketUrl.value_or("");
  const auto supportUrl = r.String(answer, "supportUrl", false);
  if (!r.ok) return fault();
  SetIf(Global::supportUrl, supportUrl);
  Global::isReview = AnswerReader::Switch(*detail, "isReview").value_or(false);

  const auto toVersion = r.String(*detail, "toVersion", true);
  if (!r.ok) return fault();
  Global::resourceVersion = *toVersion;
  const auto url = r.String(answer, "url", true);
  if (!r.ok) return fault();
  vm.SetAppDownUrl(*url);
  const auto cdnUrl = r.String(answer, "cdnUrl", true);
  if (!r.ok) return fault();
  vm.SetCdnUrl(*cdnUrl);
  vm.SetHotfixCdnUrl(launcher::VersionManager::HotfixFolder(*cdnUrl, Global::resourceVersion));
  const auto imgCdnUrl = r.String(answer, "imgCdnUrl", true);
  if (!r.ok) return fault();
  Global::SharePicUrl = *imgCdnUrl;
  const auto shareUrl = r.String(answer, "shareUrl", false);
  if (!r.ok) return fault();
  if (shareUrl) Global::ShareUrl = *shareUrl;
  const auto tradeType = r.String(answer, "trade_type", true);
  if (!r.ok) return fault();
  Global::tradeType = *tradeType;
  const auto privacy = r.String(answer, "privacyProtectionUrl", false);
  if (!r.ok) return fault();
  SetIf(Global::privacyProtectionUrl, privacy);
  if (!vm.InitAds(answer)) return fault();
}

}  // namespace launcher
