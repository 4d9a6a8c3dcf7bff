// The bases of singleton classes. ComponentSingleton (a scene component) registers itself when it
// awakes and then runs OnInitOrAwake; Singleton (a plain object) is made in two phases, construct
// then Initialize, so its OnInit runs in the derived class. The generic forms add the typed accessor
// and enter the type's record at construction. Include "core/singletons.h", not this file.
#pragma once

#include "core/singleton_type.h"
#include "engine/game_object.h"

namespace core {

class ComponentSingleton : public engine::Component, public ISingleton {
 public:
  static constexpr const char* MULTIPLE_SINGLETON_ERROR =
      "Attempted to create multiple singletons of the same type({0}).";

  ~ComponentSingleton() override;

  // First call, with no live instance registered for the own type: registers this and runs
  // OnInitOrAwake. Then a registered instance other than this is reported as a duplicate (neither
  // is destroyed or unregistered).
  void Initialize() override;

 protected:
  virtual void OnInitOrAwake() {}
  // The creation step: Initialize. Final so that no derived class can skip the registration; use
  // OnInitOrAwake instead.
  void Awake() final { Initialize(); }

 private:
  bool _hasInit = false;
};

class PersistentComponentSingleton : public ComponentSingleton {
 protected:
  // Keeps the object through scene loads.
  void OnInitOrAwake() override;
};

// The generic form (a suffix: C++ cannot give a class and a template one name). Instance() reads
// Singletons::Get<T>(), SetInstance writes Singletons::RegisterSingleton(T, value).
template <typename T>
class ComponentSingletonT : public ComponentSingleton {
 public:
  static T* Instance();
  static void SetInstance(T* value);

 protected:
  ComponentSingletonT() { (void)SingletonType::Of<T>(); }
};

template <typename T>
class PersistentComponentSingletonT : public ComponentSingletonT<T> {
 protected:
  void OnInitOrAwake() override {
    ComponentSingletonT<T>::OnInitOrAwake();
    engine::DontDestroyOnLoad(this->gameObject());
  }
};

class Singleton : public ISingleton {
 public:
  static constexpr const char* MULTIPLE_SINGLETON_ERROR =
      "Attempted to create multiple singletons of the same type({0}).";

  Singleton() = default;
  ~Singleton() override;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // As ComponentSingleton::Initialize, with OnInit. Called by the registry right after it constructs
  // an instance; whoever constructs one otherwise calls it.
  void Initialize() override;

 protected:
  virtual void OnInit() {}

 private:
  bool _hasInit = false;
};

template <typename T>
class SingletonT : public Singleton {
 public:
  static T* instance();

 protected:
  SingletonT() { (void)SingletonType::Of<T>(); }
};

}  // namespace core
