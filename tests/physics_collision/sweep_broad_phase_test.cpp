// The sweep broad phase: which pairs a fill yields and in which order, the sweep counters of a
// first (rebuilding) fill and of a reuse fill, the bodies it refuses, and the cases where its short
// cuts must give what the general rules give: a shape derived from the sphere, NaN and tied keys in
// the kept order, a sort that starts at the first key out of order, actives leaving from the middle
// of the active list, pairs beyond the pair list's first storage.
#include "physics/sweep_broad_phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "physics/collision_detection.h"
#include "tests/physics_collision/collision_test_bodies.h"

namespace {

using namespace collision_test;
using VQPhysics::AABBBounds;
using VQPhysics::CollisionDetection;
using VQPhysics::PhysicsConstants;
using VQPhysics::SweepBroadPhase;
using VQPhysics::VQBetterList;

class SweepBroadPhaseTest : public ::testing::Test {
 protected:
  void SetUp() override { CollisionDetection::stats = VQPhysics::CollisionStats{}; }

  PhysicsBody* Add(std::unique_ptr<PhysicsBody> body, const char* tag) {
    body->tag = tag;
    bodies.Add(body.get());
    owned.push_back(std::move(body));
    return owned.back().get();
  }
  void Fill(float deltaTime = 0.0f) {
    broadPhase.FillPotentialCollisions(bodies, deltaTime, 0.0f, constants);
  }

  // "A-B B-C": the tags of each pair in list order.
  std::string Pairs() const {
    std::string text;
    for (std::int32_t i = 0; i < broadPhase.potentialCollisions.size; ++i) {
      const auto& pair = broadPhase.potentialCollisions.Get(i);
      if (!text.empty()) text += " ";
      text += pair.body1.body->tag + "-" + pair.body2.body->tag;
    }
    return text;
  }
  const VQPhysics::CollisionStats& stats() const { return CollisionDetection::stats; }

