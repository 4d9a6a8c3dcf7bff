#include "launcher/global.h"

#include "launcher/version_endpoints.h"

namespace launcher {
namespace {

// The labels of the 24 tuning values, in the order the tuning screen lists them.
const std::array<std::string, 24> kTuningLabels = {"球运动阻力",
                                                   "球转动阻力",
                                                   "球最大角速度",
                                                   "拉杆距离",
                                                   "最大打球力度",
                                                   "辅助线长度",
                                                   "打球旋转力度",
                                                   "水平旋转系数",
                                                   "摆球间距",
                                                   "球滑动摩擦",
                                                   "球静摩擦",
                                                   "球碰撞能量损失",
                                                   "桌布滑动摩擦",
                                                   "桌布静摩擦",
                                                   "桌布碰撞能量损失",
                                                   "墙滑动摩擦",
                                                   "墙静摩擦",
                                                   "墙碰撞能量损失",
                                                   "fixedDeltaTime",
                                                   "bounceThreshold",
                                                   "sleepThreshold",
                                                   "defaultContactOffset",
                                                   "defaultSolverVelocityIterations",
                                                   "defaultSolverIterations"};

}  // namespace

// Each field is a heap object that is never freed, so nothing can read a destroyed setting at exit.
bool& Global::isReportStatics = *new bool();
bool& Global::isReportErrors = *new bool();
std::optional<std::string>& Global::SharePicUrl = *new std::optional<std::string>();
std::optional<std::string>& Global::ShareUrl = *new std::optional<std::string>();
bool& Global::isReview = *new bool();
std::int32_t& Global::channelID = *new std::int32_t();
std::int32_t& Global::appID = *new std::int32_t();
std::array<std::string, 2>& Global::talkingDataID = *new std::array<std::string, 2>();
std::string& Global::versionUrl = *new std::string();
std::string& Global::staticsReportUrl = *new std::string();
std::string& Global::platform = *new std::string();
std::string& Global::pfChannel = *new std::string();
bool& Global::InitializeGameingScene = *new bool();
std::string& Global::deviceId = *new std::string();
std::string& Global::operatingSystem = *new std::string();
std::string& Global::deviceModel = *new std::string();
std::string& Global::wechatgamePf = *new std::string();
std::string& Global::wechatgameVideoAdUnitId = *new std::string();
std::string& Global::wechatgameInterAdUnitId = *new std::string();
std::string& Global::wechatgameBannerAdUnitId = *new std::string();
std::string& Global::hostNameLocalServer = *new std::string();
std::string& Global::supportUrlLocalServer = *new std::string();
std::string& Global::socketIpLocalServer = *new std::string();
std::string& Global::webSocketUrlLocalServer = *new std::string();
std::string& Global::hostNameRemoteFormalServer = *new std::string();
std::string& Global::supportUrlRemoteFormalServer = *new std::string();
std::string& Global::socketIpRemoteFormalServer = *new std::string();
std::string& Global::webSocketUrlRemoteFormalServer = *new std::string();
std::string& Global::hostNameRemoteTestServer = *new std::string();
std::string& Global::socketIpTestServer = *new std::string();
std::int32_t& Global::socketPort = *new std::int32_t();
std::string& Global::webSocketUrlTestServer = *new std::string();
std::int32_t& Global::SkipModeCode = *new std::int32_t();
std::int32_t& Global::VisionModeCode = *new std::int32_t();
std::int32_t& Global::PVPBreakLevelSequenceModeCode = *new std::int32_t();
std::int32_t& Global::DemoGamesModeCode = *new std::int32_t();
std::int32_t& Global::PVPAgainCode = *new std::int32_t();
std::int32_t& Global::PassTokenCode = *new std::int32_t();
std::int32_t& Global::RankCode = *new std::int32_t();
std::int32_t& Global::RechargeCode = *new std::int32_t();
std::int32_t& Global::ADsCode = *new std::int32_t();
std::string& Global::resourceVersion = *new std::string();
std::string& Global::clientVersion = *new std::string();
bool& Global::ProtoTimeOut = *new bool();
bool& Global::isShare = *new bool();
bool& Global::netLog = *new bool();
std::string& Global::hostName = *new std::string();
std::string& Global::supportUrl = *new std::string();
std::string& Global::socketIp = *new std::string();
std::string& Global::webSocketUrl = *new std::string();
float& Global::ballLineLength = *new float();
float& Global::drag = *new float();
float& Global::angularDrag = *new float();
float& Global::maxAngularVelocity = *new float();
float& Global::cueMaxDisplacement = *new float();
float& Global::ballMaxVelocity = *new float();
float& Global::sideParams = *new float();
float& Global::horizontalSideFactor = *new float();
float& Global::ballRadius = *new float();
float& Global::ballDistance = *new float();
float& Global::ballDynamicFriction = *new float();
float& Global::ballStaticFriction = *new float();
float& Global::ballBounciness = *new float();
float& Global::clothDynamicFriction = *new float();
float& Global::clothStaticFriction = *new float();
float& Global::clothBounciness = *new float();
float& Global::wallDynamicFriction = *new float();
float& Global::wallStaticFriction = *new float();
float& Global::wallhBounciness = *new float();
bool& Global::autoSimulation = *new bool();
engine::Vector3& Global::gravity = *new engine::Vector3();
float& Global::bounceThreshold = *new float();
float& Global::sleepThreshold = *new float();
float& Global::defaultContactOffset = *new float();
std::int32_t& Global::defaultSolverIterations = *new std::int32_t();
std::int32_t& Global::defaultSolverVelocityIterations = *new std::int32_t();
float& Global::fixedDeltaTime = *new float();
std::string& Global::tradeType = *new std::string();
std::string& Global::privacyProtectionUrl = *new std::string();
std::array<std::string, 5>& Global::VQ_TEST_ITEM = *new std::array<std::string, 5>();
std::array<std::string, 24>& Global::values_name = *new std::array<std::string, 24>();
std::array<std::string, 24>& Global::values_detail = *new std::array<std::string, 24>();
nlohmann::ordered_json& Global::gameTypeStr = *new nlohmann::ordered_json();
nlohmann::ordered_json& Global::payTypeStr = *new nlohmann::ordered_json();
std::vector<std::string>& Global::methods = *new std::vector<std::string>();
nlohmann::ordered_json& Global::methodStr = *new nlohmann::ordered_json();
nlohmann::ordered_json& Global::redPacketTableNames = *new nlohmann::ordered_json();

void Global::ResetToDefaults() {
  const VersionEndpoints& ep = VersionEndpoints::Current();

  isReportStatics = true;
  isReportErrors = true;
  SharePicUrl.reset();
  ShareUrl.reset();
  isReview = false;

  channelID = 1;
  appID = 1;
  talkingDataID = {"5C1E0A7B93D24F6E8A0B1C2D3E4F5061", "A7F3B2C19D8E4F5A6B7C8D9E0F1A2B3C"};
  versionUrl = VersionEndpoints::VersionPath(ep.serviceHost);
  staticsReportUrl = VersionEndpoints::ReportPath(ep.serviceHost);
  platform = "";
  pfChannel = "";
  InitializeGameingScene = false;
  deviceId = "";
  operatingSystem = "";
  deviceModel = "";
  wechatgamePf = "";
  wechatgameVideoAdUnitId = "adunit-3f9a1c7e5b2d4a60";
  wechatgameInterAdUnitId = "adunit-8c2e6f0a4d1b9e73";
  wechatgameBannerAdUnitId = "adunit-1d7b3e9f5a0c2e84";

  hostNameLocalServer = "http://127.0.0.1:9000";
  supportUrlLocalServer = "http://127.0.0.1:2001";
  socketIpLocalServer = "127.0.0.1";
  webSocketUrlLocalServer = "wss://127.0.0.1:80/billiardWebsocket1";
  hostNameRemoteFormalServer = "https://game.billiards.example";
  supportUrlRemoteFormalServer = hostNameRemoteFormalServer;
  socketIpRemoteFormalServer = "login.billiards.example";
  webSocketUrlRemoteFormalServer = "wss://login.billiards.example/billiardWebsocket1";
  hostNameRemoteTestServer = hostNameRemoteFormalServer;
  socketIpTestServer = socketIpRemoteFormalServer;
  socketPort = 8002;
  webSocketUrlTestServer = "login.billiards.example/billiardWebsocket1";

  SkipModeCode = 0;
  VisionModeCode = 0;
  PVPBreakLevelSequenceModeCode = 0;
  DemoGamesModeCode = 0;
  PVPAgainCode = 0;
  PassTokenCode = 0;
  RankCode = 0;
  RechargeCode = 0;
  ADsCode = 0;

  resourceVersion = "0.0.9";
  clientVersion = "0.0.9";
  ProtoTimeOut = true;
  isShare = false;
  netLog = false;

  hostName = hostNameRemoteFormalServer;
  supportUrl = "https://feedback.support.example/products/billiards";
  socketIp = socketIpRemoteFormalServer;
  webSocketUrl = webSocketUrlTestServer;

  ballLineLength = 0.1f;
  drag = 0.4f;
  angularDrag = 0.6f;
  maxAngularVelocity = 180.0f;
  cueMaxDisplacement = 9.0f;
  ballMaxVelocity = 75.0f;
  sideParams = 20.0f;
  horizontalSideFactor = 0.99f;
  ballRadius = 0.531f;
  ballDistance = 0.00011f;
  ballDynamicFriction = 0.01f;
  ballStaticFriction = 0.03f;
  ballBounciness = 0.9f;
  clothDynamicFriction = 2.5f;
  clothStaticFriction = 3.0f;
  clothBounciness = 0.2f;
  wallDynamicFriction = 2.5f;
  wallStaticFriction = 3.0f;
  wallhBounciness = 0.75f;
  autoSimulation = false;
  gravity = engine::Vector3::down() * 9.81f;
  bounceThreshold = 0.01f;
  sleepThreshold = 0.1f;
  defaultContactOffset = 0.0005f;
  defaultSolverIterations = 1;
  defaultSolverVelocityIterations = 1;
  fixedDeltaTime = 0.01f;

  tradeType = "APP";
  privacyProtectionUrl = ep.serviceHost + "/privacyProtectionYsdk.html";

  VQ_TEST_ITEM = {"主光源强度(0.7)", "环境光选择（1,2,3）", "场景光强", "场景中层光强", "场景Ground光强"};
  values_name = kTuningLabels;
  values_detail = kTuningLabels;
  gameTypeStr = nlohmann::ordered_json::object();
  gameTypeStr["0"] = "";
  gameTypeStr["1"] = "9球";
  gameTypeStr["2"] = "打局8球";
  gameTypeStr["3"] = "迷踪球";
  gameTypeStr["4"] = "抢8球";
  gameTypeStr["5"] = "国标";
  payTypeStr = nlohmann::ordered_json::object();
  payTypeStr["0"] = "";
  payTypeStr["1"] = "个人支付";
  payTypeStr["2"] = "各自支付";
  methods = {"ifLuckBall",  "ifSmallGold", "ifBigGold",    "ifDottedGuide",
             "ifAssignBag", "ifTurnOpen",  "ifBorrowBall", "ifRandAllocateBall"};
  methodStr = nlohmann::ordered_json::object();
  methodStr["ifLuckBall"] = "幸运球";
  methodStr["ifSmallGold"] = "小金";
  methodStr["ifBigGold"] = "大金";
  methodStr["ifDottedGuide"] = "虚线引导";
  methodStr["ifAssignBag"] = "指袋";
  methodStr["ifTurnOpen"] = "轮流开球";
  methodStr["ifBorrowBall"] = "借球";
  methodStr["ifRandAllocateBall"] = "随机分球";
  redPacketTableNames = nlohmann::ordered_json::object();
  redPacketTableNames["2001"] = "金币场";
  redPacketTableNames["2002"] = "初级场";
  redPacketTableNames["2003"] = "大师场";
}

// The class's start values, set once when the program starts (after every field above exists:
// same file, later definition).
namespace {
[[maybe_unused]] const bool kDefaultsApplied = (Global::ResetToDefaults(), true);
}  // namespace

}  // namespace launcher
