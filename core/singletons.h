// The singleton registry: one instance per type, made or found on first request. Component
// singletons live on persistent scene objects under the container "Harbeck(Singletons)"; plain
// singletons made here are owned by the registry for the whole run. Misuse is a SingletonError, or
// an engine error line while ExceptionsEnabled is false. Creation of a type that asks for itself
// again is refused per type, so it can never recurse without end. A destroyed component (and any
// instance that was freed) counts as no instance. Main thread only; no locks.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/singleton_type.h"
#include "core/type_name.h"

namespace engine {
class Transform;
}

namespace core {

// Argument failure of the registry (wrong type, conflicting registration, duplicate instance).
class SingletonError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Get<T>() of an entry that holds an instance of another type.
class SingletonConversionError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Singletons {
 public:
  static constexpr const char* NON_SINGLETON_TYPE =
      "Requested a singleton({0}) that does not implement ISingleton.";
  static constexpr const char* CONFLICTING_SINGLETON_TYPE =
      "Attempted to assign a singleton({0}) to a type that it does not derive from({1}).";
  static constexpr const char* UNSUPPORTED_SINGLETON_TYPE =
      "Attempted to create an unsupported type of Singleton({0}).";
  static constexpr const char* REENTRANT_SINGLETON_TYPE =
      "Requested a singleton({0}) again while it is being created.";
  static constexpr const char* SINGLETON_CONTAINER_NAME = "Harbeck(Singletons)";
  static constexpr int DEFAULT_DICTIONARY_SIZE = 10;
  static constexpr bool DEFAULT_EXCEPTIONS_ENABLED = true;

  // Error policy: true raises SingletonError, false writes an engine error line.
  static inline bool ExceptionsEnabled = DEFAULT_EXCEPTIONS_ENABLED;

  // The instance of the type, made or found when the entry holds none; null (after the report) for a
  // type that is no singleton, cannot be made, or is already being made.
  static ISingleton* Get(const SingletonType& singletonType);
  // Get converted to T; an instance of another type is a SingletonConversionError.
  template <typename T>
  static T* Get();

  // Whether the type has an entry (also one without instance).
  static bool IsRegistered(const SingletonType& singletonType);
  template <typename T>
  static bool IsRegistered() {
    return IsRegistered(SingletonType::Of<T>());
  }

  // Enters or replaces the type's instance; null makes an entry without instance, so the next Get
  // makes or finds a new one. An instance not of the type is refused (CONFLICTING_SINGLETON_TYPE).
  static void RegisterSingleton(const SingletonType& singletonType, ISingleton* singleton);
  template <typename T>
  static void RegisterSingleton(ISingleton* singleton) {
    RegisterSingleton(SingletonType::Of<T>(), singleton);
  }

  // Parent of the component singletons made here; null until the first is made.
  static engine::Transform* SingletonContainerTransform();

  // Whether the entry holds a live instance (not destroyed).
  static bool HasInstance(const SingletonType& singletonType);

  // Reports `message` by the current policy (raise, or an engine error line).
  static void ReportError(const std::string& message);

  // Empty map, exceptions on, no container; frees the plain singletons it made. For tests.
  static void ResetForTests();

 private:
  friend class ComponentSingleton;
  friend class Singleton;
  static ComponentSingleton* CreateComponentSingleton(const SingletonType& singletonType);
  // The shared Initialize of both bases: register when the own type has no live instance, run the
  // hook, report a duplicate.
  static void InitializeInstance(ISingleton& self, SingletonType::Kind kind, bool& hasInit,
                                 const std::function<void()>& onInit);
  // An instance that goes away leaves no pointer to it behind.
  static void Forget(const ISingleton* instance);
  static void ForgetContainer();
  friend class SingletonContainerMarker;
};

}  // namespace core

#include "core/singleton_bases.h"

namespace core {

template <typename T>
T* Singletons::Get() {
  ISingleton* instance = Get(SingletonType::Of<T>());
  if constexpr (std::is_base_of_v<ISingleton, T>) {
    if (instance == nullptr) return nullptr;
    T* typed = dynamic_cast<T*>(instance);
    if (typed == nullptr) {
      throw SingletonConversionError("Unable to cast a singleton of type " + FullTypeName(typeid(*instance)) +
                                     " to " + SingletonType::Of<T>().fullName + ".");
    }
    return typed;
  } else {
    return nullptr;
  }
}

template <typename T>
const SingletonType& SingletonType::Of() {
  static const SingletonType& record = [] {
    SingletonType r(typeid(T));
    if constexpr (std::is_base_of_v<ComponentSingleton, T>) {
      r.kind = Kind::Component;
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        r.findInScene = []() -> ComponentSingleton* { return engine::FindObjectOfType<T>(); };
        r.addComponent = [](engine::GameObject& object) -> ComponentSingleton* {
          return &object.AddComponent<T>();
        };
      }
    } else if constexpr (std::is_base_of_v<Singleton, T>) {
      r.kind = Kind::Plain;
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        r.create = []() -> ISingleton* { return new T(); };
      }
    } else if constexpr (std::is_base_of_v<ISingleton, T>) {
      r.kind = Kind::Other;
    }
    if constexpr (std::is_base_of_v<ISingleton, T>) {
      r.accepts = [](const ISingleton* instance) { return dynamic_cast<const T*>(instance) != nullptr; };
    }
    return Enter(std::move(r));
  }();
  return record;
}

template <typename T>
T* ComponentSingletonT<T>::Instance() {
  return Singletons::Get<T>();
}

template <typename T>
void ComponentSingletonT<T>::SetInstance(T* value) {
  Singletons::RegisterSingleton(SingletonType::Of<T>(), value);
}

template <typename T>
T* SingletonT<T>::instance() {
  return Singletons::Get<T>();
}

}  // namespace core
