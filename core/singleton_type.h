// What the singleton registry knows of a type without reflection: its names, its kind and, for
// the kinds it can make, how to make or find an instance. SingletonType::Of<T>() builds the record
// for any T once and enters it in a table, so a record can also be found from a dynamic type
// (typeid(*this)) later. Records live for the whole run.
#pragma once

#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace engine {
class GameObject;
class Component;
}  // namespace engine

namespace core {

class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void Initialize() = 0;
};

class ComponentSingleton;
class Singleton;

class SingletonType {
 public:
  enum class Kind {
    NotASingleton,  // does not implement ISingleton
    Component,      // derives from ComponentSingleton
    Plain,          // derives from Singleton
    Other,          // implements ISingleton only
  };

  std::type_index id;
  std::string fullName;   // namespace-qualified
  std::string shortName;  // without namespaces
  Kind kind = Kind::NotASingleton;

  // Plain singletons with a public parameterless constructor: a new instance, not yet initialised.
  ISingleton* (*create)() = nullptr;
  // Component singletons: the first active component of the type in the loaded scene, or null...
  ComponentSingleton* (*findInScene)() = nullptr;
  // ...and a new component of the type on `object` (its Awake runs at once).
  ComponentSingleton* (*addComponent)(engine::GameObject& object) = nullptr;
  // Whether an instance is of this type or of a type derived from it.
  bool (*accepts)(const ISingleton* instance) = nullptr;

  template <typename T>
  static const SingletonType& Of();

  // The record entered for the dynamic type, or one made from what the type itself tells (names
  // only: it cannot make instances) when Of<T>() never ran for it.
  static const SingletonType& OfDynamic(const std::type_info& type, Kind kind);

 private:
  explicit SingletonType(const std::type_info& type);
  static const SingletonType& Enter(SingletonType record);
};

}  // namespace core
