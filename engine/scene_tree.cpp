/*
 * Owns the live roots and sends lifecycle hooks to their components. Attach hands a tree over and
 * has its activation refreshed, while the Run passes walk a flattened component list that is
 * rebuilt only after a change marks it dirty. Destruction has two stages: QueueDestroy records
 * pointers, and FlushDestroyed later runs the teardown hooks and frees the memory. Flags on each
 * component record which hooks it has had, so repeated or nested requests don't send them twice.
 */
#include "engine/scene_tree.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "engine/caught_exception.h"
#include "engine/coroutine.h"
#include "engine/delayed_call.h"
#include "engine/game_object.h"

namespace engine {
namespace {

struct TreeState {
  std::vector<std::unique_ptr<GameObject>> roots;
  // Every component but the Transforms, in tree order; rebuilt at the start of a pass when dirty.
  std::vector<Component*> flat;
  bool dirty = true;
  // A counter and not a flag, because scopes nest: a hook in an Update pass can lead to Reconcile,
  // which opens its own.
  int passDepth = 0;
  bool anyDestroyed = false;
  bool flushing = false;
  std::vector<GameObject*> destroyedObjects;    // waiting for their teardown hooks
  std::vector<Component*> destroyedComponents;  // likewise, single components
};

TreeState& T() {
  // Allocated once and not deleted, so no static destructor tears objects down at process exit.
  static TreeState* s = new TreeState;
  return *s;
}

void Flatten(GameObject& go, std::vector<Component*>& out) {
  // Starts at 1 to skip the Transform in slot 0. An object's own components come before those of
  // its children.
  for (std::size_t i = 1; i < go.componentCount(); ++i) out.push_back(&go.componentAt(i));
  for (std::size_t i = 0; i < go.childCount(); ++i) Flatten(go.child(i), out);
}

// Tree changes during a pass only set the dirty flag. The vector stays as it is until the next
// call here, which lets a pass hold a reference to it.
const std::vector<Component*>& Flat() {
  TreeState& s = T();
  if (s.dirty) {
    s.flat.clear();
    for (auto& r : s.roots) Flatten(*r, s.flat);
    s.dirty = false;
  }
  return s.flat;
}

struct PassScope {
  PassScope() { ++T().passDepth; }
  ~PassScope() { --T().passDepth; }
};

}  // namespace

// Catches everything a hook throws, so one failing component doesn't cut the pass short for the
// rest. Callers set their state flags before calling, so a hook that threw counts as run and is
// not retried.
void ComponentAccess::Call(Component& c, Hook hook) {
  try {
    switch (hook) {
      case Hook::Awake:
        c.Awake();
        break;
      case Hook::OnEnable:
        c.OnEnable();
        break;
      case Hook::Start:
        c.Start();
        break;
      case Hook::FixedUpdate:
        c.FixedUpdate();
        break;
      case Hook::Update:
        c.Update();
        break;
      case Hook::LateUpdate:
        c.LateUpdate();
        break;
      case Hook::OnDisable:
        c.OnDisable();
        break;
      case Hook::OnDestroy:
        c.OnDestroy();
        break;
      case Hook::Quit:
        c.OnApplicationQuit();
        break;
      case Hook::Gizmos:
        c.OnDrawGizmos();
        break;
    }
  } catch (...) {
    LogCaughtException("a component hook");
  }
}

std::size_t SceneTree::rootCount() {
  return T().roots.size();
}

GameObject& SceneTree::root(std::size_t index) {
  return *T().roots.at(index);
}

std::size_t SceneTree::objectCount() {
  std::size_t n = 0;
  for (auto& r : T().roots) {
    r->VisitSubtree(true, [&](const GameObject&) {
      ++n;
      return true;
    });
  }
  return n;
}

void SceneTree::MarkDirty() {
  T().dirty = true;
}

bool SceneTree::InPass() {
  return T().passDepth > 0;
}

GameObject& SceneTree::Attach(std::unique_ptr<GameObject> object, Transform* parent) {
  if (!object) throw std::invalid_argument("SceneTree::Attach: no object");
  if (object->inScene_) throw std::logic_error("SceneTree::Attach: the object is already in the scene");
  GameObject& go = *object;
  if (parent != nullptr && !parent->gameObject().inScene_) {
    throw std::logic_error("SceneTree::Attach: the parent is not in the scene");
  }
  // The whole subtree is marked before any hook can run. The const_cast is needed because the
  // visitor receives const references.
  go.VisitSubtree(true, [](const GameObject& o) {
    const_cast<GameObject&>(o).inScene_ = true;
    return true;
  });
  if (parent == nullptr) {
    go.parent_ = nullptr;
    T().roots.push_back(std::move(object));
  } else {
    GameObject& p = parent->gameObject();
    go.parent_ = &p;
    // A subtree joining a parent that awaits destruction inherits the mark. Reconcile then skips
    // its components, so they get no Awake, and the subtree is freed along with the parent.
    if (p.destroyPending_) {
      go.VisitSubtree(true, [](const GameObject& o) {
        const_cast<GameObject&>(o).destroyPending_ = true;
        return true;
      });
    }
    p.children_.push_back(std::move(object));
  }
  MarkDirty();
  // Comes last, so hooks already find the object linked to its parent and counted as in the scene.
  go.RefreshActivation();
  return go;
}

// Compares the state a component should have with the one its hooks were last told. As
// enabledState_ flips with each call, OnEnable and OnDisable alternate, and a call with nothing
// changed does nothing.
void SceneTree::Reconcile(Component& c) {
  if (c.tornDown_ || c.destroyPending_) return;
  // Hooks run inside a pass scope, so nothing they ask for frees objects before the frame ends.
  PassScope scope;
  GameObject& go = *c.gameObject_;
  if (go.destroyPending_) return;
  if (go.activeInHierarchy_ && !c.awoken_) {
    // Set before the call, so an Awake that leads back here doesn't run a second time.
    c.awoken_ = true;
    ComponentAccess::Call(c, ComponentAccess::Hook::Awake);
    // Awake may have destroyed its own component or object, in which case OnEnable must not
    // follow.
    if (c.tornDown_ || c.destroyPending_ || go.destroyPending_) return;
  }
  // Worked out after Awake, so a component that disables itself there gets no OnEnable.
  bool want = go.activeInHierarchy_ && c.enabled_ && c.awoken_;
  if (want && !c.enabledState_) {
    c.enabledState_ = true;
    ComponentAccess::Call(c, ComponentAccess::Hook::OnEnable);
  } else if (!want && c.enabledState_) {
    c.enabledState_ = false;
    ComponentAccess::Call(c, ComponentAccess::Hook::OnDisable);
  }
}

void SceneTree::RunStart() {
  PassScope scope;
  const auto& flat = Flat();
  // The count is fixed at the start; components added by a Start hook wait for a later pass.
  for (std::size_t i = 0, n = flat.size(); i < n; ++i) {
    Component& c = *flat[i];
    // A disabled component stays unstarted and is considered again in each later pass.
    if (c.started_ || !c.enabledState_ || c.destroyed()) continue;
    c.started_ = true;
    ComponentAccess::Call(c, ComponentAccess::Hook::Start);
  }
}

// FixedUpdate, Update and LateUpdate: started components that are enabled on active objects.
void SceneTree::RunStartedPass(int hook) {
  PassScope scope;
  const auto& flat = Flat();
  // The hook travels as an int because the header declares SceneTree ahead of ComponentAccess.
  const auto h = static_cast<ComponentAccess::Hook>(hook);
  for (std::size_t i = 0, n = flat.size(); i < n; ++i) {
    Component& c = *flat[i];
    // Checked at each component's turn, so a hook that disables or destroys a later component
    // keeps it from running in this same pass.
    if (!c.started_ || !c.enabledState_ || c.destroyed()) continue;
    ComponentAccess::Call(c, h);
  }
}

void SceneTree::RunFixedUpdate() {
  RunStartedPass(static_cast<int>(ComponentAccess::Hook::FixedUpdate));
}
void SceneTree::RunUpdate() {
  RunStartedPass(static_cast<int>(ComponentAccess::Hook::Update));
}
void SceneTree::RunLateUpdate() {
  RunStartedPass(static_cast<int>(ComponentAccess::Hook::LateUpdate));
}

void SceneTree::RunApplicationQuit() {
  PassScope scope;
  const auto& flat = Flat();
  for (std::size_t i = 0, n = flat.size(); i < n; ++i) {
    Component& c = *flat[i];
    // Disabled components are told too, as long as they have had Awake.
    if (!c.awoken_ || c.quitCalled_ || c.destroyed()) continue;
    c.quitCalled_ = true;
    ComponentAccess::Call(c, ComponentAccess::Hook::Quit);
  }
}

void SceneTree::QueueDestroy(GameObject& object) {
  // Stores a bare pointer, so the object must stay alive until the flush. Freeing goes by
  // destroyPending_, which is not set here.
  T().destroyedObjects.push_back(&object);
  T().anyDestroyed = true;
}

void SceneTree::QueueDestroy(Component& component) {
  T().destroyedComponents.push_back(&component);
  T().anyDestroyed = true;
}

void SceneTree::DisableForTeardown(Component& c) {
  if (c.tornDown_) return;
  // Stopped before OnDisable runs; whatever that hook starts is caught by the second stop in
  // DestroyForTeardown.
  Coroutines::StopAllOwnedBy(&c);
  DelayedCalls::CancelAllOwnedBy(&c);
  if (c.enabledState_) {
    c.enabledState_ = false;
    ComponentAccess::Call(c, ComponentAccess::Hook::OnDisable);
  }
}

void SceneTree::DestroyForTeardown(Component& c) {
  if (c.tornDown_) return;
  // Set first, so Reconcile ignores the component from here on and one queued both singly and
  // within a subtree is torn down once.
  c.tornDown_ = true;
  if (c.enabledState_) {  // enabled again by a hook of the teardown itself
    c.enabledState_ = false;
    ComponentAccess::Call(c, ComponentAccess::Hook::OnDisable);
  }
  // A component that never had Awake gets no OnDestroy either.
  if (c.awoken_) ComponentAccess::Call(c, ComponentAccess::Hook::OnDestroy);
  Coroutines::StopAllOwnedBy(&c);
  DelayedCalls::CancelAllOwnedBy(&c);
}

void SceneTree::Sweep(GameObject& go) {
  auto& comps = go.components_;
  // Slot 0 is left out of the search, so the Transform stays.
  comps.erase(std::remove_if(comps.begin() + 1, comps.end(),
                             [](const std::unique_ptr<Component>& c) { return c->destroyPending_; }),
              comps.end());
  auto& kids = go.children_;
  // Erasing a child frees its whole subtree through the owning pointers, so the recursion below
  // visits survivors only.
  kids.erase(std::remove_if(kids.begin(), kids.end(),
                            [](const std::unique_ptr<GameObject>& k) { return k->destroyPending_; }),
             kids.end());
  for (auto& k : kids) Sweep(*k);
}

void SceneTree::Reparent(GameObject& go, GameObject* newParent) {
  auto& from = go.parent_ != nullptr ? go.parent_->children_ : T().roots;
  auto it = std::find_if(from.begin(), from.end(),
                         [&](const std::unique_ptr<GameObject>& p) { return p.get() == &go; });
  // A detached object without a parent is in neither list, so nothing changes.
  if (it == from.end()) return;
  // Ownership is taken out before the slot is erased; erasing first would delete the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);
  go.parent_ = newParent;
  auto& to = newParent != nullptr ? newParent->children_ : T().roots;
  to.push_back(std::move(owned));
  // The new parent will be freed with all its children, so the object is destroyed properly to get
  // its teardown hooks.
  if (newParent != nullptr && newParent->destroyPending_ && !go.destroyPending_) Destroy(go);
  MarkDirty();
}

void SceneTree::MoveSibling(GameObject& go, std::size_t index) {
  if (!go.inScene_ && go.parent_ == nullptr) return;
  auto& list = go.parent_ != nullptr ? go.parent_->children_ : T().roots;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::unique_ptr<GameObject>& p) { return p.get() == &go; });
  if (it == list.end()) return;
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  // The index counts positions after removal: moving A to 2 in [A, B, C] gives [B, C, A], and 9 is
  // cut to 2 with the same result.
  if (index > list.size()) index = list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
  MarkDirty();
}

