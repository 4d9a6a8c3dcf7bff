// The base of every scene component: a behaviour attached to one game object, called by the engine
// through the lifecycle hooks below. It owns nothing but its own state; the object owns it.
//
// Lifecycle (all on the main thread, in scene-tree order: roots in order, each object before its
// children, depth first, children in order; on one object, components in the order they were added):
// - Awake: once, when the component is first on an object that is active in the hierarchy of a
//   loaded scene (at AddComponent, at scene load or instantiation, or when the object is activated).
// - OnEnable / OnDisable: each time the component starts / stops being enabled on an object active
//   in the hierarchy. Awake is immediately followed by OnEnable when the component is enabled.
//   Enable, disable, activate and deactivate each call the matching hook exactly once per change.
// - Start: once, at the start of the first frame that begins while the component is enabled and
//   active, before any FixedUpdate or Update of that frame. A component added during a frame gets
//   Awake and OnEnable at once, Start at the beginning of the next frame and no other calls before.
// - FixedUpdate (each fixed step), Update and LateUpdate (each frame): only for started components
//   that are enabled and active. Each pass walks the component list as it was when the pass began.
// - Destroy (Component or GameObject): takes effect at once for every lookup and hook (no further
//   calls, GetComponent and Find skip it); at the end of the frame OnDisable (if enabled) and then
//   OnDestroy (if it had Awake) run and the memory is freed. Pointers to it are dangling from then.
// - OnApplicationQuit: once at quit for every component that had Awake and is not destroyed, before
//   the teardown of the scene.
// A hook that throws is reported on the engine log as an exception; the engine carries on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;
class FieldReader;
class Coroutine;
using CoroutineId = std::uint64_t;
using DelayedCallId = std::uint64_t;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component& operator=(const Component&) = delete;

  // The owning object; a component not yet added to one throws std::logic_error.
  GameObject& gameObject() const {
    if (gameObject_ == nullptr) ThrowDetached();
    return *gameObject_;
  }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  // The component's own switch. A disabled component gets no frame calls (Transform cannot be off).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy of a loaded scene, and not destroyed.
  bool isActiveAndEnabled() const;
  // Destroyed itself, or its object (or an ancestor) destroyed.
  bool destroyed() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Routines that wait across frames (see coroutine.h). The routine runs at once up to its first
  // wait; it is stopped when the component is destroyed or its object is deactivated (disabling the
  // component alone does not stop it). On a component that is not active and enabled the routine is
  // not started: an engine error line, and 0.
  CoroutineId StartCoroutine(Coroutine routine);
  void StopCoroutine(CoroutineId id);
  void StopAllCoroutines();

  // Runs `action` once after `delaySeconds` of game time (scaled), unless the component is destroyed
  // first or CancelInvoke is called. See delayed_call.h.
  DelayedCallId Invoke(std::function<void()> action, float delaySeconds);
  void CancelInvoke();

  // A new component with the same settings, not on any object, for Instantiate of a live object.
  // The default copies through the copy constructor of a type registered with ComponentRegistry
  // (copyable types only) and gives null otherwise; a type may override it.
  virtual std::unique_ptr<Component> Clone() const;

  // Scene-file fields: called once, before Awake, with the component's "fields" object of a scene or
  // template file. The default reads nothing (so any field given is an error).
  virtual void ReadFields(FieldReader& reader);

 protected:
  // A copy carries the enabled switch and nothing of the engine's state (object, hooks run).
  Component(const Component& other) : enabled_(other.enabled_) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // Editor scene aids, called by Gizmos::DrawAll (see gizmos.h); never called by the frame loop.
  virtual void OnDrawGizmos() {}

 private:
  [[noreturn]] static void ThrowDetached();

  friend class GameObject;
  friend struct ComponentAccess;
  friend class SceneTree;
  friend class Transform;
  friend void Destroy(Component&);

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledState_ = false;  // OnEnable called and OnDisable not yet
  bool started_ = false;
  bool destroyPending_ = false;
  bool tornDown_ = false;
  bool quitCalled_ = false;
};

}  // namespace engine

// The lookup templates above are defined in game_object.h, after the object they search.
#include "engine/game_object.h"
