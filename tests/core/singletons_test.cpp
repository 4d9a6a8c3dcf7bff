/*
 * Exercises a registry that creates, finds and reports singletons by type, both plain objects and
 * engine components. A request returns the registered instance, for components also one found in
 * the scene, and otherwise creates one, registers it and then runs its init hook. Errors are
 * thrown as SingletonError or, with ExceptionsEnabled off, logged. Registry and scene tree are
 * global, so the fixture empties both after each test and records log lines for comparison.
 */
#include "core/singletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "engine/game_object.h"
#include "engine/scene_tree.h"
#include "engine/transform.h"

using core::ComponentSingletonT;
using core::SingletonError;
using core::Singletons;
using core::SingletonT;

namespace game {

// inits reveals whether the hook ran twice, or ran at all on a rejected duplicate.
struct AudioManager : ComponentSingletonT<AudioManager> {
  int inits = 0;
  void OnInitOrAwake() override { ++inits; }
};
struct Shop : ComponentSingletonT<Shop> {};
struct Keeper : core::PersistentComponentSingletonT<Keeper> {};

struct Settings : SingletonT<Settings> {
  int inits = 0;
  bool sawItself = false;
  void OnInit() override {
    ++inits;
    // Would start a second creation if registration came after the hook.
    sawItself = Singletons::Get<Settings>() == this;  // registered before OnInit runs
  }
};

// Adds nothing but a new dynamic type, to tell registration under the derived type from
// registration for the base.
struct SpecialSettings : Settings {};

// Unregisters itself in OnInit and asks for its own type: a creation that would start over.
struct SelfAsking : SingletonT<SelfAsking> {
  void OnInit() override {
    // Clearing the entry is what provokes the case: otherwise the Get below would just find the
    // instance being initialised.
    Singletons::RegisterSingleton<SelfAsking>(nullptr);
    Singletons::Get<SelfAsking>();
  }
};

// The same for a component that also hides from the scene search.
struct Hiding : ComponentSingletonT<Hiding> {
  void OnInitOrAwake() override {
    // A disabled component is missed by the scene search, so together with the cleared entry the
    // nested Get has to try a creation.
    SetEnabled(false);
    Singletons::RegisterSingleton<Hiding>(nullptr);
    Singletons::Get<Hiding>();
  }
};

// Implements the interface but derives from neither singleton base, so the registry knows it as a
// singleton and still cannot make one.
struct OnlyInterface : core::ISingleton {
  void Initialize() override {}
};
// Lacks the interface altogether, which is reported with a different message from OnlyInterface.
struct NotOne {};

}  // namespace game

namespace {

struct Registry : ::testing::Test {
  std::vector<std::string> lines;
  engine::LogEvent::Token token = 0;
  void SetUp() override {
    engine::Debug::SetConsoleEcho(false);
    // Records each log call as type name, colon and text, for example "Error:..." or
    // "Exception:...". The callback captures the fixture, so TearDown must unsubscribe it before
    // the fixture is gone.
    token = engine::LogEvents::logMessageReceivedThreaded().Subscribe(
        [this](std::string_view c, std::string_view, engine::LogType t) {
          lines.push_back(std::string(engine::LogTypeName(t)) + ":" + std::string(c));
        });
  }
  void TearDown() override {
    // The scene goes first, so that components are torn down while the listener is still
    // subscribed; the registry is emptied afterwards.
    engine::SceneTree::DestroyAll();
    Singletons::ResetForTests();
    engine::LogEvents::logMessageReceivedThreaded().Unsubscribe(token);
    engine::Debug::SetConsoleEcho(true);
  }
};

}  // namespace

TEST_F(Registry, PlainSingletonIsMadeOnceAndInitialisedInTheDerivedClass) {
  // Asking whether a type is registered creates nothing; the first request for the instance does.
  EXPECT_FALSE(Singletons::IsRegistered<game::Settings>());
  game::Settings* s = game::Settings::instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->inits, 1);
  EXPECT_TRUE(s->sawItself);
  EXPECT_EQ(Singletons::Get<game::Settings>(), s);
  EXPECT_TRUE(Singletons::IsRegistered<game::Settings>());

  // A second instance made by hand is a duplicate: reported, the first stays registered.
  game::Settings second;
  try {
    // Constructing the object by hand registers nothing. The duplicate is noticed in Initialize,
    // before the hook, so inits stays 0.
    second.Initialize();
    FAIL() << "no duplicate report";
  } catch (const SingletonError& e) {
    EXPECT_STREQ(e.what(), "Attempted to create multiple singletons of the same type(Settings).");
  }
  EXPECT_EQ(second.inits, 0);
  EXPECT_EQ(game::Settings::instance(), s);
}

