#include "apps/table_demo/shot_run.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/table_demo/pocket_detector.h"
#include "apps/table_demo/table_layout.h"
#include "apps/table_demo/table_picture.h"
#include "apps/table_sim/trace_writer.h"
#include "engine/component.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/scene_loader.h"
#include "engine/scene_tree.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "physics/composite_line_shape.h"
#include "physics/line_shape.h"
#include "physics/physics_body.h"
#include "physics/scene/vqp_world.h"

namespace table_demo {
namespace {

using VQPhysics::PhysicsBody;
using VQPhysics::VQPWorld;
using UpdateMode = VQPWorld::UpdateMode;

std::string Fixed(double v, int decimals = 6) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

const char* ModeName(UpdateMode m) {
  switch (m) {
    case UpdateMode::FixedStepUpdate:
      return "FixedStepUpdate";
    case UpdateMode::FrameUpdate:
      return "FrameUpdate";
    case UpdateMode::KXUpdate:
      return "KXUpdate";
    case UpdateMode::None:
      return "None";
    case UpdateMode::MatchUpdate:
      return "MatchUpdate";
  }
  return "?";
}

// 0 for "CueBall", n for "Ball<n>", else 16 + the ball's index (drawn in cycling colours).
int BallNumber(const std::string& name, int index) {
  if (name == "CueBall") return 0;
  if (name.size() > 4 && name.compare(0, 4, "Ball") == 0) {
    int n = 0;
    auto r = std::from_chars(name.data() + 4, name.data() + name.size(), n);
    if (r.ec == std::errc() && r.ptr == name.data() + name.size() && n >= 1 && n <= 15) return n;
  }
  return 16 + index;
}

PlanePoint Plane(engine::Vector3 v) {
  return PlanePoint{v.x, v.z};
}

struct Ball {
  PhysicsBody* body = nullptr;
  std::string name;
  int number = 0;
  bool onTable = true;
  PlanePoint last{};
  TablePicture::BallPath path;
};

// The state of one run, shared by the monitor component and the world's event callbacks.
struct ShotState {
  VQPWorld* world = nullptr;
  UpdateMode mode = UpdateMode::FixedStepUpdate;
  float step = 0.0f;
  float window = 0.0f;
  std::ostream* out = nullptr;
  std::ofstream trace;
  table_sim::TraceWriter writer;
  std::unique_ptr<PocketDetector> pockets;
  std::vector<Ball> balls;
  std::map<const PhysicsBody*, std::string> names;
  std::map<const PhysicsBody*, int> ballIndex;

  // Simulated time at the start of the step being run (the base of the collisions' time stamps),
  // and of the running window in MatchUpdate.
  double physicsTime = 0.0;
  double stampBase = 0.0;
  long long steps = 0;
  long long ballSteps = 0;
  long long ballBall = 0;
  long long ballCushion = 0;
  int pocketed = 0;
  int escaped = 0;
  std::vector<std::string> pocketedList;

  void Emit(double time, const std::string& what) { *out << Fixed(time) << "  " << what << "\n"; }

  void TraceLine(const std::string& line) {
    if (trace.is_open()) trace << line << '\n';
  }

  const std::string& NameOf(const PhysicsBody* b) {
    static const std::string unknown = "?";
    auto it = names.find(b);
    return it == names.end() ? unknown : it->second;
  }

  void OnCollision(VQPhysics::Collision& c) {
    TraceLine(writer.CollisionLine("onCollision", c));
    const PhysicsBody* a = c.body1.body;
    const PhysicsBody* b = c.body2.body;
    const bool bothBalls = a != nullptr && b != nullptr &&
                           a->type == VQPhysics::PhysicsBodyType::DynamicBody &&
                           b->type == VQPhysics::PhysicsBodyType::DynamicBody;
    if (bothBalls) {
      ++ballBall;
    } else {
      ++ballCushion;
    }
    Emit(stampBase + static_cast<double>(c.currentWorldTimeOfImpact),
         std::string(bothBalls ? "ball-ball     " : "ball-cushion  ") + NameOf(a) + "  " + NameOf(b));
  }

