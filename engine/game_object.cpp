/*
 * Builds, searches, copies and destroys trees of game objects, whether detached or in the loaded
 * scene. Each object owns its components and children, and inScene_ decides whether a change is
 * passed on to SceneTree or only stored in the fields. Activity is cached in activeInHierarchy_,
 * which RefreshActivation recomputes and the searches read. Destruction has two stages: Destroy
 * sets flags that hide objects from the searches at once, and SceneTree is then handed whatever
 * has to be removed from the scene.
 */
#include "engine/game_object.h"

#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "engine/base/debug.h"
#include "engine/coroutine.h"
#include "engine/delayed_call.h"
#include "engine/scene_tree.h"

namespace engine {

// The Transform takes slot 0 of components_, and AddComponent refuses a second one. Loops in this
// file that start at 1 rely on this to skip it.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

// Create and this method call each other, but each hands over only for the opposite value of
// inScene_, so the chain ends after one hop. A detached parent links the child directly and no
// hooks run.
GameObject& GameObject::CreateChild(std::string name) {
  if (inScene_) return Create(std::move(name), transform_);
  auto child = CreateDetached(std::move(name));
  child->parent_ = this;
  GameObject& ref = *child;
  children_.push_back(std::move(child));
  return ref;
}

GameObject& GameObject::Create(std::string name) {
  return Create(std::move(name), nullptr);
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  if (parent != nullptr && !parent->gameObject().inScene_)
    return parent->gameObject().CreateChild(std::move(name));
  return SceneTree::Attach(CreateDetached(std::move(name)), parent);
}

// The checks come before any change, so a throw leaves the object as it was; the rejected
// component is freed with the unique_ptr that carried it.
Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) throw std::invalid_argument("GameObject::AddComponent: no component");
  if (dynamic_cast<Transform*>(component.get()) != nullptr) {
    throw std::invalid_argument("GameObject::AddComponent: " + name_ + " already has its Transform");
  }
  if (component->gameObject_ != nullptr) {
    throw std::invalid_argument("GameObject::AddComponent: the component belongs to another object");
  }
  Component& c = *component;
  c.gameObject_ = this;
  // A component added to an object already marked destroyed starts out marked as well.
  if (destroyPending_) c.destroyPending_ = true;
  components_.push_back(std::move(component));
  // The component is linked and stored by now, so hooks triggered from here can already find it
  // through its object.
  if (inScene_) {
    SceneTree::MarkDirty();
    SceneTree::Reconcile(c);
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // On a detached object only the own flag changes; activeInHierarchy_ stays false.
  if (inScene_) RefreshActivation();
}

// Works in phases: update every flag, stop routines, then run hooks, so a hook that asks about
// activity sees the final state of the whole subtree. Example: A has children B (own flag on) and
// C (own flag off). Deactivating A changes A and B; C was already inactive, so the walk stops
// there.
void GameObject::RefreshActivation() {
  std::vector<GameObject*> changed;
  struct Walk {
    std::vector<GameObject*>& changed;
    void operator()(GameObject& go, bool parentActive) const {
      bool now = go.inScene_ && go.activeSelf_ && parentActive;
      // An unchanged object leaves its children's inputs unchanged too.
      if (now == go.activeInHierarchy_) return;
      go.activeInHierarchy_ = now;
      changed.push_back(&go);
      for (auto& k : go.children_) (*this)(*k, now);
    }
  };
  // A root has no parent to ask, so being in the scene stands in for an active parent.
  bool parentActive = parent_ != nullptr ? parent_->activeInHierarchy_ : inScene_;
  Walk{changed}(*this, parentActive);
  for (GameObject* go : changed) {
    if (!go->activeInHierarchy_) {
      // Deactivation ends the routines of the object's components; disabling one component does not.
      for (std::size_t i = 1; i < go->components_.size(); ++i)
        Coroutines::StopAllOwnedBy(go->components_[i].get());
    }
  }
  for (GameObject* go : changed) {
    // Indexing with the size read again on each turn tolerates a hook that adds a component and
    // makes the vector reallocate.
    for (std::size_t i = 1; i < go->components_.size(); ++i) SceneTree::Reconcile(*go->components_[i]);
  }
}

// False means stop the whole walk and is passed up through every level; a skipped subtree returns
// true so that its siblings are still visited. The visitor must not add or remove children of
// objects being walked, since that would invalidate the loop's iterators.
bool GameObject::VisitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
  if (!includeInactive && (!activeInHierarchy_ || destroyPending_)) return true;
  if (!visit(*this)) return false;
  for (const auto& k : children_) {
    if (!k->VisitImpl(includeInactive, visit)) return false;
  }
  return true;
}

void GameObject::VisitSubtree(bool includeInactive,
                              const std::function<bool(const GameObject&)>& visit) const {
  VisitImpl(includeInactive, visit);
}

