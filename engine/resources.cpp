/*
 * Reads text files and templates from one folder and turns templates into scene objects. Text is
 * read afresh at each LoadText; templates are parsed, built once as a trial and cached by name
 * until SetRoot or ResetForTests. LoadTextAsync starts no thread: it queues a request that
 * CompletePending later serves through LoadText on the calling thread. Instantiate rebuilds a
 * template's stored JSON for each copy and attaches the result to the scene.
 */
#include "engine/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/base/debug.h"
#include "engine/caught_exception.h"
#include "engine/command_line.h"
#include "engine/game_object.h"
#include "engine/scene_loader.h"
#include "engine/scene_tree.h"
#include "engine/time.h"

namespace engine {
namespace {

struct PendingRequest {
  std::shared_ptr<ResourceRequest> request;
  int frame = 0;
};

struct ResourceState {
  std::string root;  // empty: environment or default
  std::map<std::string, std::shared_ptr<const Template>> templates;
  std::vector<PendingRequest> pending;
};

ResourceState& R() {
  static ResourceState* r = new ResourceState;
  return *r;
}

// Checks each part between slashes: "UI/PatchWindow" passes, while "a//b", "a/" and "a/../b" are
// refused for an empty or dotted part.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  std::string_view rest = name;
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest = rest.substr(slash + 1);
  }
}

// Writes out on success alone. An empty file counts as success: copying no bytes marks buf as
// failed, not in.
bool ReadFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return false;
  out = buf.str();
  return true;
}

}  // namespace

void ResourceRequest::SetCompleted(std::function<void(ResourceRequest&)> callback) {
  if (done_) {
    // This call happens inside SetCompleted, so an exception reaches the caller, unlike one thrown
    // during CompletePending.
    if (callback) callback(*this);
    return;
  }
  completed_ = std::move(callback);
}

std::string Resources::root() {
  if (!R().root.empty()) return R().root;
  // Looked up at each call; an empty variable counts as unset.
  if (const char* env = std::getenv("ENGINE_RESOURCES_DIR"); env && *env) return env;
  return "resources";
}

void Resources::SetRoot(std::string folder) {
  R().root = std::move(folder);
  // The cache key is the name without the folder, so templates from the old root would otherwise
  // still be returned.
  R().templates.clear();
}

void Resources::ParseCommandLine(int argc, const char* const* argv) {
  if (auto dir = CommandLineValue(argc, argv, "--resources-dir")) SetRoot(std::move(*dir));
}

std::optional<TextAsset> Resources::LoadText(const std::string& name) {
  if (!SafeName(name)) {
    Debug::LogError("Resources: refused the resource name \"" + name + "\"");
    return std::nullopt;
  }
  static const char* const kExtensions[] = {".txt", ".json", ".bytes", ".xml", ".csv", ".md"};
  for (const char* ext : kExtensions) {
    TextAsset asset;
    if (ReadFile(root() + "/" + name + ext, asset.text)) {
      std::size_t slash = name.rfind('/');
      asset.name = slash == std::string::npos ? name : name.substr(slash + 1);
      return asset;
    }
  }
  return std::nullopt;
}

std::shared_ptr<ResourceRequest> Resources::LoadTextAsync(const std::string& name) {
  auto request = std::make_shared<ResourceRequest>();
  request->name_ = name;
  // The frame number makes the request wait for a later frame. The name is not checked until
  // LoadText runs.
  R().pending.push_back({request, Time::frameCount()});
  return request;
}

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& name, std::string* error) {
  auto fail = [&](std::string text) -> std::shared_ptr<const Template> {
    if (error != nullptr) *error = std::move(text);
    return nullptr;
  };
  if (!SafeName(name)) return fail("Resources: refused the resource name \"" + name + "\"");
  if (auto it = R().templates.find(name); it != R().templates.end()) return it->second;

  const std::string file = root() + "/" + name + ".prefab";
  nlohmann::json doc;
  std::string problem;
  if (!SceneLoader::ReadJsonFile(file, doc, problem)) return fail(problem);
  if (!doc.is_object() || doc.size() != 1 || !doc.contains("object")) {
    return fail(file + ": /: expected an object with the single member \"object\"");
  }
  // Built once outside the scene to check it; the copy is thrown away without any hook running.
  std::vector<std::unique_ptr<GameObject>> roots;
  // BuildObjects takes an array, so the object is wrapped in one; the template keeps this array
  // for Instantiate.
  nlohmann::json list = nlohmann::json::array({doc["object"]});
  if (!SceneLoader::BuildObjects(list, file, "/object", roots, problem)) {
    // Paths inside the list read "/object/0/..."; say "/object/..." as in the file.
    std::string fixed;
    // Each "/object/0" is cut to "/object", so "/object/0/name" becomes "/object/name".
    std::string_view rest = problem;
    const std::string_view tag = "/object/0";
    while (true) {
      std::size_t at = rest.find(tag);
      if (at == std::string_view::npos) {
        fixed += rest;
        break;
      }
      fixed += rest.substr(0, at);
      fixed += "/object";
      rest = rest.substr(at + tag.size());
    }
    return fail(fixed);
  }
  auto t = std::make_shared<Template>();
  std::size_t slash = name.rfind('/');
  t->name_ = slash == std::string::npos ? name : name.substr(slash + 1);
  t->file_ = file;
  t->object_ = std::move(list);
  // Failed loads do not get here, so the next call for that name reads the file again.
  R().templates[name] = t;
  return t;
}

void Resources::CompletePending() {
  ResourceState& r = R();
  if (r.pending.empty()) return;
  std::vector<PendingRequest> due;
  std::vector<PendingRequest> later;
  // A request made in frame 10 goes to later while the frame count is 10 and is due once it is 11.
  for (auto& p : r.pending) (p.frame < Time::frameCount() ? due : later).push_back(std::move(p));
  // Stored back before the callbacks run, so that a request made by a callback is appended to the
  // live list and not overwritten.
  r.pending = std::move(later);
  for (auto& p : due) {
    ResourceRequest& req = *p.request;
    req.asset_ = LoadText(req.name_);
    // Set before the callback, so that it sees a finished request.
    req.done_ = true;
    if (auto cb = std::move(req.completed_)) {
      try {
        cb(req);
      } catch (...) {
        LogCaughtException("a resource request's completion");
      }
    }
  }
}

void Resources::ResetForTests() {
  R().root.clear();
  R().templates.clear();
  R().pending.clear();
}

GameObject& Instantiate(const Template& original, Transform* parent) {
  std::vector<std::unique_ptr<GameObject>> roots;
  std::string error;
  if (!SceneLoader::BuildObjects(original.object(), original.file(), "/object", roots, error) ||
      roots.empty()) {
    // The template was checked when it was loaded; this only happens if a component type it names
    // was replaced since by one whose fields no longer fit.
    throw std::runtime_error("Instantiate: " + error);
  }
  // Renamed after the build, because object paths in the template start with the root's original
  // name, and before Attach, so that the hooks see the new name.
  roots.front()->SetName(original.name() + "(Clone)");
  return SceneTree::Attach(std::move(roots.front()), parent);
}

}  // namespace engine
