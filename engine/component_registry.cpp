/*
 * Keeps two process-wide tables: one from type name to a function that makes an empty component,
 * one from C++ type to a function that copies a component. Both fill themselves with the engine's
 * own types on first use, so later registrations add to those entries or replace them. A miss in
 * either table gives null, not an exception.
 */
#include "engine/component_registry.h"

#include <map>

#include "engine/audio_source.h"
#include "engine/mesh_renderer.h"
#include "engine/rect_transform.h"
#include "engine/ui_widgets.h"
#include "engine/video_player.h"

namespace engine {
namespace {

// The transparent comparator std::less<> lets find take a string_view without building a
// std::string. The map is never freed, so it stays usable while static objects are being
// destroyed.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Types() {
  static auto* types = [] {
    auto* m = new std::map<std::string, ComponentRegistry::Factory, std::less<>>;
    (*m)["MeshRenderer"] = [] { return std::unique_ptr<Component>(new MeshRenderer()); };
    (*m)["RectTransform"] = [] { return std::unique_ptr<Component>(new RectTransform()); };
    (*m)["Text"] = [] { return std::unique_ptr<Component>(new Text()); };
    (*m)["Slider"] = [] { return std::unique_ptr<Component>(new Slider()); };
    (*m)["Button"] = [] { return std::unique_ptr<Component>(new Button()); };
    (*m)["Image"] = [] { return std::unique_ptr<Component>(new Image()); };
    (*m)["AudioSource"] = [] { return std::unique_ptr<Component>(new AudioSource()); };
    (*m)["VideoPlayer"] = [] { return std::unique_ptr<Component>(new VideoPlayer()); };
    return m;
  }();
  return *types;
}

template <class T>
void Copy(std::map<std::type_index, ComponentRegistry::Cloner>& m) {
  m[typeid(T)] = [](const Component& c) {
    return std::unique_ptr<Component>(new T(dynamic_cast<const T&>(c)));
  };
}

std::map<std::type_index, ComponentRegistry::Cloner>& Cloners() {
  static auto* cloners = [] {
    auto* m = new std::map<std::type_index, ComponentRegistry::Cloner>;
    Copy<MeshRenderer>(*m);
    Copy<RectTransform>(*m);
    Copy<Text>(*m);
    Copy<Slider>(*m);
    Copy<Button>(*m);
    Copy<Image>(*m);
    Copy<AudioSource>(*m);
    Copy<VideoPlayer>(*m);
    return m;
  }();
  return *cloners;
}

}  // namespace

void ComponentRegistry::RegisterCloner(std::type_index type, Cloner cloner) {
  Cloners()[type] = std::move(cloner);
}

std::unique_ptr<Component> ComponentRegistry::CloneOf(const Component& component) {
  // typeid of the reference gives the object's dynamic type, and only an exact match counts: a
  // subclass of Button without a cloner of its own gives null, not a Button cut from it.
  auto it = Cloners().find(typeid(component));
  if (it == Cloners().end() || !it->second) return nullptr;
  return it->second(component);
}

void ComponentRegistry::Register(std::string typeName, Factory factory) {
  Types()[std::move(typeName)] = std::move(factory);
}

// Tests the name only: one registered with an empty factory counts here, while Create still
// returns null for it.
bool ComponentRegistry::IsRegistered(std::string_view typeName) {
  return Types().find(typeName) != Types().end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
  auto it = Types().find(typeName);
  if (it == Types().end() || !it->second) return nullptr;
  return it->second();
}

std::vector<std::string> ComponentRegistry::TypeNames() {
  std::vector<std::string> names;
  for (const auto& [name, f] : Types()) names.push_back(name);
  return names;
}

}  // namespace engine
