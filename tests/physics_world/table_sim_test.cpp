// table-sim as a user runs it: a scenario file of the tests' own replayed line by line, and bad
// input refused with one line naming the JSON path, nothing on standard output and status 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "table_sim_runner.h"

namespace {

using nlohmann::json;
using physics_world_test::RunTableSim;
using physics_world_test::RunTableSimFile;

std::vector<json> Parse(const std::vector<std::string>& lines) {
  std::vector<json> out;
  for (const std::string& l : lines) out.push_back(json::parse(l));
  return out;
}

// The head-on hit of the stepping tests, then a sphere cast along the line of the balls, a strike
// and a cancelled two-step window.
TEST(TableSimTest, ReplaysTheHeadOnScenario) {
  auto r = RunTableSimFile(std::string(BC_SOURCE_DIR) + "/tests/physics_world/head_on.json");
  ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
  EXPECT_TRUE(r.err.empty());
  std::vector<json> lines = Parse(r.out);
  ASSERT_GE(lines.size(), 5u);

  EXPECT_EQ(lines[0]["event"], "onCollision");
  EXPECT_EQ(lines[0]["body1"]["body"], "a");
  EXPECT_EQ(lines[0]["body2"]["body"], "b");
  EXPECT_EQ(lines[0]["timeOfImpact"], 0.5);
  EXPECT_EQ(lines[0]["currentWorldTimeOfImpact"], 0.5);
  EXPECT_EQ(lines[0]["body1"]["transformAtCollision"]["position"], json::parse("[1,0,0]"));
  EXPECT_EQ(lines[1]["event"], "onAfterCollision");
  EXPECT_EQ(lines[1]["body2"]["motionResolution"]["velocity"], json::parse("[2,0,0]"));

  const json& step = lines[2];
  EXPECT_EQ(step["op"], "Step");
  EXPECT_EQ(step["i"], 0);
  EXPECT_EQ(step["bodies"]["a"]["position"], json::parse("[1,0,0]"));
  EXPECT_EQ(step["bodies"]["b"]["position"], json::parse("[3,0,0]"));
  EXPECT_EQ(step["bodies"]["c"]["position"], json::parse("[1,0,5]"));
  EXPECT_EQ(step["bodies"]["rail"]["rotation"], json::parse("[0,0,0,1]"));

  // The probe from x = -3 along +x over 20 m meets a, b and the rail on x = 10 (c lies 5 m off its
  // line). Hits come in registration order, the probe as body1.
  const json& cast = lines[3];
  EXPECT_EQ(cast["op"], "SphereCastAll");
  ASSERT_EQ(cast["hits"].size(), 3u);
  EXPECT_EQ(cast["hits"][0]["body1"]["body"], "sphereCastBody");
  EXPECT_EQ(cast["hits"][0]["body2"]["body"], "a");
  EXPECT_EQ(cast["hits"][1]["body2"]["body"], "b");
  EXPECT_EQ(cast["hits"][2]["body2"]["body"], "rail");

  // The window (after a is struck towards c and every collision is cancelled): every resumption
  // is one line, the last one answers false; a passes through c.
  int resumptions = 0;
  bool sawCancelled = false;
  for (std::size_t i = 4; i < lines.size(); ++i) {
    if (lines[i].contains("op")) {
      EXPECT_EQ(lines[i]["op"], "EnumStep");
      EXPECT_EQ(lines[i]["i"], resumptions);
      ++resumptions;
    } else if (lines[i]["event"] == "onCollision") {
      sawCancelled = sawCancelled || lines[i]["isCanceled"] == true;
    }
  }
  EXPECT_EQ(resumptions, 3);
  EXPECT_EQ(lines.back()["result"], false);
  EXPECT_TRUE(sawCancelled);
}

TEST(TableSimTest, NumbersGoStraightToFloat) {
  // 1 + 2^-24 + a little: the nearest double is 1 + 2^-24 exactly, which would round to 1 (ties to
  // even); read directly as a float it is above the halfway point and rounds to 1 + 2^-23.
  auto r = RunTableSim(R"({"materials": {"m": {}}, "bodies": [
      {"name": "s", "type": "StaticBody", "material": "m", "shape": {"kind": "SphereShape"},
       "position": [1.000000059604644775390625000001, -0, "NaN"]}],
    "run": [{"op": "Step", "deltaTime": 0}]})");
  ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err[0]);
  ASSERT_EQ(r.out.size(), 1u);
  EXPECT_NE(r.out[0].find("\"position\":[1.0000001,-0,\"NaN\"]"), std::string::npos) << r.out[0];
}

TEST(TableSimTest, BadInputNamesThePathAndRunsNothing) {
  const std::string body = R"({"name": "a", "type": "DynamicBody", "material": "m",
                               "shape": {"kind": "SphereShape", "radius": 0.5}})";
  struct Case {
    const char* what;
    std::string text;
    const char* path;
  };
  const Case cases[] = {
      {"malformed", R"({"bodies": [})", "$: malformed JSON"},
      {"unknown top key", R"({"wrld": {}})", "$.wrld: unknown key"},
      {"typo in a shape", R"({"materials": {"m": {}}, "bodies": [{"name": "a", "type": "DynamicBody",
         "material": "m", "shape": {"kind": "SphereShape", "radus": 0.5}}]})",
       "$.bodies[0].shape.radus: unknown key"},
      {"wrong kind", R"({"world": {"maxCollisionSubsteps": 1.5}})", "$.world.maxCollisionSubsteps"},
      {"not a bool", R"({"world": {"useForceResolution": 1}})", "$.world.useForceResolution"},
      {"duplicate key", R"({"world": {}, "world": {}})", "duplicate key"},
      {"out of float range", R"({"materials": {"m": {"restitutionCoefficient": 1e39}}})",
       "$.materials.m.restitutionCoefficient"},
      {"unknown material", R"({"bodies": [)" + body + "]}", "$.bodies[0].material: unknown material"},
      {"unknown body",
       R"({"materials": {"m": {}}, "bodies": [)" + body +
           R"(], "run": [{"op": "Strike", "body": "z", "pointingDirection": [1, 0, 0], "speed": 1}]})",
       "$.run[0].body: unknown body"},
      {"refused body", R"({"materials": {"m": {}}, "bodies": [{"name": "a", "type": "DynamicBody",
         "material": "m", "shape": {"kind": "SphereShape", "radius": 0}}]})",
       "$.bodies[0]: the engine refuses"},
      {"unknown op", R"({"run": [{"op": "Jump"}]})", "$.run[0].op: unknown operation"},
      {"short vector", R"({"materials": {"m": {}}, "bodies": [{"name": "a", "type": "StaticBody",
         "material": "m", "shape": {"kind": "LineShape", "point1": [1, 2]}}]})",
       "$.bodies[0].shape.point1: expected 3 numbers"},
      {"second run fails late", R"({"run": [{"op": "Step", "deltaTime": 0.1}, {"op": "Step"}]})",
       "$.run[1].deltaTime: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = RunTableSim(c.text);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    ASSERT_EQ(r.err.size(), 1u);
    EXPECT_NE(r.err[0].find(c.path), std::string::npos) << r.err[0];
  }
  for (const std::string& path : {std::string("/nonexistent/scenario.json"), ::testing::TempDir()}) {
    SCOPED_TRACE(path);
    auto r = RunTableSimFile(path);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    ASSERT_EQ(r.err.size(), 1u);
    EXPECT_NE(r.err[0].find("cannot read the scenario file"), std::string::npos) << r.err[0];
  }
}

}  // namespace