  void OnAfterCollision(VQPhysics::Collision& c) {
    TraceLine(writer.CollisionLine("onAfterCollision", c));
    for (const VQPhysics::CollidingBody* side : {&c.body1, &c.body2}) {
      auto it = ballIndex.find(side->body);
      if (it == ballIndex.end()) continue;
      Ball& ball = balls[static_cast<size_t>(it->second)];
      const PlanePoint at = Plane(side->transformAtCollision.position);
      ball.path.path.push_back(at);
      ball.path.collisions.push_back(at);
    }
  }

  // After each step of the world: the time, the balls' paths, pockets and escapes, the trace.
  void AfterStep(float dt) {
    physicsTime += static_cast<double>(dt);
    ++steps;
    for (Ball& ball : balls) {
      if (!ball.onTable) continue;
      ++ballSteps;
      const PlanePoint now = Plane(ball.body->currentTransform.position);
      const BallExit exit = pockets->Classify(ball.last, now);
      if (exit.fate == BallFate::OnTable) {
        if (now.x != ball.last.x || now.z != ball.last.z) ball.path.path.push_back(now);
        ball.last = now;
        continue;
      }
      ball.path.path.push_back(exit.at);
      ball.onTable = false;
      ball.body->Stop();
      world->physicWorld.RemovePhysicsBody(ball.body);
      // A running window predicted collisions for the ball that left; the next one predicts anew.
      world->ClearWorldEnumerator();
      if (exit.fate == BallFate::Pocketed) {
        ball.path.pocketed = true;
        ++pocketed;
        const std::string& pocket = pockets->pockets()[static_cast<size_t>(exit.pocket)].name;
        pocketedList.push_back(ball.name + " " + pocket);
        Emit(physicsTime, "pocketed      " + ball.name + "  " + pocket);
      } else {
        ++escaped;
        Emit(physicsTime,
             "ESCAPED       " + ball.name + "  at (" + Fixed(exit.at.x) + ", " + Fixed(exit.at.z) + ")");
      }
    }
    TraceLine(writer.StepLine("Step", steps, world->physicWorld));
    stampBase = physicsTime;
  }
};

// Added last to the scene, so that in each fixed-step and frame pass it runs after the world
// component: it drives the world itself in the owner-driven modes and checks the balls after
// every step.
class ShotMonitor : public engine::Component {
 public:
  ShotState* state = nullptr;

 protected:
  void FixedUpdate() override {
    if (state->mode == UpdateMode::FixedStepUpdate) state->AfterStep(engine::Time::fixedDeltaTime());
  }

  void Update() override {
    ShotState& s = *state;
    switch (s.mode) {
      case UpdateMode::FrameUpdate:
        s.AfterStep(engine::Time::deltaTime());
        break;
      case UpdateMode::KXUpdate:
        s.world->KXUpdate(s.step);
        s.AfterStep(s.step);
        break;
      case UpdateMode::MatchUpdate: {
        const bool running = s.world->worldEnumerator.has_value();
        s.world->UpdateWithIntegrateTimestep(engine::Time::deltaTime(), s.step, s.window);
        const bool stillRunning = s.world->worldEnumerator.has_value();
        if (!running && stillRunning) {
          // A window was started; it simulates from the next call, its stamps count from now.
          s.stampBase = s.physicsTime;
        } else if (running && stillRunning) {
          const double base = s.stampBase;
          s.AfterStep(s.step);
          s.stampBase = base;
        }
        break;
      }
      default:
        break;
    }
  }
};

// Unique short names: the object's name, or "Parent/Name" where the name alone repeats.
void NameBodies(ShotState& s) {
  std::map<std::string, int> uses;
  const auto& list = s.world->physicWorld.physicsBodies;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const engine::GameObject* go = s.world->SourceObject(list.Get(i));
    if (go != nullptr) ++uses[go->name()];
  }
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const PhysicsBody* body = list.Get(i);
    const engine::GameObject* go = s.world->SourceObject(body);
    std::string name = go != nullptr ? go->name() : "body" + std::to_string(i);
    if (go != nullptr && uses[name] > 1 && go->parent() != nullptr) name = go->parent()->name() + "/" + name;
    s.names[body] = name;
    s.writer.Name(body, name);
  }
}

