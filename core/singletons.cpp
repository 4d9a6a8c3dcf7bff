/*
 * Finds, makes and records one instance per type in a single process-wide table. Get answers from
 * a live entry, and otherwise constructs a plain singleton or hands a component type to
 * CreateComponentSingleton. A new instance is normally entered when its Initialize reaches
 * InitializeInstance, which also runs the init hook and reports duplicates. The base destructors
 * null the entries of an instance that goes away. ReportError may throw or return, so callers
 * follow it with their own null or false result.
 */
#include "core/singletons.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/composite_format.h"
#include "core/type_name.h"
#include "engine/base/debug.h"
#include "engine/game_object.h"
#include "engine/transform.h"

namespace core {

// Sits on the container object: when the object goes, the registry forgets its transform.
class SingletonContainerMarker final : public engine::Component {
 public:
  ~SingletonContainerMarker() override { Singletons::ForgetContainer(); }

 protected:
  void OnDestroy() override { Singletons::ForgetContainer(); }
};

namespace {

struct State {
  std::unordered_map<std::type_index, ISingleton*> singletons;
  std::unordered_set<std::type_index> creating;    // types whose creation is under way
  std::vector<std::unique_ptr<ISingleton>> owned;  // plain singletons made by Get
  engine::Transform* container = nullptr;
  State() { singletons.reserve(Singletons::DEFAULT_DICTIONARY_SIZE); }
};

// Allocated once and never deleted, so singletons destroyed during program exit can still call
// Forget on a valid table.
State& S() {
  static State* state = new State;
  return *state;
}

// A component marked destroyed is gone for every lookup, though its memory lives to the frame's end.
bool IsLive(const ISingleton* instance) {
  if (instance == nullptr) return false;
  const auto* component = dynamic_cast<const engine::Component*>(instance);
  return component == nullptr || !component->destroyed();
}

// Marks a type's creation as under way for as long as it lives.
class CreationGuard {
 public:
  explicit CreationGuard(std::type_index id) : id_(id), entered_(S().creating.insert(id).second) {}
  ~CreationGuard() {
    // Only the guard that inserted the id removes it; a refused inner guard must leave the outer
    // creation marked.
    if (entered_) S().creating.erase(id_);
  }
  bool entered() const { return entered_; }

