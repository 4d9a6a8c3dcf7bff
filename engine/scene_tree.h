// The loaded scene's object tree: it owns the root objects (persistent ones included), runs the
// per-frame passes over the components in tree order and tears destroyed objects down at the end
// of the frame. One tree per process, driven by the frame driver on the main thread. It knows
// nothing of files (scene_loader.h) or of time (frame_driver.h).
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Component;
class GameObject;
class Transform;

class SceneTree {
 public:
  static std::size_t rootCount();
  static GameObject& root(std::size_t index);  // throws std::out_of_range past the end
  // Every object in the tree (for diagnostics and tests).
  static std::size_t objectCount();

  // Puts a detached object (see GameObject::CreateDetached) into the scene, last among the roots or
  // last child of `parent`, then runs Awake and OnEnable over its subtree in tree order.
  static GameObject& Attach(std::unique_ptr<GameObject> object, Transform* parent = nullptr);

  // The passes of one frame, in the order the frame driver calls them. Each walks the component list
  // as it stood when the pass began (built again only after the tree changed).
  static void RunStart();
  static void RunFixedUpdate();
  static void RunUpdate();
  static void RunLateUpdate();
  static void RunApplicationQuit();
  // True while a pass or the teardown runs.
  static bool InPass();

  // The teardown of everything destroyed so far: first the components destroyed on their own, then
  // each destroyed object's subtree, in the order the destroys were asked for; within a subtree
  // every OnDisable (tree order) before any OnDestroy. Repeated while hooks destroy more; each
  // component is torn down once; then the memory is freed.
  static void FlushDestroyed();
  // Destroys every object that is not persistent and flushes at once (a scene change).
  static void DestroySceneObjects();
  // Destroys and flushes every object, persistent ones included (quit, tests).
  static void DestroyAll();

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend void Destroy(GameObject&);
  friend void Destroy(Component&);
  friend void DontDestroyOnLoad(GameObject&);

  static void MarkDirty();
  static void RunStartedPass(int hook);
  static void QueueDestroy(GameObject& object);
  static void QueueDestroy(Component& component);
  // Awake/OnEnable/OnDisable as the component's current state asks (see component.h).
  static void Reconcile(Component& component);
  static void DisableForTeardown(Component& component);
  static void DestroyForTeardown(Component& component);
  static void Sweep(GameObject& object);
  static void Reparent(GameObject& object, GameObject* newParent);
  static void MoveSibling(GameObject& object, std::size_t index);
};

// Calls a component's hooks on behalf of the engine, reporting what they throw.
struct ComponentAccess {
  enum class Hook {
    Awake,
    OnEnable,
    Start,
    FixedUpdate,
    Update,
    LateUpdate,
    OnDisable,
    OnDestroy,
    Quit,
    Gizmos
  };
  static void Call(Component& component, Hook hook);
};

}  // namespace engine