void CollectPockets(const engine::GameObject& go, std::vector<const TablePocket*>& out) {
  std::vector<TablePocket*> found;
  go.GetComponentsInChildren(found);
  for (const TablePocket* p : found) out.push_back(p);
}

TablePicture MakePicture(const ShotState& s, const TableLayout& layout,
                         const std::vector<const TablePocket*>& pockets) {
  TablePicture p;
  p.surfaceMin = PlanePoint{layout.surfaceMin.x, layout.surfaceMin.y};
  p.surfaceMax = PlanePoint{layout.surfaceMax.x, layout.surfaceMax.y};
  for (const TablePocket* pocket : pockets) {
    const engine::Vector3 c = pocket->transform().position();
    p.pockets.push_back(TablePicture::Pocket{PlanePoint{c.x, c.z}, pocket->radius});
  }
  // The cushions as the world sees them: every static body's segments placed by its transform.
  const auto& list = s.world->physicWorld.physicsBodies;
  auto addSegment = [&](const PhysicsBody& body, const VQPhysics::LineShape& line) {
    p.cushions.push_back(
        TablePicture::Segment{Plane(body.currentTransform.TransformLocalToWorld(line.point1)),
                              Plane(body.currentTransform.TransformLocalToWorld(line.point2))});
  };
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const PhysicsBody* body = list.Get(i);
    if (body->type != VQPhysics::PhysicsBodyType::StaticBody) continue;
    if (const auto* chain = body->GetShape<VQPhysics::CompositeLineShape>()) {
      for (const auto& seg : chain->lineShapes) addSegment(*body, *seg);
    } else if (const auto* line = body->GetShape<VQPhysics::LineShape>()) {
      addSegment(*body, *line);
    }
  }
  for (const Ball& ball : s.balls) p.balls.push_back(ball.path);
  return p;
}

}  // namespace