TEST_F(Registry, AnEntryWithoutInstanceMakesANewOneWithoutRecursing) {
  game::Settings* first = game::Settings::instance();
  // Registering null keeps the entry but empties it: IsRegistered still says true, while the next
  // request has to create a new instance.
  Singletons::RegisterSingleton<game::Settings>(nullptr);
  EXPECT_TRUE(Singletons::IsRegistered<game::Settings>());
  game::Settings* second = game::Settings::instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->inits, 1);
  EXPECT_EQ(Singletons::Get<game::Settings>(), second);
}

TEST_F(Registry, CreationThatAsksForItselfAgainIsReportedNotRepeated) {
  try {
    Singletons::Get<game::SelfAsking>();
    FAIL() << "no report";
  } catch (const SingletonError& e) {
    EXPECT_STREQ(e.what(), "Requested a singleton(game::SelfAsking) again while it is being created.");
  }
  // With exceptions off the nested request logs its error and the outer one still returns the
  // instance. Exactly one line also shows that the failed attempt above did not leave the type
  // blocked, and that the creation did not repeat.
  Singletons::ExceptionsEnabled = false;
  lines.clear();
  EXPECT_NE(Singletons::Get<game::SelfAsking>(), nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Error:Requested a singleton(game::SelfAsking) again while it is being created."}));

  // The component form: the scene search misses the disabled component being made.
  lines.clear();
  game::Hiding* h = Singletons::Get<game::Hiding>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Error:Requested a singleton(game::Hiding) again while it is being created."}));
}

TEST_F(Registry, ComponentSingletonIsMadeUnderThePersistentContainer) {
  // The container does not exist until a component singleton has to be created.
  EXPECT_EQ(Singletons::SingletonContainerTransform(), nullptr);
  game::AudioManager* audio = game::AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->inits, 1);  // the second Initialize does nothing more
  EXPECT_EQ(audio->gameObject().name(), "AudioManager");
  engine::Transform* container = Singletons::SingletonContainerTransform();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->gameObject().name(), "Harbeck(Singletons)");
  EXPECT_EQ(audio->transform().parent(), container);
  game::Shop* shop = game::Shop::Instance();
  EXPECT_EQ(shop->transform().parent(), container);
  // Both singletons hang below the same container and are named after the type without its
  // namespace, so they can be found by path.
  EXPECT_EQ(engine::GameObject::Find("Harbeck(Singletons)/Shop"), &shop->gameObject());

  engine::SceneTree::DestroySceneObjects();  // a scene change: both survive
  EXPECT_EQ(game::AudioManager::Instance(), audio);
  EXPECT_EQ(game::Shop::Instance(), shop);
  EXPECT_TRUE(lines.empty());
}

TEST_F(Registry, SecondComponentOfATypeIsReportedAndTheFirstStays) {
  auto& a = engine::GameObject::Create("A").AddComponent<game::AudioManager>();
  EXPECT_EQ(game::AudioManager::Instance(), &a);
  // Unlike a direct Initialize, no exception reaches the caller of AddComponent: the component is
  // still added, but remains uninitialised and unregistered.
  auto& b = engine::GameObject::Create("B").AddComponent<game::AudioManager>();
  // Raised from its creation step, which the engine reports as an exception of the hook.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Exception:Attempted to create multiple singletons of the same type(AudioManager)."}));
  EXPECT_EQ(b.inits, 0);
  EXPECT_EQ(game::AudioManager::Instance(), &a);
  // The first component registered itself from its own object, so the registry never had to build
  // a container.
  EXPECT_EQ(engine::GameObject::Find("Harbeck(Singletons)"), nullptr);
}

TEST_F(Registry, AnUnregisteredComponentInTheSceneIsFoundNotRegistered) {
  auto& a = engine::GameObject::Create("A").AddComponent<game::Shop>();
  // Empties the entry while the component stays in the scene. Each request then finds it by
  // search, leaving the entry without an instance, as the last check shows.
  game::Shop::SetInstance(nullptr);
  EXPECT_EQ(game::Shop::Instance(), &a);
  EXPECT_EQ(game::Shop::Instance(), &a);
  EXPECT_EQ(Singletons::SingletonContainerTransform(), nullptr);  // nothing was made
  EXPECT_FALSE(Singletons::HasInstance(core::SingletonType::Of<game::Shop>()));
}

