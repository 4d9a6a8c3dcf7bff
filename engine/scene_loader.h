// Scene and template files: JSON object trees turned into scene objects with their components.
//
//   scene file:    {"name": "Table", "objects": [<object>, ...]}       ("name" optional)
//   template file: {"object": <object>}
//   <object>:      {"name": "Rail", "tag": "Cushion", "active": true,
//                   "transform": {"position": [x, y, z], "rotation": [x, y, z, w], "scale": [x, y, z]},
//                   "components": [{"type": "VQPLineCollider", "enabled": true, "fields": {...}}, ...],
//                   "children": [<object>, ...]}
//
// Every member but "name" is optional. Component types come from the ComponentRegistry; "fields" go
// to the component's ReadFields (field_reader.h). A file is built completely outside the scene and
// checked (malformed JSON, unknown members, unknown component types, fields of the wrong kind,
// references to missing objects) before anything is attached; any error loads nothing and reports
// every fault found, each naming the file and the JSON path. Only then are the objects attached, and
// Awake/OnEnable run in tree order.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

struct SceneLoadResult {
  std::string error;               // empty on success; one fault a line otherwise
  std::vector<GameObject*> roots;  // the new root objects (empty while a deferred load waits)
  bool ok() const { return error.empty(); }
};

struct SceneLoader {
  // Reads and parses a file; on failure `error` names the file and what went wrong.
  static bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);
  // Builds the detached trees of an array of objects (at `jsonPath` of `file`), references resolved
  // among them. On any error returns false, leaves `out` empty and fills `error`.
  static bool BuildObjects(const nlohmann::json& objects, const std::string& file,
                           const std::string& jsonPath, std::vector<std::unique_ptr<GameObject>>& out,
                           std::string& error);
};

struct SceneManager {
  // Replaces the loaded scene: every object not kept by DontDestroyOnLoad is destroyed (OnDisable,
  // OnDestroy), then the file's objects are attached. Called during a frame (from a hook, a routine,
  // a delayed call, a dispatched action) or from a lifecycle hook outside frames, the file is read
  // and checked at once but the swap happens at the end of the (next) frame. A bad file changes
  // nothing.
  static SceneLoadResult LoadScene(const std::string& path);
  // The same from text; `fileLabel` names it in errors.
  static SceneLoadResult LoadSceneFromText(const std::string& text, const std::string& fileLabel);
  // Adds the file's objects to the loaded scene without removing anything.
  static SceneLoadResult LoadSceneAdditive(const std::string& path);
  // The "name" of the last scene loaded (else the file's base name); empty before any load.
  static std::string activeSceneName();
  // Runs a load deferred during the frame (the frame driver calls it at the end of each frame).
  static void ProcessPendingLoad();
  static void ResetForTests();
};

}  // namespace engine
