/*
 * Keeps a process-wide list of singletons sorted by priority and drives it from a component on a
 * persistent scene object. The driver's frame update calls the static Update, which calls the
 * listed singletons in turn. Initialize has to come before adding singletons or starting routines,
 * which otherwise throw SingletonError. Singletons removed during an update are held back until
 * the outermost update ends.
 */
#include "platform/framework/uni_singleton.h"

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "platform/framework/state_machine.h"

namespace platform::framework {

namespace {

struct Wrapper {
  std::type_index type;
  int priority;
  std::unique_ptr<ISingleton> singleton;
};

struct Host {
  std::vector<Wrapper> list;                         // priority high to low, creation order among equals
  std::vector<std::unique_ptr<ISingleton>> retired;  // destroyed during an update
  engine::GameObject* driver = nullptr;
  bool initialized = false;
  int updating = 0;
};

Host& host() {
  static Host* h = new Host;
  return *h;
}

// Drives the host once a frame. Its routines stop when the object goes.
class UniSingletonDriver : public engine::Component {
 protected:
  void Update() override { UniSingleton::Update(); }
  void OnDestroy() override {
    // Initialize may have made a new driver by the time an old one goes; only the driver on record
    // may clear the host's state.
    if (host().driver == &gameObject()) {
      host().driver = nullptr;
      host().initialized = false;
    }
  }
};

}  // namespace

void UniSingleton::Initialize() {
  Host& h = host();
  // The flag alone is not enough: a driver that is gone or marked destroyed is replaced, while the
  // listed singletons stay.
  if (h.initialized && h.driver != nullptr && !h.driver->destroyed()) return;
  h.initialized = true;
  engine::GameObject& go = engine::GameObject::Create("[UniSingleton]");
  engine::DontDestroyOnLoad(go);
  go.AddComponent<UniSingletonDriver>();
  h.driver = &go;
}

bool UniSingleton::IsInitialized() {
  return host().initialized;
}

void UniSingleton::Destroy() {
  Host& h = host();
  while (!h.list.empty()) {
    // Taken off the list before OnDestroy, so a lookup made from there no longer finds it.
    Wrapper w = std::move(h.list.back());
    h.list.pop_back();
    w.singleton->OnDestroy();
    if (h.updating > 0) h.retired.push_back(std::move(w.singleton));
  }
  if (h.driver != nullptr) {
    engine::Destroy(*h.driver);
    h.driver = nullptr;
  }
  h.initialized = false;
}

void UniSingleton::Add(std::type_index type, std::unique_ptr<ISingleton> singleton, int priority,
                       void* createParam) {
  Host& h = host();
  if (!h.initialized) throw SingletonError("UniSingleton is not initialized. Use UniSingleton.Initialize");
  if (Get(type) != nullptr) throw SingletonError("Singleton " + ShortName(type.name()) + " already existed");
  ISingleton* raw = singleton.get();
  // The new entry goes behind those of equal or higher priority: with 5, 3, 1 listed, adding 3
  // passes 5 and 3 and lands before 1.
  auto at = h.list.begin();
  while (at != h.list.end() && at->priority >= priority) ++at;
  h.list.insert(at, Wrapper{type, priority, std::move(singleton)});
  // Runs after the insert, so OnCreate can already look its own singleton up.
  raw->OnCreate(createParam);
}

ISingleton* UniSingleton::Get(std::type_index type) {
  for (auto& w : host().list) {
    if (w.type == type) return w.singleton.get();
  }
  return nullptr;
}

void UniSingleton::Remove(std::type_index type) {
  Host& h = host();
  for (auto it = h.list.begin(); it != h.list.end(); ++it) {
    if (it->type != type) continue;
    std::unique_ptr<ISingleton> s = std::move(it->singleton);
    h.list.erase(it);
    s->OnDestroy();
    // The singleton's own OnUpdate may be further up the stack, so the object must outlive this
    // call.
    if (h.updating > 0) h.retired.push_back(std::move(s));
    return;
  }
}

engine::CoroutineId UniSingleton::StartCoroutine(engine::Coroutine routine) {
  Host& h = host();
  if (h.driver == nullptr)
    throw SingletonError("UniSingleton is not initialized. Use UniSingleton.Initialize");
  return h.driver->GetComponent<UniSingletonDriver>()->StartCoroutine(std::move(routine));
}

void UniSingleton::StopCoroutine(engine::CoroutineId id) {
  Host& h = host();
  if (h.driver != nullptr) h.driver->GetComponent<UniSingletonDriver>()->StopCoroutine(id);
}

void UniSingleton::Update() {
  Host& h = host();
  // Singletons may create or destroy singletons while updating: walk a snapshot of the pointers
  // and skip any that were removed meanwhile.
  std::vector<ISingleton*> snapshot;
  snapshot.reserve(h.list.size());
  for (auto& w : h.list) snapshot.push_back(w.singleton.get());
  struct Depth {
    Host& h;
    explicit Depth(Host& host) : h(host) { ++h.updating; }
    ~Depth() {
      if (--h.updating == 0) h.retired.clear();
    }
  } depth(h);
  for (ISingleton* s : snapshot) {
    bool alive = false;
    // Searched again before each call. Retired objects are not freed yet, so a new singleton
    // cannot take a removed one's address and pass for it.
    for (auto& w : h.list) alive = alive || w.singleton.get() == s;
    if (alive) s->OnUpdate();
  }
}

std::size_t UniSingleton::Count() {
  return host().list.size();
}

}  // namespace platform::framework