void SceneTree::FlushDestroyed() {
  TreeState& s = T();
  if (!s.anyDestroyed || s.flushing) return;  // a flush asked for by a teardown hook: the running one goes on
  PassScope scope;
  s.flushing = true;
  // Hooks may destroy more; nothing is freed until every round has run, so the queued pointers stay
  // valid. The bound stops a hook that destroys something new in every round.
  std::vector<GameObject*> objects;
  std::vector<Component*> components;
  std::vector<Component*> subtree;
  int rounds = 0;
  while (!s.destroyedObjects.empty() || !s.destroyedComponents.empty()) {
    if (++rounds > 10000) {
      Debug::LogError("SceneTree: destroy hooks keep destroying; the rest is freed without hooks");
      break;
    }
    objects.clear();
    components.clear();
    // Swapping empties the shared queues, so destroys requested by hooks form the next round and
    // don't disturb the lists being walked.
    objects.swap(s.destroyedObjects);
    components.swap(s.destroyedComponents);
    for (Component* c : components) {
      DisableForTeardown(*c);
      DestroyForTeardown(*c);
    }
    for (GameObject* go : objects) {
      subtree.clear();
      go->VisitSubtree(true, [&](const GameObject& o) {
        // Collected up front, so hooks can alter the tree without upsetting the two loops below.
        for (std::size_t i = 1; i < o.components_.size(); ++i) subtree.push_back(o.components_[i].get());
        return true;
      });
      for (Component* c : subtree) DisableForTeardown(*c);
      for (Component* c : subtree) DestroyForTeardown(*c);
    }
  }
  // After the bound is hit, these may still point at objects about to be freed.
  s.destroyedObjects.clear();
  s.destroyedComponents.clear();
  s.anyDestroyed = false;
  s.flushing = false;

  s.roots.erase(std::remove_if(s.roots.begin(), s.roots.end(),
                               [](const std::unique_ptr<GameObject>& r) { return r->destroyPending_; }),
                s.roots.end());
  for (auto& r : s.roots) Sweep(*r);
  // The flattened list may still hold freed components and must be rebuilt before the next pass.
  s.dirty = true;
}

void SceneTree::DestroySceneObjects() {
  for (auto& r : T().roots) {
    if (!r->persistent_) Destroy(*r);
  }
  FlushDestroyed();
}

void SceneTree::DestroyAll() {
  // Repeated: teardown hooks may create objects, which go too.
  for (int i = 0; i < 100 && !T().roots.empty(); ++i) {
    for (auto& r : T().roots) Destroy(*r);
    FlushDestroyed();
  }
}

}  // namespace engine
