// A scene object: a name, a tag, its own active flag, a Transform (always its first component),
// further components in the order they were added, and children in a fixed order (owned by the
// object; see transform.h for the hierarchy operations). Objects of the loaded scene are owned by
// the scene tree (scene_tree.h); see component.h for the lifecycle calls and when changes take effect.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace engine {

class GameObject {
 public:
  // A new active root object of the loaded scene, last among the roots.
  static GameObject& Create(std::string name = "GameObject");
  // A new active object, last child of `parent` (a root when parent is null).
  static GameObject& Create(std::string name, Transform* parent);
  // An object outside any scene, for loaders and templates: no lifecycle calls happen until it is
  // attached with SceneTree::Attach. Its children are made with CreateChild.
  static std::unique_ptr<GameObject> CreateDetached(std::string name);
  GameObject& CreateChild(std::string name);

  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }  // "Untagged" by default
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  // Own flag and every ancestor's flag set, and the object is in the loaded scene.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Calls OnEnable/OnDisable (and first Awake) on every component whose state changes, in tree
  // order; deactivation also stops the routines of the components it deactivates.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject& child(std::size_t index) const { return *children_.at(index); }

  bool destroyed() const { return destroyPending_; }
  bool isPersistent() const { return persistent_; }
  bool inScene() const { return inScene_; }

  // Adds a component; on an object active in the loaded scene it gets Awake and OnEnable at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AddComponent(std::unique_ptr<Component>(std::move(owned)));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  // Components not destroyed, in order (the Transform first).
  std::size_t componentCount() const { return components_.size(); }
  Component& componentAt(std::size_t index) const { return *components_.at(index); }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed()) continue;
      if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (c->destroyed()) continue;
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // This object first, then its descendants depth first in child order; inactive objects are
  // skipped (with their subtrees) unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](const GameObject& go) {
      found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    VisitSubtree(includeInactive, [&](const GameObject& go) {
      go.GetComponents<T>(out);
      return true;
    });
  }
  // This object first, then its ancestors; inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* go = this; go != nullptr; go = go->parent_) {
      if (!includeInactive && !go->activeInHierarchy_) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  // An active object of the loaded scene: with a '/' in `nameOrPath` the path is followed from a
  // root ("PatchWindow/UIWindow/Slider"; a leading '/' is allowed), otherwise the first object of
  // that name in tree order. Null when none.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);

  // Pre-order walk of this subtree; `visit` returns false to stop. Skips inactive subtrees unless
  // includeInactive (this object itself is always visited when includeInactive, else when active).
  void VisitSubtree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

 private:
  friend class Transform;
  friend class SceneTree;
  friend void Destroy(GameObject&);
  friend void Destroy(Component&);
  friend void DontDestroyOnLoad(GameObject&);

  explicit GameObject(std::string name);
  // The first active object of the loaded scene, in tree order, that `match` accepts.
  static GameObject* FirstActive(const std::function<bool(const GameObject&)>& match);
  bool VisitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;
  // Recomputes activeInHierarchy for this subtree and runs the resulting hooks.
  void RefreshActivation();

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool inScene_ = false;
  bool persistent_ = false;
  bool destroyPending_ = false;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

// A copy of a live object with its subtree in the loaded scene (a root, or the last child of
// `parent`), named after the original with "(Clone)" appended: names, tags, own active flags,
// local placements and every component through Component::Clone, in order; then Awake and OnEnable
// over the copy in tree order. A component that cannot be cloned is left out with an engine error
// line. References held in component fields are copied as they are (they keep pointing at the
// original's objects).
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

// Marks the object (with its subtree) destroyed now and tears it down at the end of the frame.
void Destroy(GameObject& object);
// The same for one component; destroying a Transform is refused with an engine error line.
void Destroy(Component& component);
// Keeps a root object (with its subtree) through scene loads. On a non-root object it does nothing
// but write an engine warning line.
void DontDestroyOnLoad(GameObject& object);

// The first component of type T in the loaded scene, in tree order; by default only enabled
// components on active objects.
Component* FindFirstComponent(const std::function<bool(Component&)>& match, bool includeInactive);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return static_cast<T*>(
      FindFirstComponent([](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }, includeInactive));
}

inline bool Component::destroyed() const {
  return destroyPending_ || (gameObject_ != nullptr && gameObject_->destroyed());
}
inline bool Component::isActiveAndEnabled() const {
  return enabledState_ && !destroyed();
}

template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject().GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

#include "engine/transform.h"