namespace {

// The parts are views into the caller's string and must not outlive it. "//A/B" gives A and B,
// while "A//B" and "A/B/" fail because of an empty part.
bool SplitPath(std::string_view path, std::vector<std::string_view>& parts) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return false;
    parts.push_back(part);
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

GameObject* GameObject::Find(const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos) {
    std::vector<std::string_view> parts;
    if (!SplitPath(nameOrPath, parts)) return nullptr;
    GameObject* at = nullptr;
    for (std::size_t r = 0; r < SceneTree::rootCount() && at == nullptr; ++r) {
      GameObject& root = SceneTree::root(r);
      if (root.activeInHierarchy_ && !root.destroyPending_ && root.name_ == parts[0]) at = &root;
    }
    // Takes the first active match on each level and does not backtrack: for "A/B/C" with two
    // children named B, only the first is searched for C.
    for (std::size_t i = 1; i < parts.size() && at != nullptr; ++i) {
      GameObject* next = nullptr;
      for (auto& k : at->children_) {
        if (k->activeInHierarchy_ && !k->destroyPending_ && k->name_ == parts[i]) {
          next = k.get();
          break;
        }
      }
      at = next;
    }
    return at;
  }
  return FirstActive([&](const GameObject& go) { return go.name_ == nameOrPath; });
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  return FirstActive([&](const GameObject& go) { return go.tag_ == tag; });
}

GameObject* GameObject::FirstActive(const std::function<bool(const GameObject&)>& match) {
  const GameObject* found = nullptr;
  for (std::size_t r = 0; r < SceneTree::rootCount() && found == nullptr; ++r) {
    SceneTree::root(r).VisitSubtree(false, [&](const GameObject& go) {
      if (match(go)) found = &go;
      return found == nullptr;
    });
  }
  return const_cast<GameObject*>(found);
}

namespace {

// Expects a detached target, so that setting the active flag and adding components run no hooks
// during the copy. Components start at 1 because the target already has its own Transform, whose
// local values are set above.
void CopyInto(const GameObject& from, GameObject& to) {
  to.SetTag(from.tag());
  to.SetActive(from.activeSelf());
  const Transform& ft = from.transform();
  Transform& tt = to.transform();
  tt.SetLocalPosition(ft.localPosition());
  tt.SetLocalRotation(ft.localRotation());
  tt.SetLocalScale(ft.localScale());
  for (std::size_t i = 1; i < from.componentCount(); ++i) {
    const Component& c = from.componentAt(i);
    if (c.destroyed()) continue;
    std::unique_ptr<Component> copy = c.Clone();
    if (!copy) {
      Debug::LogError("Instantiate: a component of " + from.name() + " (" + typeid(c).name() +
                      ") cannot be copied and is left out");
      continue;
    }
    to.AddComponent(std::move(copy));
  }
  for (std::size_t i = 0; i < from.childCount(); ++i) {
    const GameObject& k = from.child(i);
    if (k.destroyed()) continue;
    CopyInto(k, to.CreateChild(k.name()));
  }
}

}  // namespace

// The copy is finished before it is attached, so its hooks find every copied component and child
// in place. It also means that passing the original's own transform as parent cannot make the copy
// contain itself. Only the top object gets the suffix; the persistent flag is not copied.
GameObject& Instantiate(const GameObject& original, Transform* parent) {
  std::unique_ptr<GameObject> copy = GameObject::CreateDetached(original.name() + "(Clone)");
  CopyInto(original, *copy);
  return SceneTree::Attach(std::move(copy), parent);
}

void Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  // Passes true so that inactive descendants are marked too; their routines and delayed calls are
  // cancelled now, not at teardown.
  object.VisitSubtree(true, [](const GameObject& o) {
    auto& go = const_cast<GameObject&>(o);
    go.destroyPending_ = true;
    for (std::size_t i = 1; i < go.components_.size(); ++i) {
      Coroutines::StopAllOwnedBy(go.components_[i].get());
      DelayedCalls::CancelAllOwnedBy(go.components_[i].get());
    }
    return true;
  });
  // Only the top object is queued, since it owns the rest. A detached object is just marked, and
  // its owner frees it.
  if (object.inScene_) {
    SceneTree::QueueDestroy(object);
  }
}

void Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component) != nullptr) {
    Debug::LogError("Destroying the Transform of " + component.name() +
                    " is not allowed; destroy the object instead");
    return;
  }
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  Coroutines::StopAllOwnedBy(&component);
  DelayedCalls::CancelAllOwnedBy(&component);
  GameObject& go = component.gameObject();
  // If the whole object is already marked, the component goes with it and needs no entry of its
  // own.
  if (go.inScene_ && !go.destroyPending_) SceneTree::QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject& object) {
  if (object.parent_ != nullptr) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + object.name_);
    return;
  }
  object.persistent_ = true;
}

Component* FindFirstComponent(const std::function<bool(Component&)>& match, bool includeInactive) {
  Component* found = nullptr;
  for (std::size_t r = 0; r < SceneTree::rootCount() && found == nullptr; ++r) {
    SceneTree::root(r).VisitSubtree(includeInactive, [&](const GameObject& go) {
      for (std::size_t i = 0; i < go.componentCount(); ++i) {
        Component& c = go.componentAt(i);
        // With includeInactive the walk also enters destroyed objects; this test drops their
        // components, because destroyed() looks at the owner's flag too.
        if (c.destroyed()) continue;
        // Slot 0 is exempt: RefreshActivation never reconciles the Transform, so its enabled state
        // is not consulted.
        if (!includeInactive && i > 0 && !c.isActiveAndEnabled()) continue;
        if (match(c)) {
          found = &c;
          return false;
        }
      }
      return true;
    });
  }
  return found;
}

}  // namespace engine
