/*
 * Exercises a process-wide message bus that calls handlers by name at once or keeps messages in a
 * queue until they are popped. Handlers are matched for removal by function and target, run newest
 * first, and get a payload that must fit their parameter. Popping publishes an entry through the
 * same dispatch path, removes it afterwards and raises a pause flag that Next lowers.
 * Subscriptions, queue and flag are static state, so the fixture resets them around every test.
 */
#include "core/message_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using core::Action;
using core::EventCallError;
using core::MessageManager;

namespace {

struct Bus : ::testing::Test {
  // Reset runs on both sides of a test: handlers capture the fixture and locals of the test body
  // by reference or pointer, and must not stay subscribed once those are gone.
  void SetUp() override { MessageManager::Reset(); }
  void TearDown() override { MessageManager::Reset(); }
  std::vector<std::string> calls;

  // A handler with an identity of its own: one per tag.
  Action<> Named(const std::string* tag) {
    // The tag's address is the target, so a second Named(&kA) built later equals the first for
    // RemoveEvent. The lambda keeps the pointer too, so the tag must outlive the subscription.
    return Action<>(tag, [this, tag] { calls.push_back(*tag); });
  }
};

// Their addresses serve as handler identities, so these strings have to be distinct objects that
// live for the whole run. The text is just what gets recorded.
const std::string kA = "A", kB = "B", kC = "C", kD = "D";

// Two listeners can share one list while remaining different targets, which lets a test remove the
// handler of one and keep that of the other.
struct Listener {
  std::vector<int>* seen;
  void OnScore(int v) { seen->push_back(v); }
  void OnPing() { seen->push_back(-1); }
};

int gFreeCalls = 0;
// A plain function has no target, so every Action made from it is interchangeable for removal.
void FreeHandler() {
  ++gFreeCalls;
}

}  // namespace

TEST_F(Bus, NewestSubscriptionRunsFirst) {
  MessageManager::AddEvent("e", Named(&kA));
  MessageManager::AddEvent("e", Named(&kB));
  MessageManager::AddEvent("e", Named(&kC));
  EXPECT_TRUE(MessageManager::DispatchEvent("e"));
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_FALSE(MessageManager::DispatchEvent("E"));  // names are case-sensitive
}

TEST_F(Bus, RemovalUsesFunctionAndTargetAndDropsEmptyNames) {
  std::vector<int> seen;
  // Same method, different objects: removing the handler of two must leave the one of one in
  // place.
  Listener one{&seen}, two{&seen};
  MessageManager::AddEvent<int>("score", Action<int>::Bind<&Listener::OnScore>(&one));
  MessageManager::AddEvent<int>("score", Action<int>::Bind<&Listener::OnScore>(&two));
  MessageManager::AddEvent("score", Action<>(&FreeHandler));
  MessageManager::AddEvent("score", Action<>(&FreeHandler));  // no duplicate check
  // The count covers all handlers under the name whatever their parameter: two with int and two
  // without.
  EXPECT_EQ(MessageManager::HandlerCount("score"), 4u);

  // Two of these four calls find a match, so 4 becomes 2. One subscription goes per call, which is
  // why a FreeHandler remains. OnPing on one shares the target but not the function, and an
  // unknown name is ignored.
  MessageManager::RemoveEvent<int>("score", Action<int>::Bind<&Listener::OnScore>(&two));
  MessageManager::RemoveEvent("score", Action<>(&FreeHandler));
  MessageManager::RemoveEvent("score", Action<>::Bind<&Listener::OnPing>(&one));  // not registered
  MessageManager::RemoveEvent("nobody", Action<>(&FreeHandler));
  EXPECT_EQ(MessageManager::HandlerCount("score"), 2u);

  MessageManager::RemoveEvent("score", Action<>(&FreeHandler));
  MessageManager::RemoveEvent<int>("score", Action<int>::Bind<&Listener::OnScore>(&one));
  EXPECT_EQ(MessageManager::HandlerCount("score"), 0u);
  // With the last handler gone the name counts as unsubscribed: the result is false, and there is
  // nobody left for the payload to mismatch.
  EXPECT_FALSE(MessageManager::DispatchEvent<int>("score", 5));
}