TEST_F(Registry, ADestroyedComponentCountsAsNoInstance) {
  game::AudioManager* first = game::AudioManager::Instance();
  // Destroy takes the object out of use at once but tears it down later. The request in between
  // must not return it, and the late teardown must not remove the replacement's entry.
  engine::Destroy(*first);
  game::AudioManager* second = game::AudioManager::Instance();  // before the teardown
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  engine::SceneTree::FlushDestroyed();
  EXPECT_EQ(game::AudioManager::Instance(), second);

  engine::SceneTree::DestroyAll();  // the container and the component are freed
  EXPECT_EQ(Singletons::SingletonContainerTransform(), nullptr);
  // The entry outlives its instance, so being registered is no proof that an object exists. The
  // third request builds a new container as well.
  EXPECT_TRUE(Singletons::IsRegistered<game::AudioManager>());
  game::AudioManager* third = game::AudioManager::Instance();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->transform().parent(), Singletons::SingletonContainerTransform());
  EXPECT_EQ(third->inits, 1);
}

TEST_F(Registry, PersistentComponentSingletonSurvivesSceneChanges) {
  auto& k = engine::GameObject::Create("Keeper").AddComponent<game::Keeper>();
  // Here the component's own object is made persistent, with no move below the container.
  EXPECT_TRUE(k.gameObject().isPersistent());
  engine::SceneTree::DestroySceneObjects();
  EXPECT_EQ(game::Keeper::Instance(), &k);
}

// Every misuse runs twice: with exceptions on it must throw the message, with them off it must log
// the same text as an error and return normally.
TEST_F(Registry, MisuseReports) {
  struct Row {
    std::function<void()> call;
    const char* message;
  };
  game::Settings* settings = game::Settings::instance();
  const Row rows[] = {
      {[] { Singletons::IsRegistered<game::NotOne>(); },
       "Requested a singleton(game::NotOne) that does not implement ISingleton."},
      {[] { Singletons::Get<game::NotOne>(); },
       "Requested a singleton(game::NotOne) that does not implement ISingleton."},
      {[] { Singletons::Get<game::OnlyInterface>(); },
       "Attempted to create an unsupported type of Singleton(game::OnlyInterface)."},
      {[&] { Singletons::RegisterSingleton<game::Shop>(settings); },
       "Attempted to assign a singleton(game::Settings) to a type that it does not derive from(game::Shop)."},
  };
  for (const Row& r : rows) {
    Singletons::ExceptionsEnabled = true;
    try {
      r.call();
      ADD_FAILURE() << "no error for " << r.message;
    } catch (const SingletonError& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
    Singletons::ExceptionsEnabled = false;
    lines.clear();
    r.call();
    EXPECT_EQ(lines, (std::vector<std::string>{std::string("Error:") + r.message}));
  }
  // Exceptions are still off after the loop, so misuse yields null or false here.
  EXPECT_EQ(Singletons::Get<game::NotOne>(), nullptr);
  EXPECT_EQ(Singletons::Get<game::OnlyInterface>(), nullptr);
  EXPECT_FALSE(Singletons::IsRegistered<game::NotOne>());
  EXPECT_FALSE(Singletons::IsRegistered<game::Shop>());  // the conflicting registration changed nothing

  // A derived instance may stand for its base type.
  game::SpecialSettings special;
  // Registering explicitly replaces the Settings instance made at the start of the test.
  Singletons::RegisterSingleton<game::Settings>(&special);
  EXPECT_EQ(Singletons::Get<game::Settings>(), &special);
}

TEST_F(Registry, AFreedPlainInstanceLeavesNoPointerBehind) {
  {
    // Lives on the stack and ends with the block. A pointer left in the registry would dangle, so
    // the request after the block must create a fresh object, initialised once.
    game::SpecialSettings local;
    local.Initialize();  // registers under its own dynamic type
    EXPECT_EQ(Singletons::Get<game::SpecialSettings>(), &local);
  }
  game::SpecialSettings* made = Singletons::Get<game::SpecialSettings>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->inits, 1);
}
