// Component types by name, for scene and template files: a file names a type ("VQPWorld") and the
// registry makes an empty component of it, whose ReadFields then takes the file's fields. A library
// registers its types with a function of its own called at start-up (static registration objects
// in a static library are dropped by the linker when nothing else refers to their file). The engine's
// own types ("MeshRenderer", "RectTransform", "Text", "Slider", "Button", "Image", "AudioSource",
// "VideoPlayer") are always present. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/component.h"

namespace engine {

struct ComponentRegistry {
  using Factory = std::function<std::unique_ptr<Component>()>;

  using Cloner = std::function<std::unique_ptr<Component>(const Component&)>;

  // Also makes copyable types cloneable (see Component::Clone).
  template <class T>
  static void Register(std::string typeName) {
    Register(std::move(typeName), [] { return std::unique_ptr<Component>(new T()); });
    if constexpr (std::is_copy_constructible_v<T>) {
      RegisterCloner(typeid(T), [](const Component& c) {
        return std::unique_ptr<Component>(new T(dynamic_cast<const T&>(c)));
      });
    }
  }
  static void RegisterCloner(std::type_index type, Cloner cloner);
  // A copy of the component by its dynamic type's cloner, or null when the type has none.
  static std::unique_ptr<Component> CloneOf(const Component& component);
  // Registers or replaces the type of that name.
  static void Register(std::string typeName, Factory factory);
  static bool IsRegistered(std::string_view typeName);
  // A new component of the type, or null when the name is not registered.
  static std::unique_ptr<Component> Create(std::string_view typeName);
  static std::vector<std::string> TypeNames();  // sorted
};

}  // namespace engine