TEST_F(Bus, PayloadsReachHandlersOfTheirTypeAndMismatchesReachTheCaller) {
  std::vector<std::string> got;
  MessageManager::AddEvent<int>("n",
                                Action<int>(&got, [&](int v) { got.push_back("int " + std::to_string(v)); }));
  EXPECT_TRUE(MessageManager::DispatchEvent("n", 7));
  // No numeric conversion takes place: a 64-bit 7 does not fit an int handler, although the value
  // would. The failure surfaces at the caller of DispatchEvent.
  EXPECT_THROW(MessageManager::DispatchEvent("n", std::int64_t{7}), EventCallError);  // exact payload type
  EXPECT_THROW(MessageManager::DispatchEvent("n"), EventCallError);                   // missing argument
  EXPECT_EQ(got, (std::vector<std::string>{"int 7"}));

  MessageManager::AddEvent<const std::string&>(
      "text", Action<const std::string&>(&got, [&](const std::string& s) { got.push_back("text " + s); }));
  // Text is the lenient case: a literal, a view and a string all arrive at a handler that takes a
  // const string reference.
  MessageManager::DispatchEvent("text", "literal");
  MessageManager::DispatchEvent("text", std::string_view("view"));
  MessageManager::DispatchEvent("text", std::string("string"));
  EXPECT_EQ(got, (std::vector<std::string>{"int 7", "text literal", "text view", "text string"}));

  // A handler without parameter, published with a payload: parameter count mismatch.
  MessageManager::AddEvent("bare", Action<>(&got, [&] { got.push_back("bare"); }));
  EXPECT_THROW(MessageManager::DispatchEvent("bare", 1.5f), EventCallError);
}

TEST_F(Bus, AbsentReferencePayloadCallsWithoutArgumentUntilAPayloadHandlerFails) {
  struct Record {
    int v;
  };
  std::vector<std::string> got;
  MessageManager::AddEvent<std::shared_ptr<Record>>(
      "r", Action<std::shared_ptr<Record>>(
               &got, [&](std::shared_ptr<Record> r) { got.push_back(std::to_string(r->v)); }));
  MessageManager::AddEvent("r", Action<>(&got, [&] { got.push_back("bare"); }));
  // A null pointer counts as no payload. The newer bare handler therefore runs and records its
  // call; then the older one, which needs an argument, fails and the error reaches the caller.
  EXPECT_THROW(MessageManager::DispatchEvent("r", std::shared_ptr<Record>()), EventCallError);
  EXPECT_EQ(got, (std::vector<std::string>{"bare"}));
  EXPECT_THROW(MessageManager::DispatchEvent("r", static_cast<const char*>(nullptr)), EventCallError);
  // Emptied so that the check at the end can prove that neither handler ran, not even the bare
  // one.
  got.clear();
  // With a record the newer bare handler fails first and the older one is never reached.
  EXPECT_THROW(MessageManager::DispatchEvent("r", std::make_shared<Record>(Record{4})), EventCallError);
  EXPECT_TRUE(got.empty());
}

// Order of calls is C, B, A. B throws, so A is never reached, and the exception passes through
// DispatchEvent to its caller.
TEST_F(Bus, AHandlersOwnFailureEndsThePublication) {
  MessageManager::AddEvent("e", Named(&kA));
  MessageManager::AddEvent("e", Action<>(&kB, [] { throw std::runtime_error("handler failed"); }));
  MessageManager::AddEvent("e", Named(&kC));
  EXPECT_THROW(MessageManager::DispatchEvent("e"), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"C"}));
}