  PhysicsConstants constants;
  SweepBroadPhase broadPhase;
  VQBetterList<PhysicsBody*> bodies;
  std::vector<std::unique_ptr<PhysicsBody>> owned;
};

TEST_F(SweepBroadPhaseTest, FirstFillSortsByQuickSortAndReuseFillByInsertionSort) {
  // Registered out of x order; boxes [1.5, 2.5], [-0.5, 0.5], [0.5, 1.5]: neighbours touch on x.
  PhysicsBody* c = Add(MakeBall({2, 0, 0}, 0.5f), "C");
  PhysicsBody* a = Add(MakeBall({0, 0, 0}, 0.5f), "A");
  Add(MakeBall({1, 0, 0}, 0.5f), "B");

  Fill();
  // Sweep A, B, C: B meets A (touching counts), C drops A and meets B.
  EXPECT_EQ(Pairs(), "A-B B-C");
  EXPECT_EQ(stats().sweepItems, 3);
  EXPECT_EQ(stats().sweepChecks, 3);
  EXPECT_EQ(stats().sweepPotentialCollisions, 2);
  // One partition of three values [2, 0, 1] around the last: 1 + 2 nodes visited.
  EXPECT_EQ(stats().sortIterations, 3);

  // Same bodies: the kept order A, B, C is re-sorted in place. A moves to [1, 2]: one exchange.
  a->currentTransform = At({1.5f, 0, 0});
  Fill();
  EXPECT_EQ(Pairs(), "B-A B-C A-C");
  EXPECT_EQ(stats().sweepChecks, 3);
  EXPECT_EQ(stats().sortIterations, 4);  // 3 nodes + 1 exchange

  // Unchanged since: one comparison per node after the first, no exchange.
  Fill();
  EXPECT_EQ(Pairs(), "B-A B-C A-C");
  EXPECT_EQ(stats().sortIterations, 3);

  // After Clear the list is rebuilt in registration order C, A, B and quick sorted again:
  // partitions of 3 and then 2 values.
  broadPhase.Clear();
  Fill();
  EXPECT_EQ(Pairs(), "B-A B-C A-C");
  EXPECT_EQ(stats().sortIterations, 5);

  // A change of the body count rebuilds too.
  c->currentTransform = At({10, 0, 0});
  Add(MakeBall({10.5f, 0, 0}, 0.5f), "D");
  Fill();
  EXPECT_EQ(Pairs(), "B-A C-D");
  EXPECT_EQ(stats().sweepItems, 4);
}

TEST_F(SweepBroadPhaseTest, PairRules) {
  struct Row {
    const char* name;
    bool dynamic1, dynamic2, active2;
    Vector3 p2;
    const char* pairs;
    int checks;
  };
  const Row rows[] = {
      {"two dynamic, boxes overlap", true, true, true, {0.9f, 0, 0.9f}, "1-2", 1},
      {"boxes touch on z", true, true, true, {0.5f, 0, 1.0f}, "1-2", 1},
      {"apart on z only", true, true, true, {0.5f, 0, 1.01f}, "", 1},
      {"apart on x: the first leaves the active list", true, true, true, {1.01f, 0, 0}, "", 1},
      {"two static", false, false, true, {0.5f, 0, 0}, "", 1},
      {"static first, dynamic second", false, true, true, {0.5f, 0, 0}, "1-2", 1},
      {"dynamic first, static second", true, false, true, {0.5f, 0, 0}, "1-2", 1},
      {"inactive shape", true, true, false, {0.5f, 0, 0}, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    bodies.Clear();
    broadPhase.Clear();
    PhysicsBody* b1 = Add(MakeBall({0, 0, 0}, 0.5f), "1");
    PhysicsBody* b2 = Add(MakeBall(row.p2, 0.5f), "2");
    b1->type = row.dynamic1 ? PhysicsBodyType::DynamicBody : PhysicsBodyType::StaticBody;
    b2->type = row.dynamic2 ? PhysicsBodyType::DynamicBody : PhysicsBodyType::StaticBody;
    b2->shape->isActive = row.active2;
    // The body's own active flag is not read.
    b1->isActive = false;
    Fill();
    EXPECT_EQ(Pairs(), row.pairs);
    EXPECT_EQ(stats().sweepChecks, row.checks);
    EXPECT_EQ(stats().sweepItems, 2);
  }
}

TEST_F(SweepBroadPhaseTest, CushionAgainstBallInXOrderWithPredictedTransforms) {
  // A segment box [-1, 1] x [0, 0] and a ball at x = 3 rolling towards it: its swept box reaches 0.5.
  PhysicsBody* ball = Add(MakeBall({3, 0, 0.2f}, 0.5f), "ball");
  Add(MakeCushion(MakeSegment({-1, 0, 0}, {1, 0, 0})), "cushion");
  ball->myMotion.velocity = {-2.0f, 0.0f, 0.0f};

  Fill(0.5f);  // ends at x = 2: box [1.5, 3.5], no overlap
  EXPECT_EQ(Pairs(), "");
  Fill(1.0f);  // ends at x = 1: box [0.5, 3.5]
  EXPECT_EQ(Pairs(), "cushion-ball");
  const auto& pair = broadPhase.potentialCollisions.Get(0);
  EXPECT_EQ(pair.body2.nextTransform.position, (Vector3{1.0f, 0.0f, 0.2f}));
  EXPECT_EQ(pair.body1.nextTransform.position, (Vector3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(ball->currentTransform.position, (Vector3{3.0f, 0.0f, 0.2f}));  // prediction only
}

TEST_F(SweepBroadPhaseTest, EmptyListGivesNoPairsAndZeroCounters) {
  CollisionDetection::stats.sweepChecks = 9;
  Fill();
  EXPECT_EQ(Pairs(), "");
  EXPECT_EQ(stats().sweepItems, 0);
  EXPECT_EQ(stats().sweepChecks, 0);
  EXPECT_EQ(stats().sweepPotentialCollisions, 0);
}

// A sphere that boxes itself ten times wider: the broad phase must ask it, not the sphere formula.
class WideSphere : public VQPhysics::SphereShape {
 public:
  AABBBounds GetBounds(const Transform& currentTransform, const Transform& nextTransform) const override {
    AABBBounds box = SphereShape::GetBounds(currentTransform, nextTransform);
    box.bottomLeftBound.x -= 10.0f;
    box.topRightBound.x += 10.0f;
    return box;
  }
};

// A body and a sphere that count the calls of their overrides.
class CountingBody : public PhysicsBody {
 public:
  Transform TransformAfterDelta(float deltaTime, float integrationTime,
                                const PhysicsConstants& worldConstants) override {
    ++predictions;
    return PhysicsBody::TransformAfterDelta(deltaTime, integrationTime, worldConstants);
  }
  using PhysicsBody::TransformAfterDelta;
  int predictions = 0;
};
class CountingSphere : public VQPhysics::SphereShape {
 public:
  AABBBounds GetBounds(const Transform& currentTransform, const Transform& nextTransform) const override {
    ++boxes;
    return SphereShape::GetBounds(currentTransform, nextTransform);
  }
  mutable int boxes = 0;
};

TEST_F(SweepBroadPhaseTest, BodyWithoutAShapeIsRefusedBeforeAnythingChanges) {
  Add(MakeBall({0, 0, 0}, 0.5f), "A");
  PhysicsBody* b = Add(MakeBall({0.5f, 0, 0}, 0.5f), "B");
  Fill();
  ASSERT_EQ(Pairs(), "A-B");
  auto shape = b->shape;

  // On the reuse path (same count) and on the rebuild path (after Clear).
  b->shape = nullptr;
  EXPECT_THROW(Fill(), VQPhysics::InvalidPhysicsBodyError);
  EXPECT_EQ(Pairs(), "A-B");
  broadPhase.Clear();
  EXPECT_THROW(Fill(), VQPhysics::InvalidPhysicsBodyError);
  EXPECT_EQ(Pairs(), "A-B");

  b->shape = shape;
  Fill();
  EXPECT_EQ(Pairs(), "A-B");
}

TEST_F(SweepBroadPhaseTest, ARefusedFillCallsNoOverrideAndKeepsTheCounters) {
  // x order: the counting body, the ball with the counting sphere, then the body that loses its
  // shape; the overrides come before it in the list, so they would run first.
  auto counting = std::make_unique<CountingBody>();
  counting->shape = MakeBall({0, 0, 0}, 0.5f)->shape;
  counting->type = PhysicsBodyType::DynamicBody;
  CountingBody* body = counting.get();
  Add(std::move(counting), "A");
  PhysicsBody* b = Add(MakeBall({0.5f, 0, 0}, 0.5f), "B");
  auto sphere = std::make_shared<CountingSphere>();
  sphere->radius = 0.5f;
  b->shape = sphere;
  PhysicsBody* c = Add(MakeBall({1, 0, 0}, 0.5f), "C");
  Fill();
  ASSERT_EQ(Pairs(), "A-B A-C B-C");
  const int predictions = body->predictions;
  const int boxes = sphere->boxes;
  const auto before = stats();

  auto shape = c->shape;
  c->shape = nullptr;
  for (float integrationTime : {0.0f, 1.0f / 960.0f}) {
    SCOPED_TRACE(integrationTime);
    try {
      broadPhase.FillPotentialCollisions(bodies, 1.0f / 120.0f, integrationTime, constants);
      ADD_FAILURE() << "no error";
    } catch (const VQPhysics::InvalidPhysicsBodyError& e) {
      EXPECT_STREQ(e.what(), "SweepBroadPhase: body 2 has no shape; every body of the broad phase must carry a shape");
    }
    EXPECT_EQ(body->predictions, predictions);
    EXPECT_EQ(sphere->boxes, boxes);
    EXPECT_EQ(Pairs(), "A-B A-C B-C");
    EXPECT_EQ(stats().sweepChecks, before.sweepChecks);
    EXPECT_EQ(stats().sortIterations, before.sortIterations);
  }

  // With the shape back the same list is reused, and the overrides run once each per fill.
  c->shape = shape;
  Fill();
  EXPECT_EQ(Pairs(), "A-B A-C B-C");
  EXPECT_EQ(body->predictions, predictions + 1);
  EXPECT_EQ(sphere->boxes, boxes + 1);
  EXPECT_EQ(stats().sortIterations, 3);
}


TEST_F(SweepBroadPhaseTest, AShapeDerivedFromTheSphereBoxesItself) {
  PhysicsBody* a = Add(MakeBall({0, 0, 0}, 0.5f), "A");
  Add(MakeBall({5, 0, 0}, 0.5f), "B");
  Fill();
  EXPECT_EQ(Pairs(), "");

  auto wide = std::make_shared<WideSphere>();
  wide->radius = 0.5f;
  a->shape = wide;
  Fill();  // reuse fill: same count
  EXPECT_EQ(Pairs(), "A-B");
  broadPhase.Clear();
  Fill();  // rebuilding fill
  EXPECT_EQ(Pairs(), "A-B");
}

TEST_F(SweepBroadPhaseTest, KeptOrderIsTakenAsItIsOnlyWhereTheSortWouldExchangeNothing) {
  Add(MakeBall({0, 0, 0}, 0.5f), "A");
  PhysicsBody* b = Add(MakeBall({1, 0, 0}, 0.5f), "B");
  Add(MakeBall({2, 0, 0}, 0.5f), "C");
  Fill();
  ASSERT_EQ(Pairs(), "A-B B-C");

  struct Row {
    const char* what;
    float bX;
    const char* pairs;
    int sortIterations;
    int checks;
  };
  const float nan = std::nanf("");
  const Row rows[] = {
      // A NaN key is less than every number: B goes to the front, one exchange.
      {"B's key becomes NaN", nan, "B-A B-C", 4, 3},
      // NaN first and then numbers is in order.
      {"unchanged", nan, "B-A B-C", 3, 3},
      // B's key -0.5 equals A's: equal keys are not exchanged, so B stays first.
      {"B ties with A", 0.0f, "B-A", 3, 3},
      // B's key 2 is after C's 1.5: exchanged over A, then over C.
      {"B moves past C", 2.5f, "C-B", 5, 2},
      {"B ties with C", 2.0f, "C-B", 3, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    b->currentTransform = At({row.bX, 0, 0});
    Fill();
    EXPECT_EQ(Pairs(), row.pairs);
    EXPECT_EQ(stats().sortIterations, row.sortIterations);
    EXPECT_EQ(stats().sweepChecks, row.checks);
  }
}

TEST_F(SweepBroadPhaseTest, TheSortStartsAtTheFirstKeyOutOfOrderWithOrWithoutTime) {
  // The same sequence of placements over no time and over a step (the balls are at rest, so both
  // predict the same boxes): the keys before the first one out of order are passed over, as the
  // insertion sort exchanges nothing there, and the counter is the same as for a sort of the whole.
  const float nan = std::nanf("");
  struct Row {
    const char* what;
    float aX, bX, cX, dX;
    const char* pairs;
    int sortIterations;
    int checks;
  };
  const Row rows[] = {
      // Registered in x order: a quick sort of four sorted values, as the rebuild makes.
      {"rebuild", 0.0f, 1.0f, 2.0f, 3.0f, "A-B B-C C-D", 9, 5},
      {"all in order", 0.0f, 1.0f, 2.0f, 3.0f, "A-B B-C C-D", 4, 5},
      // D's key 1.3 comes after C's 1.5: the last key is the first out of order, one exchange.
      {"last key out of order", 0.0f, 1.0f, 2.0f, 1.8f, "A-B B-D B-C D-C", 5, 5},
      // Kept order A B D C. A NaN key fails the order test at the very first item; it stays first.
      {"first key NaN", nan, 1.0f, 2.0f, 1.8f, "A-B A-D B-D A-C B-C D-C", 4, 6},
      // Keys -0.5, 2.1, 1.3, 1.5 in the kept order A B D C: D and then C move back over B.
      {"middle key out of order", 0.0f, 2.6f, 2.0f, 1.8f, "D-C D-B C-B", 6, 4},
  };
  for (const float deltaTime : {0.0f, 1.0f / 120.0f}) {
    SCOPED_TRACE(deltaTime);
    broadPhase.Clear();
    bodies.Clear();
    owned.clear();
    PhysicsBody* a = Add(MakeBall({0, 0, 0}, 0.5f), "A");
    PhysicsBody* b = Add(MakeBall({0, 0, 0}, 0.5f), "B");
    PhysicsBody* c = Add(MakeBall({0, 0, 0}, 0.5f), "C");
    PhysicsBody* d = Add(MakeBall({0, 0, 0}, 0.5f), "D");
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      a->currentTransform = At({row.aX, 0, 0});
      b->currentTransform = At({row.bX, 0, 0});
      c->currentTransform = At({row.cX, 0, 0});
      d->currentTransform = At({row.dX, 0, 0});
      Fill(deltaTime);
      EXPECT_EQ(Pairs(), row.pairs);
      EXPECT_EQ(stats().sortIterations, row.sortIterations);
      EXPECT_EQ(stats().sweepChecks, row.checks);
    }
  }
}

TEST_F(SweepBroadPhaseTest, PairsBeyondTheFirstStorageKeepTheirOrderAndTheListGrowsAsByAppending) {
  // Balls that all overlap, 0.01 apart on x: every ball pairs with each earlier one, in the order
  // they entered. The pair list grows from 32 slots by doubling, as appending pair by pair does,
  // and keeps its storage from fill to fill.
  struct Row {
    int balls;
    int capacity;
  };
  const Row rows[] = {{8, 32}, {9, 64}, {12, 128}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.balls);
    while (bodies.size < row.balls) {
      const std::string tag = std::to_string(bodies.size);
      Add(MakeBall({0.01f * static_cast<float>(bodies.size), 0, 0}, 0.5f), tag.c_str());
    }
    std::string expected;
    for (int later = 1; later < row.balls; ++later) {
      for (int earlier = 0; earlier < later; ++earlier) {
        if (!expected.empty()) expected += " ";
        expected += std::to_string(earlier) + "-" + std::to_string(later);
      }
    }
    const int pairCount = row.balls * (row.balls - 1) / 2;
    for (const char* fill : {"rebuilding fill", "reuse fill"}) {
      SCOPED_TRACE(fill);
      Fill(1.0f / 120.0f);
      EXPECT_EQ(Pairs(), expected);
      EXPECT_EQ(broadPhase.potentialCollisions.size, pairCount);
      EXPECT_EQ(stats().sweepPotentialCollisions, pairCount);
      EXPECT_EQ(stats().sweepChecks, pairCount);
      EXPECT_EQ(broadPhase.potentialCollisions.buffer.Length(), row.capacity);
    }
  }
  // Each pair carries both bodies with their predicted placements.
  const auto& last = broadPhase.potentialCollisions.Get(broadPhase.potentialCollisions.size - 1);
  EXPECT_EQ(last.body1.body, owned[10].get());
  EXPECT_EQ(last.body2.body, owned[11].get());
  EXPECT_EQ(last.body2.nextTransform.position, owned[11]->currentTransform.position);
}

TEST_F(SweepBroadPhaseTest, ActivesLeavingFromTheMiddleKeepTheOthersInTheirOrder) {
  // A long cushion stays active over the whole sweep; the balls' boxes leave as the sweep passes,
  // some from behind an active that stays.
  Add(MakeCushion(MakeSegment({-5, 0, 0}, {5, 0, 0})), "L");
  Add(MakeBall({4, 0, 0}, 0.5f), "S");
  Add(MakeBall({0, 0, 0}, 0.5f), "R");
  Add(MakeBall({-1, 0, 0}, 0.5f), "Q");  // ends at -0.5, where R begins: still active for R
  Add(MakeBall({-2, 0, 0}, 1.2f), "W");
  Add(MakeBall({-3, 0, 0}, 0.5f), "P");
  PhysicsBody* t = Add(MakeBall({4.2f, 0, 0}, 0.5f), "T");
  t->type = PhysicsBodyType::StaticBody;
  Add(MakeBall({4.4f, 0, 3}, 0.5f), "U");  // apart on z from everything

  // Sweep L P W Q R S T U. Q drops P from between L and W; R drops W from between L and Q; S drops
  // Q and R; T (static) pairs with S only; U meets nobody on z.
  const char* pairs = "L-P L-W P-W L-Q W-Q L-R Q-R L-S S-T";
  Fill();
  EXPECT_EQ(Pairs(), pairs);
  EXPECT_EQ(stats().sweepChecks, 0 + 1 + 2 + 3 + 3 + 3 + 2 + 3);
  Fill();  // the reuse fill sweeps the same
  EXPECT_EQ(Pairs(), pairs);
  EXPECT_EQ(stats().sweepChecks, 17);
}

TEST_F(SweepBroadPhaseTest, ItemsWithAnInactiveShapeAreNeitherTestedNorEntered) {
  // Balls at x = 0, 0.5, 1, 1.5 (boxes of half width 0.5, neighbours overlap, 0 leaves at 3) and a
  // ball at x = NaN, which sorts first and stays active. The checks count, per item tested, the
  // actives it is tested against; an item with an inactive shape adds none and is no active for
  // later ones. Each fill is made three times: the rebuild, a reuse with no time and a reuse over
  // a time, the last through the copy for a time known not to be 0.
  struct Row {
    const char* what;
    const char* inactive;  // tags of the balls whose shapes are inactive
    const char* pairs;
    int checks;
  };
  const Row rows[] = {
      {"all active", "", "N-0 N-1 0-1 N-2 0-2 1-2 N-3 1-3 2-3", 0 + 1 + 2 + 3 + 4},
      {"the NaN one inactive", "N", "0-1 0-2 1-2 1-3 2-3", 0 + 1 + 2 + 3},
      {"the first number inactive", "0", "N-1 N-2 1-2 N-3 1-3 2-3", 0 + 1 + 2 + 3},
      {"one in the middle inactive", "1", "N-0 N-2 0-2 N-3 2-3", 0 + 1 + 2 + 3},
      {"the NaN one and the last inactive", "N3", "0-1 0-2 1-2", 0 + 1 + 2},
      {"all inactive", "N0123", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetUp();
    bodies.Clear();
    owned.clear();
    broadPhase.Clear();
    const char* tags[] = {"3", "N", "1", "0", "2"};
    const float xs[] = {1.5f, std::nanf(""), 0.5f, 0.0f, 1.0f};
    for (int i = 0; i < 5; ++i) {
      PhysicsBody* ball = Add(MakeBall({xs[i], 0, 0}, 0.5f), tags[i]);
      ball->shape->isActive = std::string(row.inactive).find(tags[i][0]) == std::string::npos;
    }
    for (float deltaTime : {0.0f, 0.0f, 1.0f / 120.0f}) {
      Fill(deltaTime);
      EXPECT_EQ(Pairs(), row.pairs);
      EXPECT_EQ(stats().sweepChecks, row.checks);
      EXPECT_EQ(stats().sweepItems, 5);
    }
  }
}

TEST_F(SweepBroadPhaseTest, ItemsWithALeftOfNaNOrMinusInfinityKeepEveryActive) {
  // A box with a NaN x sorts first and never leaves (NaN < left is false); a box at x = -inf sorts
  // next and keeps every active too (nothing is less than -inf), but leaves at the first number.
  Add(MakeBall({0.5f, 0, 0}, 0.5f), "B");
  Add(MakeBall({-INFINITY, 0, 0}, 0.5f), "I");
  Add(MakeBall({std::nanf(""), 0, 0}, 0.5f), "N");
  Add(MakeBall({0, 0, 0}, 0.5f), "A");
  const char* pairs = "N-I N-A N-B A-B";
  Fill();
  EXPECT_EQ(Pairs(), pairs);
  EXPECT_EQ(stats().sweepChecks, 0 + 1 + 2 + 2);
  Fill();  // the reuse fill sweeps the same
  EXPECT_EQ(Pairs(), pairs);
  EXPECT_EQ(stats().sweepChecks, 5);
}

// The sorted list, to read the boxes the fill made.
class BoxReadingBroadPhase : public SweepBroadPhase {
 public:
  const VQPhysics::VQLinkedList<AxisItem>& items() const { return axisSortedList; }
};

TEST(SweepBroadPhaseBoxTest, ABallsBoxIsTheSweptSphereBoxBitForBit) {
  // Zeros of both signs, NaN and infinite corners: each min and max must pick the operand that the
  // scalar Min / Max pick.
  const float nan = std::nanf("");
  struct Row {
    const char* what;
    Vector3 start;
    Vector3 velocity;
    float radius;
  };
  const Row rows[] = {
      {"at rest", {0.25f, 0, -0.5f}, {0, 0, 0}, 0.03f},
      {"moving", {0.25f, 0, -0.5f}, {1.5f, 0, -2.0f}, 0.03f},
      {"-0 with a radius of 0", {-0.0f, 0, -0.0f}, {0, 0, 0}, 0.0f},
      {"-0 moving to +0", {-0.0f, 0, -0.0f}, {0.0f, 0, 0.0f}, -0.0f},
      {"centre minus radius is +0", {0.5f, 0, -0.5f}, {-60.0f, 0, 60.0f}, 0.5f},
      {"NaN x", {nan, 0, 0}, {1, 0, 1}, 0.03f},
      {"NaN velocity", {0, 0, 0}, {nan, 0, nan}, 0.03f},
      {"NaN radius", {0, 0, 0}, {1, 0, 1}, nan},
      {"infinite radius", {0, 0, 0}, {1, 0, 1}, INFINITY},
      {"negative radius", {0, 0, 0}, {1, 0, -1}, -0.25f},
  };
  PhysicsConstants constants;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<PhysicsBody> ball = MakeBall(row.start, row.radius);
    ball->myMotion.velocity = row.velocity;
    VQBetterList<PhysicsBody*> bodies;
    bodies.Add(ball.get());
    BoxReadingBroadPhase broadPhase;
    for (const char* fill : {"rebuilding fill", "reuse fill"}) {
      SCOPED_TRACE(fill);
      broadPhase.FillPotentialCollisions(bodies, 1.0f / 120.0f, 0.0f, constants);
      const auto& item = broadPhase.items().First()->Value;
      const AABBBounds expected =
          AABBBounds::OfSweptSphere(ball->currentTransform, item.body.nextTransform, row.radius);
      EXPECT_EQ(Bits(item.bounds.bottomLeftBound.x), Bits(expected.bottomLeftBound.x));
      EXPECT_EQ(Bits(item.bounds.bottomLeftBound.y), Bits(expected.bottomLeftBound.y));
      EXPECT_EQ(Bits(item.bounds.topRightBound.x), Bits(expected.topRightBound.x));
      EXPECT_EQ(Bits(item.bounds.topRightBound.y), Bits(expected.topRightBound.y));
    }
  }
}

TEST(XAxisComparerTest, OrdersLikeThePlatformsFloatComparison) {
  const float nan = std::nanf("");
  struct Row {
    float a, b;
    int expected;
  };
  const Row rows[] = {{0.0f, 1.0f, -1}, {1.0f, 0.0f, 1}, {-0.0f, 0.0f, 0},   {nan, -1e30f, -1},
                      {1.0f, nan, 1},   {nan, nan, 0},   {-INFINITY, nan, 1}};
  SweepBroadPhase::XAxisComparer comparer;
  for (const Row& row : rows) {
    SweepBroadPhase::AxisItem a;
    SweepBroadPhase::AxisItem b;
    a.bounds.bottomLeftBound.x = row.a;
    b.bounds.bottomLeftBound.x = row.b;
    EXPECT_EQ(comparer.Compare(a, b), row.expected) << row.a << " vs " << row.b;
  }
}

}  // namespace