 private:
  std::type_index id_;
  bool entered_;
};

}  // namespace

void Singletons::ReportError(const std::string& message) {
  if (ExceptionsEnabled) throw SingletonError(message);
  engine::Debug::LogError(message);
}

ISingleton* Singletons::Get(const SingletonType& singletonType) {
  if (singletonType.kind == SingletonType::Kind::NotASingleton) {
    ReportError(Format(NON_SINGLETON_TYPE, singletonType.fullName));
    return nullptr;
  }
  State& s = S();
  auto it = s.singletons.find(singletonType.id);
  if (it != s.singletons.end() && IsLive(it->second)) return it->second;

  // A record without factory pointers, such as that of an abstract type, fails both tests even
  // when its kind fits.
  const bool component = singletonType.kind == SingletonType::Kind::Component && singletonType.addComponent;
  const bool plain = singletonType.kind == SingletonType::Kind::Plain && singletonType.create;
  if (!component && !plain) {
    ReportError(Format(UNSUPPORTED_SINGLETON_TYPE, singletonType.fullName));
    return nullptr;
  }
  if (component) return CreateComponentSingleton(singletonType);

  // Covers the constructor as well as Initialize. A constructor that asks for its own type finds
  // no entry yet and is refused here; an init hook that asks gets the instance, which is
  // registered before the hook runs.
  CreationGuard guard(singletonType.id);
  if (!guard.entered()) {
    ReportError(Format(REENTRANT_SINGLETON_TYPE, singletonType.fullName));
    return nullptr;
  }
  s.owned.emplace_back(singletonType.create());
  // Held as a raw pointer because Initialize may create further singletons and grow the vector,
  // which moves the unique_ptr but not the object.
  ISingleton* instance = s.owned.back().get();
  instance->Initialize();
  return instance;
}

ComponentSingleton* Singletons::CreateComponentSingleton(const SingletonType& singletonType) {
  // Runs before the guard, so an active component already in the scene is returned as it stands,
  // without being entered here.
  if (ComponentSingleton* found = singletonType.findInScene()) return found;
  CreationGuard guard(singletonType.id);
  if (!guard.entered()) {
    ReportError(Format(REENTRANT_SINGLETON_TYPE, singletonType.fullName));
    return nullptr;
  }
  State& s = S();
  engine::GameObject& object = engine::GameObject::Create(singletonType.shortName);
  ComponentSingleton* component = singletonType.addComponent(object);  // awakes: registers itself
  engine::DontDestroyOnLoad(object);
  // The cached transform is cleared when the container goes or at a test reset. A container still
  // present under that name is reused, and gets a marker only if it has none.
  if (s.container == nullptr) {
    engine::GameObject* container = engine::GameObject::Find(SINGLETON_CONTAINER_NAME);
    if (container == nullptr) {
      container = &engine::GameObject::Create(SINGLETON_CONTAINER_NAME);
      engine::DontDestroyOnLoad(*container);
    }
    if (container->GetComponent<SingletonContainerMarker>() == nullptr)
      container->AddComponent<SingletonContainerMarker>();
    s.container = &container->transform();
  }
  object.transform().SetParent(s.container);
  component->Initialize();
  RegisterSingleton(singletonType, component);
  return component;
}

bool Singletons::IsRegistered(const SingletonType& singletonType) {
  if (singletonType.kind == SingletonType::Kind::NotASingleton) {
    ReportError(Format(NON_SINGLETON_TYPE, singletonType.fullName));
    return false;
  }
  return S().singletons.count(singletonType.id) != 0;
}

bool Singletons::HasInstance(const SingletonType& singletonType) {
  State& s = S();
  auto it = s.singletons.find(singletonType.id);
  return it != s.singletons.end() && IsLive(it->second);
}

void Singletons::RegisterSingleton(const SingletonType& singletonType, ISingleton* singleton) {
  // A record made from a dynamic type alone cannot test derivation: it accepts its own type only.
  const bool accepted = singleton == nullptr ||
                        (singletonType.accepts ? singletonType.accepts(singleton)
                                               : std::type_index(typeid(*singleton)) == singletonType.id);
  if (!accepted) {
    const std::string instanceType = FullTypeName(typeid(*singleton));
    ReportError(Format(CONFLICTING_SINGLETON_TYPE, instanceType, singletonType.fullName));
    return;
  }
  // Overwrites without freeing the previous instance; a plain one made by Get stays in `owned`.
  S().singletons[singletonType.id] = singleton;
}

engine::Transform* Singletons::SingletonContainerTransform() {
  return S().container;
}

// Must run on a fully constructed object: in a base constructor typeid(self) would name the base,
// and the entry would go to the wrong type. Example: A is live and a second instance B of the same
// type initialises. B skips the hook, Get returns A, and the duplicate is reported. B's hasInit
// stays false, so a later call can let B take the entry over once A is gone.
void Singletons::InitializeInstance(ISingleton& self, SingletonType::Kind kind, bool& hasInit,
                                    const std::function<void()>& onInit) {
  const SingletonType& own = SingletonType::OfDynamic(typeid(self), kind);
  // An entry without a live instance (registered as null, or its component destroyed) is taken over:
  // the next Get would otherwise make yet another instance that declines the entry again.
  if (!hasInit && !HasInstance(own)) {
    // Set before the hook, so an Initialize called again from inside it does not run it twice.
    hasInit = true;
    RegisterSingleton(own, &self);
    onInit();
  }
  // HasInstance comes first because Get on an empty entry would try to make an instance.
  if (HasInstance(own) && Get(own) != &self) {
    ReportError(Format(kind == SingletonType::Kind::Component ? ComponentSingleton::MULTIPLE_SINGLETON_ERROR
                                                              : Singleton::MULTIPLE_SINGLETON_ERROR,
                       own.shortName));
  }
}

void Singletons::Forget(const ISingleton* instance) {
  // Visits the whole map, since one instance can be entered under its own type and under a base.
  // Entries are nulled, not erased, so IsRegistered stays true for them.
  for (auto& [id, registered] : S().singletons)
    if (registered == instance) registered = nullptr;
}

void Singletons::ForgetContainer() {
  S().container = nullptr;
}

void Singletons::ResetForTests() {
  State& s = S();
  s.singletons.clear();
  s.creating.clear();
  std::vector<std::unique_ptr<ISingleton>> owned = std::move(s.owned);
  s.owned.clear();
  owned.clear();  // their destructors call Forget on an empty map
  s.container = nullptr;
  ExceptionsEnabled = DEFAULT_EXCEPTIONS_ENABLED;
}

// --- bases ---

ComponentSingleton::~ComponentSingleton() {
  Singletons::Forget(this);
}

void ComponentSingleton::Initialize() {
  Singletons::InitializeInstance(*this, SingletonType::Kind::Component, _hasInit,
                                 [this] { OnInitOrAwake(); });
}

// InitializeInstance calls this only for the instance that takes the entry, so a refused duplicate
// does not become persistent through it.
void PersistentComponentSingleton::OnInitOrAwake() {
  engine::DontDestroyOnLoad(gameObject());
}

Singleton::~Singleton() {
  Singletons::Forget(this);
}

void Singleton::Initialize() {
  Singletons::InitializeInstance(*this, SingletonType::Kind::Plain, _hasInit, [this] { OnInit(); });
}

}  // namespace core