// Changes made during a publication count from the next one: each handler present at the start runs
// at most once, handlers removed meanwhile are skipped, handlers added meanwhile wait.
TEST_F(Bus, SubscriptionChangesDuringAPublication) {
  // first holds the calls of the publication in which the change is made, second those of the next
  // one, where the change must have taken full effect.
  struct Case {
    const char* what;
    std::vector<std::string> first, second;
  };
  const Case cases[] = {
      {"C removes itself", {"C", "B", "A"}, {"B", "A"}},
      {"C removes A and B", {"C"}, {"C"}},
      {"C adds D", {"C", "B", "A"}, {"D", "C", "B", "A"}},
      {"C removes all", {"C"}, {}},
      {"B removes C (already ran) and itself", {"C", "B", "A"}, {"A"}},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    MessageManager::Reset();
    calls.clear();
    MessageManager::AddEvent("e", Named(&kA));
    Action<> b = Named(&kB);
    Action<> cSelf = Action<>(&kC, [] {});
    // The indirection lets each case choose what C does after C has been subscribed. C's body has
    // to name c itself for removal, so it cannot be complete before c exists.
    std::function<void()> cBody = [] {};
    Action<> c(&kC, [&] {
      calls.push_back("C");
      cBody();
    });
    if (k == 4) {
      // Must be assigned before b is subscribed below, as the bus is given the Action of that
      // moment. The body refers to b and c by reference and so removes exactly the subscribed
      // pair.
      b = Action<>(&kB, [&] {
        calls.push_back("B");
        MessageManager::RemoveEvent("e", c);
        MessageManager::RemoveEvent("e", b);
      });
    }
    MessageManager::AddEvent("e", b);
    MessageManager::AddEvent("e", c);
    bool added = false;
    switch (k) {
      case 0:
        cBody = [&] { MessageManager::RemoveEvent("e", c); };
        break;
      case 1:
        cBody = [&] {
          // A freshly built Action removes A here, because matching goes by the tag and not by the
          // object that was subscribed.
          MessageManager::RemoveEvent("e", Named(&kA));
          MessageManager::RemoveEvent("e", b);
        };
        break;
      case 2:
        cBody = [&] {
          if (!added) {
            added = true;
            MessageManager::AddEvent("e", Named(&kD));
          }
        };
        break;
      case 3:
        // A and B were present when the publication began, yet they are skipped because they are
        // gone when their turn comes. The next publication finds nobody.
        cBody = [&] { MessageManager::RemoveAllEvents(); };
        break;
      default:
        break;
    }
    EXPECT_TRUE(MessageManager::DispatchEvent("e"));
    EXPECT_EQ(calls, cases[k].first);
    calls.clear();
    // The second publication should show the result of the change and not make another one.
    cBody = [] {};
    MessageManager::DispatchEvent("e");
    EXPECT_EQ(calls, cases[k].second);
  }
}

// Without a name the queue works as a stack: after a and b the first pop yields b. A true result
// means that an entry was taken, even if nobody is subscribed to it.
TEST_F(Bus, PopQueuePublishesNewestAndPauses) {
  std::vector<std::string> got;
  MessageManager::AddEvent("a", Action<>(&got, [&] { got.push_back("a"); }));
  MessageManager::AddEvent<int>("b",
                                Action<int>(&got, [&](int v) { got.push_back("b" + std::to_string(v)); }));
  EXPECT_FALSE(MessageManager::PopQueue());
  EXPECT_FALSE(MessageManager::IsPause());
  MessageManager::PushQueue("a");
  MessageManager::PushQueue("b", 2);
  EXPECT_TRUE(MessageManager::PopQueue());
  // The payload travels with its queue entry: the 2 given to PushQueue reaches the int handler at
  // the pop.
  EXPECT_EQ(got, (std::vector<std::string>{"b2"}));
  EXPECT_EQ(MessageManager::QueueCount(), 1u);
  EXPECT_TRUE(MessageManager::IsPause());
  EXPECT_TRUE(MessageManager::PopQueue());  // pops do not look at the flag
  MessageManager::Next();
  EXPECT_FALSE(MessageManager::IsPause());
  EXPECT_FALSE(MessageManager::PopQueue());  // empty: the flag stays as it is
  EXPECT_FALSE(MessageManager::IsPause());
  MessageManager::PushQueue("unsubscribed");
  EXPECT_TRUE(MessageManager::PopQueue());
  EXPECT_EQ(got, (std::vector<std::string>{"b2", "a"}));
}

