// The static settings that the launcher shares with the updatable game code: endpoints and game
// servers, device identity, channel and platform, the feature codes and switches of the version
// answer, analytics keys and ad slots, client and resource versions, billiards tuning defaults (for
// the updatable code; nothing here applies them) and a few lookup tables. Only the launcher and the
// version check write them inside the system. Every field is a never-destroyed static reached as
// `Global::name`; ResetToDefaults puts back what the class starts with. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/vector3.h"

namespace launcher {

class Global {
 public:
  Global() = default;

  // The start values of every field (endpoint defaults taken from VersionEndpoints::Current()).
  static void ResetToDefaults();

  // Report and review
  static bool& isReportStatics;
  static bool& isReportErrors;
  static std::optional<std::string>& SharePicUrl;  // none until a result-0 answer
  static std::optional<std::string>& ShareUrl;
  static bool& isReview;

  // Identity, endpoints and channel
  static std::int32_t& channelID;
  static std::int32_t& appID;
  static std::array<std::string, 2>& talkingDataID;
  static std::string& versionUrl;
  static std::string& staticsReportUrl;
  static std::string& platform;
  static std::string& pfChannel;
  static bool& InitializeGameingScene;
  static std::string& deviceId;
  static std::string& operatingSystem;
  static std::string& deviceModel;
  static std::string& wechatgamePf;
  static std::string& wechatgameVideoAdUnitId;
  static std::string& wechatgameInterAdUnitId;
  static std::string& wechatgameBannerAdUnitId;

  // Server sets (read by the updatable code only)
  static std::string& hostNameLocalServer;
  static std::string& supportUrlLocalServer;
  static std::string& socketIpLocalServer;
  static std::string& webSocketUrlLocalServer;
  static std::string& hostNameRemoteFormalServer;
  static std::string& supportUrlRemoteFormalServer;
  static std::string& socketIpRemoteFormalServer;
  static std::string& webSocketUrlRemoteFormalServer;
  static std::string& hostNameRemoteTestServer;
  static std::string& socketIpTestServer;
  static std::int32_t& socketPort;
  static std::string& webSocketUrlTestServer;

  // Feature codes of the version answer
  static std::int32_t& SkipModeCode;
  static std::int32_t& VisionModeCode;
  static std::int32_t& PVPBreakLevelSequenceModeCode;
  static std::int32_t& DemoGamesModeCode;
  static std::int32_t& PVPAgainCode;
  static std::int32_t& PassTokenCode;
  static std::int32_t& RankCode;
  static std::int32_t& RechargeCode;
  static std::int32_t& ADsCode;

  // Versions and switches
  static std::string& resourceVersion;
  static std::string& clientVersion;
  static bool& ProtoTimeOut;
  static bool& isShare;
  static bool& netLog;

  // Current game servers
  static std::string& hostName;
  static std::string& supportUrl;
  static std::string& socketIp;
  static std::string& webSocketUrl;

  // Billiards tuning
  static float& ballLineLength;
  static float& drag;
  static float& angularDrag;
  static float& maxAngularVelocity;
  static float& cueMaxDisplacement;
  static float& ballMaxVelocity;
  static float& sideParams;
  static float& horizontalSideFactor;
  static float& ballRadius;
  static float& ballDistance;
  static float& ballDynamicFriction;
  static float& ballStaticFriction;
  static float& ballBounciness;
  static float& clothDynamicFriction;
  static float& clothStaticFriction;
  static float& clothBounciness;
  static float& wallDynamicFriction;
  static float& wallStaticFriction;
  static float& wallhBounciness;
  static bool& autoSimulation;
  static engine::Vector3& gravity;
  static float& bounceThreshold;
  static float& sleepThreshold;
  static float& defaultContactOffset;
  static std::int32_t& defaultSolverIterations;
  static std::int32_t& defaultSolverVelocityIterations;
  static float& fixedDeltaTime;

  // Commerce and privacy
  static std::string& tradeType;
  static std::string& privacyProtectionUrl;

  // Tables
  static std::array<std::string, 5>& VQ_TEST_ITEM;
  static std::array<std::string, 24>& values_name;
  static std::array<std::string, 24>& values_detail;
  static nlohmann::ordered_json& gameTypeStr;
  static nlohmann::ordered_json& payTypeStr;
  static std::vector<std::string>& methods;
  static nlohmann::ordered_json& methodStr;
  static nlohmann::ordered_json& redPacketTableNames;
};

}  // namespace launcher