int RunShot(const ShotOptions& o, std::ostream& out, std::ostream& err) {
  if (!(std::isfinite(o.step) && o.step > 0.0f && o.step <= 0.1f)) {
    err << "table_demo: the step must lie in (0, 0.1] s\n";
    return kShotBadInput;
  }
  if (!(std::isfinite(o.speed) && o.speed >= 0.0f && o.speed <= 20.0f)) {
    err << "table_demo: the speed must lie in [0, 20] m/s\n";
    return kShotBadInput;
  }
  if (!std::isfinite(o.spinSide) || !std::isfinite(o.spinVertical) || std::fabs(o.spinSide) > 1.0f ||
      std::fabs(o.spinVertical) > 1.0f) {
    err << "table_demo: the spin offsets must lie in [-1, 1]\n";
    return kShotBadInput;
  }
  if (!(std::isfinite(o.window) && o.window >= o.step)) {
    err << "table_demo: the window must be at least one step\n";
    return kShotBadInput;
  }
  if (o.updateMode && *o.updateMode == UpdateMode::None) {
    err << "table_demo: update mode None leaves the world unstepped; choose FixedStepUpdate, FrameUpdate, "
           "KXUpdate or MatchUpdate\n";
    return kShotBadInput;
  }

  if (!o.picturePath.empty()) {
    std::string ext =
        o.picturePath.size() >= 4 ? o.picturePath.substr(o.picturePath.size() - 4) : std::string();
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext != ".png" && ext != ".svg") {
      err << "table_demo: the picture's name must end in .png or .svg: " << o.picturePath << "\n";
      return kShotBadInput;
    }
  }

  engine::FrameDriver::Begin();
  RegisterTableDemoComponents();
  engine::Time::SetFixedDeltaTime(o.step);

  const engine::SceneLoadResult load = engine::SceneManager::LoadScene(o.scenePath);
  if (!load.ok()) {
    err << "table_demo: the scene was refused:\n" << load.error << (load.error.back() == '\n' ? "" : "\n");
    return kShotBadInput;
  }
  auto* world = engine::FindObjectOfType<VQPWorld>();
  if (world == nullptr) {
    err << "table_demo: " << o.scenePath << " has no VQPWorld\n";
    return kShotBadInput;
  }
  if (!world->buildError().empty()) {
    err << "table_demo: " << o.scenePath << ": " << world->buildError() << "\n";
    return kShotBadInput;
  }
  if (world->physicWorld.physicsBodies.Count() == 0) {
    try {
      world->InitializeWorldFromChildren();
    } catch (const std::exception& e) {
      err << "table_demo: " << o.scenePath << ": " << e.what() << "\n";
      return kShotBadInput;
    }
  }
  auto* layout = engine::FindObjectOfType<TableLayout>();
  if (layout == nullptr) {
    err << "table_demo: " << o.scenePath << " has no TableLayout, so pockets cannot be told from escapes\n";
    return kShotBadInput;
  }
  std::vector<const TablePocket*> pocketComponents;
  for (std::size_t i = 0; i < engine::SceneTree::rootCount(); ++i)
    CollectPockets(engine::SceneTree::root(i), pocketComponents);

  auto state = std::make_unique<ShotState>();
  ShotState& s = *state;
  s.world = world;
  if (o.updateMode) world->updateMode = *o.updateMode;
  s.mode = world->updateMode;
  if (s.mode == UpdateMode::None) {
    err << "table_demo: the scene's update mode None leaves the world unstepped\n";
    return kShotBadInput;
  }
  s.step = o.step;
  s.window = o.window;
  s.out = &out;
  std::vector<PocketMouth> mouths;
  for (const TablePocket* p : pocketComponents) {
    mouths.push_back(PocketMouth{p->gameObject().name(), PlanePoint{p->mouthA.x, p->mouthA.y},
                                 PlanePoint{p->mouthB.x, p->mouthB.y}});
  }
  s.pockets = std::make_unique<PocketDetector>(PlanePoint{layout->surfaceMin.x, layout->surfaceMin.y},
                                               PlanePoint{layout->surfaceMax.x, layout->surfaceMax.y},
                                               std::move(mouths));
  NameBodies(s);

  PhysicsBody* cue = nullptr;
  PhysicsBody* apex = nullptr;
  const auto& list = world->physicWorld.physicsBodies;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    PhysicsBody* body = list.Get(i);
    if (body->type != VQPhysics::PhysicsBodyType::DynamicBody) continue;
    const engine::GameObject* go = world->SourceObject(body);
    Ball ball;
    ball.body = body;
    ball.name = s.names[body];
    ball.number = BallNumber(go != nullptr ? go->name() : ball.name, static_cast<int>(s.balls.size()));
    ball.last = Plane(body->currentTransform.position);
    ball.path.number = ball.number;
    if (const auto* sphere = body->GetShape<VQPhysics::SphereShape>()) ball.path.radius = sphere->radius;
    ball.path.path.push_back(ball.last);
    if (s.pockets->Classify(ball.last, ball.last).fate != BallFate::OnTable) {
      err << "table_demo: " << ball.name << " starts off the playing surface\n";
      return kShotBadInput;
    }
    s.ballIndex[body] = static_cast<int>(s.balls.size());
    s.balls.push_back(std::move(ball));
    if (go != nullptr && go->name() == o.cueBall) cue = body;
    if (go != nullptr && go->name() == "Ball1") apex = body;
  }
  if (cue == nullptr) {
    err << "table_demo: " << o.scenePath << " has no ball named " << o.cueBall << "\n";
    return kShotBadInput;
  }

  engine::Vector3 aim{1.0f, 0.0f, 0.0f};
  if (o.aim) {
    aim = engine::Vector3{o.aim->x, 0.0f, o.aim->z};
  } else if (apex != nullptr && apex != cue) {
    const engine::Vector3 d = apex->currentTransform.position - cue->currentTransform.position;
    aim = engine::Vector3{d.x, 0.0f, d.z};
  }
  if (!(std::isfinite(aim.x) && std::isfinite(aim.z)) || !(aim.x * aim.x + aim.z * aim.z > 1e-10f)) {
    err << "table_demo: the aim needs a direction on the table plane\n";
    return kShotBadInput;
  }

  if (!o.tracePath.empty()) {
    s.trace.open(o.tracePath, std::ios::binary | std::ios::trunc);
    if (!s.trace) {
      err << "table_demo: cannot write the trace " << o.tracePath << "\n";
      return kShotBadInput;
    }
  }
  world->physicWorld.onCollision.Add([&s](VQPhysics::Collision& c) { s.OnCollision(c); });
  world->physicWorld.onAfterCollision.Add([&s](VQPhysics::Collision& c) { s.OnAfterCollision(c); });

  auto& monitorObject = engine::GameObject::Create("ShotMonitor");
  monitorObject.AddComponent<ShotMonitor>().state = &s;

  const VQPhysics::MotionParams shot =
      cue->GetMotionOf(aim, o.speed, engine::Vector3{o.spinSide, o.spinVertical, 0.0f});
  cue->ApplyForce(shot);
  out << "shot: " << s.NameOf(cue) << " towards (" << Fixed(aim.x) << ", " << Fixed(aim.z) << ") at "
      << Fixed(o.speed, 3) << " m/s, spin (" << Fixed(o.spinSide, 3) << ", " << Fixed(o.spinVertical, 3)
      << "), " << ModeName(s.mode) << ", step " << Fixed(o.step) << " s\n";

  const auto wallStart = std::chrono::steady_clock::now();
  bool atRest = false;
  while (s.physicsTime <= o.maxSimulatedSeconds) {
    if (!engine::FrameDriver::RunFrame(o.step)) break;
    if (!world->physicWorld.IsAnyBallMoving()) {
      atRest = true;
      break;
    }
  }
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  int onTable = 0;
  for (const Ball& ball : s.balls) onTable += ball.onTable ? 1 : 0;
  out << "summary: " << Fixed(s.physicsTime) << " s simulated in " << s.steps << " steps\n";
  out << "collisions: " << (s.ballBall + s.ballCushion) << " (ball-ball " << s.ballBall << ", ball-cushion "
      << s.ballCushion << ")\n";
  out << "pocketed: " << s.pocketed;
  for (size_t i = 0; i < s.pocketedList.size(); ++i) out << (i == 0 ? " (" : ", ") << s.pocketedList[i];
  out << (s.pocketedList.empty() ? "" : ")") << "\n";
  out << "escaped: " << s.escaped << "\n";
  out << "on the table: " << onTable << (atRest ? ", all at rest" : ", STILL MOVING") << "\n";
  if (o.wallClock) {
    const double ns = s.ballSteps > 0 ? wallSeconds * 1e9 / static_cast<double>(s.ballSteps) : 0.0;
    out << "wall clock: " << Fixed(wallSeconds, 3) << " s, " << Fixed(ns, 0) << " ns per ball-step\n";
  }

  int code = (s.escaped == 0 && atRest) ? kShotOk : kShotFault;
  if (s.trace.is_open()) {
    s.trace.close();
    if (!s.trace) {
      err << "table_demo: writing the trace " << o.tracePath << " failed\n";
      code = kShotBadInput;
    }
  }
  if (!o.picturePath.empty()) {
    TablePicture picture = MakePicture(s, *layout, pocketComponents);
    picture.caption = s.NameOf(cue) + " at " + Fixed(o.speed, 1) + " m/s, spin (" + Fixed(o.spinSide, 2) +
                      ", " + Fixed(o.spinVertical, 2) + "): " + std::to_string(s.ballBall + s.ballCushion) +
                      " collisions, " + std::to_string(s.pocketed) + " pocketed, " +
                      std::to_string(s.escaped) + " escaped, " + Fixed(s.physicsTime, 2) + " s until " +
                      (atRest ? "all at rest" : "stopped");
    const std::string error = WriteTablePicture(picture, o.picturePath);
    if (!error.empty()) {
      err << "table_demo: " << error << "\n";
      code = kShotBadInput;
    } else {
      out << "picture: " << o.picturePath << "\n";
    }
  }
  if (!atRest)
    err << "table_demo: balls were still moving after " << Fixed(o.maxSimulatedSeconds, 1) << " s\n";
  if (s.escaped > 0) err << "table_demo: " << s.escaped << " ball(s) escaped the table\n";
  world->physicWorld.ClearAllDelegates();
  return code;
}

}  // namespace table_demo