// Taking by name works first in, first out, unlike the pop without a name. From a1, b2, a3 the
// pops of a yield 1 and then 3, while b stays queued throughout.
TEST_F(Bus, PopQueueByNameTakesTheOldestOfThatName) {
  std::vector<int> got;
  MessageManager::AddEvent<int>("a", Action<int>(&got, [&](int v) { got.push_back(v); }));
  MessageManager::PushQueue("a", 1);
  MessageManager::PushQueue("b", 2);
  MessageManager::PushQueue("a", 3);
  // A name without a queued entry changes nothing: no publication and no pause.
  EXPECT_FALSE(MessageManager::PopQueue("c"));
  EXPECT_FALSE(MessageManager::IsPause());
  EXPECT_TRUE(MessageManager::PopQueue("a"));
  EXPECT_EQ(got, (std::vector<int>{1}));
  EXPECT_TRUE(MessageManager::IsPause());
  MessageManager::Next();
  EXPECT_TRUE(MessageManager::PopQueue("a"));
  EXPECT_EQ(got, (std::vector<int>{1, 3}));
  EXPECT_EQ(MessageManager::QueueCount(), 1u);  // b
  MessageManager::Clear();
  EXPECT_EQ(MessageManager::QueueCount(), 0u);
  EXPECT_TRUE(MessageManager::IsPause());  // Clear keeps the flag and the subscriptions
  EXPECT_EQ(MessageManager::HandlerCount("a"), 1u);
}

// A handler that changes the queue while its message is published: the published entry is the one
// removed, wherever the queue moved it.
TEST_F(Bus, PopRemovesThePublishedEntryByIdentity) {
  std::vector<std::string> got;
  std::function<void()> body;
  // Starts each scenario from a fresh bus with 1 and 2 queued, then makes one pop during which the
  // handler runs inside. Clearing body afterwards keeps the later pops, used to read the rest of
  // the queue, free of side effects.
  auto run = [&](std::function<void()> inside, bool byName) {
    MessageManager::Reset();
    got.clear();
    MessageManager::AddEvent<int>("m", Action<int>(&got, [&](int v) {
                                    got.push_back("m" + std::to_string(v));
                                    if (body) body();
                                  }));
    MessageManager::PushQueue("m", 1);
    MessageManager::PushQueue("m", 2);
    body = std::move(inside);
    EXPECT_TRUE(byName ? MessageManager::PopQueue("m") : MessageManager::PopQueue());
    body = nullptr;
  };
  // Pushing during PopQueue(): the new message stays, the published one is gone.
  run([&] { MessageManager::PushQueue("m", 3); }, false);
  // The queue goes from 1, 2 to 1, 2, 3 while 2 is published. Removing 2 and not the last entry
  // leaves 1, 3, which then pop as 3 and 1.
  ASSERT_EQ(MessageManager::QueueCount(), 2u);
  MessageManager::PopQueue();
  MessageManager::PopQueue();
  EXPECT_EQ(got, (std::vector<std::string>{"m2", "m3", "m1"}));

  // Pushing at the front's expense during PopQueue(name): the oldest "m" (1) is published and removed.
  run([&] { MessageManager::PushQueue("m", 3); }, true);
  // Here 1 is published and removed from 1, 2, 3, leaving 2, 3. The plain pops go newest first,
  // hence 3 before 2.
  MessageManager::PopQueue();
  MessageManager::PopQueue();
  EXPECT_EQ(got, (std::vector<std::string>{"m1", "m3", "m2"}));

  // Popping from inside: the entry stays queued while its handlers run, so the nested pop publishes
  // and removes it; the outer pop then finds it gone and leaves the older entry alone.
  run(
      [&] {
        body = nullptr;
        MessageManager::PopQueue();
      },
      false);
  EXPECT_EQ(got, (std::vector<std::string>{"m2", "m2"}));
  ASSERT_EQ(MessageManager::QueueCount(), 1u);
  MessageManager::PopQueue();
  EXPECT_EQ(got, (std::vector<std::string>{"m2", "m2", "m1"}));

  // Clearing from inside: nothing else is erased and nothing crashes.
  run(
      [&] {
        MessageManager::Clear();
        MessageManager::PushQueue("m", 9);
      },
      false);
  // The published 2 vanished with Clear, so the pop has nothing left to erase. Removal by position
  // would have taken the 9 pushed afterwards.
  ASSERT_EQ(MessageManager::QueueCount(), 1u);
  MessageManager::PopQueue();
  EXPECT_EQ(got, (std::vector<std::string>{"m2", "m9"}));
}

