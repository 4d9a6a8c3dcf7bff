// The SDK start: its events and static result fields, and the launch facts passed through.
#include "game_services/osdk_init.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "services_fixture.h"

namespace {

using Douyin::Game::OSDKInit;
using platform::sdk::ErrorInfo;

// The inherited SetUp clears the statics of OSDKInit, installs the scripted SDK as sdk_ and
// records the bus events in events_, so each test begins with no start made and an empty event
// list.
class OSDKInitTest : public services_test::ServicesTest {
 protected:
  // The scene owns the component; the reference holds only until its game object is destroyed.
  OSDKInit& Make() { return engine::GameObject::Create("sdk").AddComponent<OSDKInit>(); }
};

// One scripted answer and what it must leave behind. For a success, initFailInfo is not used: the
// test then expects the seeded text to survive.
struct StartCase {
  const char* label;
  bool succeed;
  std::optional<ErrorInfo> error;
  std::vector<std::string> events;
  bool initSuccessed;
  std::string initFailInfo;
};

TEST_F(OSDKInitTest, StartPublishesItsResultAndKeepsItInTheStatics) {
  const std::vector<StartCase> cases = {
      {"success", true, std::nullopt, {"DyInitSuccess"}, true, ""},
      {"failure with a message",
       false,
       ErrorInfo{-3, "network down"},
       {"DyInitFail:network down"},
       false,
       "network down"},
      {"failure without a message", false, ErrorInfo{-3, std::nullopt}, {"DyInitFail:"}, false, ""},
      {"failure without a record", false, std::nullopt, {"DyInitFail:"}, false, ""},
  };
  // One component serves all the cases, so the loop also shows that a start works again after an
  // earlier success or failure.
  OSDKInit& init = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    events_.clear();
    sdk_->ClearCalls();
    OSDKInit::InitSuccessed = true;  // a start always begins from "not started"
    // Seeded so that both outcomes can be told apart: a success leaves "stale" in place, while a
    // failure without a message overwrites it with an empty text.
    OSDKInit::initFailInfo = "stale";
    init.InitSDK(false);
    // InitSDK clears the flag at once and publishes nothing by itself; the result comes with the
    // SDK's answer below.
    EXPECT_FALSE(OSDKInit::InitSuccessed);
    EXPECT_EQ(sdk_->calls(), (std::vector<std::string>{"Prepare", "Init"}));
    EXPECT_TRUE(events_.empty());
    ASSERT_TRUE(c.succeed ? sdk_->SucceedInit() : sdk_->FailInit(c.error));
    // A missing message and a missing record both give "DyInitFail:", because the recorder joins
    // the name, a colon and the empty payload.
    EXPECT_EQ(events_, c.events);
    EXPECT_EQ(OSDKInit::InitSuccessed, c.initSuccessed);
    EXPECT_EQ(OSDKInit::initFailInfo, c.succeed ? "stale" : c.initFailInfo);
    EXPECT_EQ(init.IsInited(), c.initSuccessed);
  }
}

TEST_F(OSDKInitTest, GettersAnswerWhatTheSdkSays) {
  sdk_->SetFacts({"{\"from\":\"share\"}", "attribution-7", "channel-x", "2.1.0", true});
  OSDKInit& init = Make();
  EXPECT_EQ(init.GetOpenExtraInfo(), "{\"from\":\"share\"}");
  EXPECT_EQ(init.GetApkAttributionEx(), "attribution-7");
  EXPECT_EQ(init.GetHumeChannel(), "channel-x");
  EXPECT_EQ(init.GetHumeSdkVersion(), "2.1.0");
  EXPECT_TRUE(init.IsRunningCloud());
  // The facts are readable although no start was made.
  EXPECT_FALSE(init.IsInited());
}

TEST_F(OSDKInitTest, AdvertisingIdAnswerStartsNothingWhileNoStartWaitsForIt) {
  OSDKInit& init = Make();
  init.iOS_RequireIDFA();
  // InitSDK was not called, so the request stands alone in the call list and its answer has no
  // start to continue.
  EXPECT_EQ(sdk_->calls(), (std::vector<std::string>{"RequestIDFA"}));
  ASSERT_TRUE(sdk_->AnswerIDFA(true, "idfa-1"));
  EXPECT_EQ(sdk_->CountCalls("Init"), 0u);
  EXPECT_TRUE(events_.empty());

  // An answer that arrives after the component is gone is dropped.
  init.iOS_RequireIDFA();
  engine::Destroy(init.gameObject());
  // A frame runs after Destroy so that the component is gone before the answer comes.
  engine::FrameDriver::RunFrame(0.02f);
  EXPECT_TRUE(sdk_->AnswerIDFA(false, ""));
  EXPECT_EQ(sdk_->CountCalls("Init"), 0u);
}

TEST_F(OSDKInitTest, WithoutAnSdkTheCallFailsWithAClearError) {
  // Undoes the Install made in SetUp; InitSDK must then throw rather than return quietly.
  platform::sdk::GameSdk::Clear();
  OSDKInit& init = Make();
  try {
    init.InitSDK(true);
    FAIL() << "no error";
  } catch (const platform::sdk::SdkServiceMissing& e) {
    EXPECT_STREQ(e.what(), "the platform SDK offers no common service");
  }
}

}  // namespace
