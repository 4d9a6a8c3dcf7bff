// The game framework's singleton host: singletons created by type with a priority, updated once a
// frame in priority order (higher first, then creation order), destroyed by type or all at once,
// and a place to start routines that wait across frames. Initialize creates the persistent scene
// object "[UniSingleton]" whose per-frame update drives the host; its routines belong to that
// object. The host owns its singletons; main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/coroutine.h"

namespace platform::framework {

// The calls a managed singleton answers.
class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void OnCreate(void* createParam) = 0;
  virtual void OnUpdate() = 0;
  virtual void OnDestroy() = 0;
};

class SingletonError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

struct UniSingleton {
  // Makes the driver object; a second call while initialised does nothing.
  static void Initialize();
  static bool IsInitialized();
  // Destroys every singleton (OnDestroy, lowest priority first) and the driver object.
  static void Destroy();

  template <class T>
  static T& CreateSingleton(int priority = 0, void* createParam = nullptr) {
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    Add(std::type_index(typeid(T)), std::move(owned), priority, createParam);
    return ref;
  }
  template <class T>
  static T* GetSingleton() {
    return static_cast<T*>(Get(std::type_index(typeid(T))));
  }
  template <class T>
  static bool Contains() {
    return Get(std::type_index(typeid(T))) != nullptr;
  }
  // OnDestroy and release; nothing when there is none.
  template <class T>
  static void DestroySingleton() {
    Remove(std::type_index(typeid(T)));
  }

  // Routines run by the host's driver object (stopped with it).
  static engine::CoroutineId StartCoroutine(engine::Coroutine routine);
  static void StopCoroutine(engine::CoroutineId id);

  // One frame: OnUpdate of every singleton (the driver calls it).
  static void Update();
  static std::size_t Count();

 private:
  static void Add(std::type_index type, std::unique_ptr<ISingleton> singleton, int priority,
                  void* createParam);
  static ISingleton* Get(std::type_index type);
  static void Remove(std::type_index type);
};

}  // namespace platform::framework