// Removal and pause come after a successful publication, so a throwing handler leaves the message
// queued for another attempt.
TEST_F(Bus, AFailedPopLeavesTheEntryAndTheFlag) {
  MessageManager::AddEvent<int>("m", Action<int>(&kA, [](int) { throw std::runtime_error("no"); }));
  MessageManager::PushQueue("m", 1);
  EXPECT_THROW(MessageManager::PopQueue(), std::runtime_error);
  EXPECT_EQ(MessageManager::QueueCount(), 1u);
  EXPECT_FALSE(MessageManager::IsPause());
  MessageManager::PushQueue("m");  // absent payload: the int handler cannot be called
  EXPECT_THROW(MessageManager::PopQueue(), EventCallError);
  EXPECT_EQ(MessageManager::QueueCount(), 2u);
  // The named pop picks the oldest m, the one with payload 1. The handler can be called this time,
  // and its own exception comes out.
  EXPECT_THROW(MessageManager::PopQueue("m"), std::runtime_error);
  EXPECT_EQ(MessageManager::QueueCount(), 2u);
  EXPECT_FALSE(MessageManager::IsPause());
}

// A null name is rejected up front with invalid_argument, so a rejected PushQueue leaves no entry
// behind.
TEST_F(Bus, AnAbsentNameIsAnArgumentFailureOfEveryNamedOperation) {
  const char* absent = nullptr;
  EXPECT_THROW(MessageManager::AddEvent(absent, Action<>(&FreeHandler)), std::invalid_argument);
  EXPECT_THROW(MessageManager::AddEvent<int>(absent, Action<int>(&kA, [](int) {})), std::invalid_argument);
  EXPECT_THROW(MessageManager::RemoveEvent(absent, Action<>(&FreeHandler)), std::invalid_argument);
  EXPECT_THROW(MessageManager::DispatchEvent(absent), std::invalid_argument);
  EXPECT_THROW(MessageManager::DispatchEvent(absent, 1), std::invalid_argument);
  EXPECT_THROW(MessageManager::PushQueue(absent), std::invalid_argument);
  EXPECT_THROW(MessageManager::PopQueue(absent), std::invalid_argument);
  EXPECT_EQ(MessageManager::QueueCount(), 0u);
  // A null function or null target already fails when the Action is built, before the bus is
  // involved.
  EXPECT_THROW(Action<>(static_cast<void (*)()>(nullptr)), std::invalid_argument);
  EXPECT_THROW(Action<int>::Bind<&Listener::OnScore>(static_cast<Listener*>(nullptr)), std::invalid_argument);
  // The empty name is a name like any other.
  MessageManager::AddEvent("", Action<>(&FreeHandler));
  EXPECT_TRUE(MessageManager::DispatchEvent(""));
}
