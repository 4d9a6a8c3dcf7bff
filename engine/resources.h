// Built-in resources: read-only files under one resources folder, named by their path below it
// without the extension ("MainLanguage", "UI/PatchWindow"). Text resources are files with the
// extensions .txt, .json, .bytes, .xml, .csv or .md (tried in that order); templates are ".prefab"
// files in the template format of scene_loader.h, checked when loaded and instantiable any number of
// times. Names with "..", a leading '/' or a backslash are refused. The folder is set by SetRoot, by
// the flag "--resources-dir", or by the environment variable ENGINE_RESOURCES_DIR, else "resources"
// under the working folder. Main thread only; templates are cached by name.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class Transform;

struct TextAsset {
  std::string name;
  std::string text;  // the file's bytes, unchanged
  const std::string& bytes() const { return text; }
};

// A background load of a text resource; it completes on the main thread at the start of a later
// frame (before Update), and then calls `completed` once.
class ResourceRequest {
 public:
  bool isDone() const { return done_; }
  // The loaded resource; empty when the resource does not exist.
  const std::optional<TextAsset>& asset() const { return asset_; }
  // Set before completion: called at completion. Set after: called at once.
  void SetCompleted(std::function<void(ResourceRequest&)> callback);

 private:
  friend struct Resources;
  std::string name_;
  bool done_ = false;
  std::optional<TextAsset> asset_;
  std::function<void(ResourceRequest&)> completed_;
};

// A loaded template: the checked object tree of a ".prefab" file.
class Template {
 public:
  const std::string& name() const { return name_; }  // the resource name's last part
  const std::string& file() const { return file_; }
  const nlohmann::json& object() const { return object_; }

 private:
  friend struct Resources;
  std::string name_;
  std::string file_;
  nlohmann::json object_;
};

struct Resources {
  static std::string root();
  static void SetRoot(std::string folder);
  static void ParseCommandLine(int argc, const char* const* argv);

  // The text resource, or empty when there is none (or the name is refused).
  static std::optional<TextAsset> LoadText(const std::string& name);
  static std::shared_ptr<ResourceRequest> LoadTextAsync(const std::string& name);
  // The template, or null with `error` naming the file and the fault.
  static std::shared_ptr<const Template> LoadTemplate(const std::string& name, std::string* error = nullptr);

  // Completes the requests made before this frame (the frame driver calls it once a frame).
  static void CompletePending();
  static void ResetForTests();
};

// A new copy of the template in the loaded scene (a root, or the last child of `parent`), named
// after the template with "(Clone)" appended; Awake and OnEnable run over it in tree order.
GameObject& Instantiate(const Template& original, Transform* parent = nullptr);

}  // namespace engine
