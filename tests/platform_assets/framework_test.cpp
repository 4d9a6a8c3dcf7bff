// The game framework's state machine, messages and singleton host, driven by real engine frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "platform/framework/event_message.h"
#include "platform/framework/state_machine.h"
#include "platform/framework/uni_singleton.h"

namespace fw = platform::framework;

namespace {

// Shared by the nodes and the singleton below, which append to it from their callbacks. The tests
// compare the whole list, so an extra, missing or reordered callback fails them. SetUp empties it
// before each test.
std::vector<std::string> journal;

// The machine tells nodes apart by type, so each N yields a separate node, and N also tags its
// journal entries.
template <int N>
class Node : public fw::IStateNode {
 public:
  void OnCreate(fw::StateMachine* m) override {
    machine = m;
    journal.push_back("create" + std::to_string(N));
  }
  void OnEnter() override { journal.push_back("enter" + std::to_string(N)); }
  void OnUpdate() override { journal.push_back("update" + std::to_string(N)); }
  void OnExit() override { journal.push_back("exit" + std::to_string(N)); }
  fw::StateMachine* machine = nullptr;
};

// A node whose entry empties its own machine (as a flow that starts over does).
class ClearingNode : public fw::IStateNode {
 public:
  void OnCreate(fw::StateMachine* m) override { machine = m; }
  void OnEnter() override {
    word = "cleared";
    machine->ClearNodes();
    // Touches only the namespace-level journal, not a member, so this line does not depend on the
    // node outliving ClearNodes.
    journal.push_back("after clear");
  }
  void OnUpdate() override {}
  void OnExit() override {}
  fw::StateMachine* machine = nullptr;
  std::string word;
};

struct Ping : fw::IEventMessage {
  int value = 0;
};
struct Pong : fw::IEventMessage {};

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FrameDriver::ResetForTests();
    fw::UniEvent::ResetForTests();
    journal.clear();
  }
  void TearDown() override {
    // The host goes first, while the engine holding its GameObject has not been reset yet. This
    // also runs after tests that never called Initialize.
    fw::UniSingleton::Destroy();
    engine::FrameDriver::ResetForTests();
    fw::UniEvent::ResetForTests();
  }
};

TEST_F(FrameworkTest, ChangingToTheCurrentNodeRunsItsExitAndEntryAgain) {
  fw::StateMachine m(this);
  m.AddNode<Node<1>>();
  m.AddNode<Node<2>>();
  m.Run<Node<1>>();
  m.Update();
  m.ChangeState<Node<2>>();
  m.ChangeState<Node<2>>();
  m.Update();
  // Both creates come from AddNode, before Run enters node 1. The second ChangeState to node 2
  // adds the exit2, enter2 pair instead of being ignored.
  EXPECT_EQ(journal, (std::vector<std::string>{"create1", "create2", "enter1", "update1", "exit1", "enter2",
                                               "exit2", "enter2", "update2"}));
  EXPECT_EQ(m.CurrentNode(), "Node<2>");
  EXPECT_EQ(m.Owner(), this);
}

TEST_F(FrameworkTest, MisuseIsATypedError) {
  fw::StateMachine m(nullptr);
  m.AddNode<Node<1>>();
  EXPECT_THROW(m.AddNode<Node<1>>(), fw::StateMachineError);
  EXPECT_THROW(m.ChangeState<Node<2>>(), fw::StateMachineError);
  EXPECT_THROW(m.Run<Node<2>>(), fw::StateMachineError);
  m.Update();  // not running: nothing
  // A single create1 shows that the duplicate AddNode threw without calling OnCreate on a second
  // node, and that the failed Run and the idle Update called nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"create1"}));
}

TEST_F(FrameworkTest, ANodeMayEmptyItsOwnMachineFromItsEntry) {
  fw::StateMachine m(nullptr);
  auto& n = m.AddNode<ClearingNode>();
  m.Run<ClearingNode>();
  EXPECT_EQ(m.NodeCount(), 0u);
  EXPECT_EQ(m.CurrentNode(), "");
  EXPECT_EQ(journal, (std::vector<std::string>{"after clear"}));
  (void)n;
}

TEST_F(FrameworkTest, MessagesReachListenersOfTheirTypeInOrderUntilTheGroupGoes) {
  std::vector<int> got;
  {
    fw::EventGroup group;
    group.AddListener<Ping>(
        [&](const fw::IEventMessage& m) { got.push_back(static_cast<const Ping&>(m).value); });
    // Negates the value so that the two listeners can be told apart: a Ping of 3 must give 3, then
    // -3. The static_cast relies on the group delivering only Ping here, which the Pong sent below
    // puts to the test.
    group.AddListener<Ping>(
        [&](const fw::IEventMessage& m) { got.push_back(-static_cast<const Ping&>(m).value); });
    Ping p;
    p.value = 3;
    fw::UniEvent::SendMessage(p);
    fw::UniEvent::SendMessage(Pong{});
    EXPECT_EQ(fw::UniEvent::ListenerCount(typeid(Ping)), 2u);
  }
  // The group's destructor has removed both listeners, so this Ping leaves the list as it was.
  fw::UniEvent::SendMessage(Ping{});
  EXPECT_EQ(got, (std::vector<int>{3, -3}));
  EXPECT_EQ(fw::UniEvent::ListenerCount(typeid(Ping)), 0u);
}

class Counter : public fw::ISingleton {
 public:
  void OnCreate(void*) override { journal.push_back("created"); }
  void OnUpdate() override { ++updates; }
  void OnDestroy() override { journal.push_back("destroyed"); }
  int updates = 0;
};

// The flag is written through a pointer on a later frame, so the caller's variable must outlive
// the routine.
engine::Coroutine WaitTwoFrames(int* done) {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  *done = 1;
}

TEST_F(FrameworkTest, TheHostUpdatesItsSingletonsEachFrameAndRunsRoutines) {
  engine::FrameDriver::Begin();
  // Refused until Initialize has made the host; a repeated Initialize, by contrast, is accepted.
  EXPECT_THROW(fw::UniSingleton::CreateSingleton<Counter>(), fw::SingletonError);
  fw::UniSingleton::Initialize();
  fw::UniSingleton::Initialize();
  ASSERT_NE(engine::GameObject::Find("[UniSingleton]"), nullptr);
  auto& c = fw::UniSingleton::CreateSingleton<Counter>();
  EXPECT_THROW(fw::UniSingleton::CreateSingleton<Counter>(), fw::SingletonError);
  int done = 0;
  fw::UniSingleton::StartCoroutine(WaitTwoFrames(&done));
  // Three frames give three updates and are enough for the routine to get past its two waits.
  engine::FrameDriver::RunFrames(3, 0.02f);
  EXPECT_EQ(c.updates, 3);
  EXPECT_EQ(done, 1);
  fw::UniSingleton::DestroySingleton<Counter>();
  EXPECT_FALSE(fw::UniSingleton::Contains<Counter>());
  // One "created" despite two CreateSingleton calls after Initialize: the duplicate threw before
  // reaching OnCreate.
  EXPECT_EQ(journal, (std::vector<std::string>{"created", "destroyed"}));
}

}  // namespace
