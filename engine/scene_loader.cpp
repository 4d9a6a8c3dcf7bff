/*
 * Turns JSON into object trees in two stages: building them detached, then placing them in the
 * scene. BuildObjects runs Builder over an array, resolves the object references gathered on the
 * way, and hands back the trees if no error was found. The SceneManager loads build a document
 * through BuildScene and pass it to Apply, which swaps it in at once or parks it for
 * ProcessPendingLoad. Since building comes before the swap, a faulty document leaves the current
 * scene as it was.
 */
#include "engine/scene_loader.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/component_registry.h"
#include "engine/field_reader.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/scene_tree.h"

namespace engine {
namespace {

// Errors are collected in ctx rather than stopping the build, so that one run can report many
// faults. Whether the trees are kept is decided in BuildObjects.
struct Builder {
  FieldLoadContext& ctx;

  // Builds one object (and its subtree) under `parent`, or as a detached root when parent is null.
  GameObject* Build(const nlohmann::json& j, const std::string& at, GameObject* parent,
                    std::unique_ptr<GameObject>* rootOut) {
    // This is the one case that returns null and leaves rootOut empty; the faults recorded below
    // still give an object.
    if (!j.is_object()) {
      ctx.AddError(at, std::string("expected an object, got ") + field_detail::KindName(j));
      return nullptr;
    }
    // Used when the name is missing or not a string, so that the rest of the object can still be
    // built and checked.
    std::string name = "GameObject";
    auto nameIt = j.find("name");
    if (nameIt == j.end()) {
      ctx.AddError(at, "missing \"name\"");
    } else if (!nameIt->is_string()) {
      ctx.AddError(at + "/name", std::string("expected a string, got ") + field_detail::KindName(*nameIt));
    } else {
      name = nameIt->get<std::string>();
      if (name.find('/') != std::string::npos)
        ctx.AddError(at + "/name", "an object name cannot contain '/'");
    }

    GameObject* go = nullptr;
    // A null parent requires a non-null rootOut, which takes ownership of the new root. The
    // recursive call for children passes null there because it gives a parent.
    if (parent == nullptr) {
      *rootOut = GameObject::CreateDetached(name);
      go = rootOut->get();
    } else {
      go = &parent->CreateChild(name);
    }

    // nlohmann::json keeps members sorted by key, so they are visited in that order and not the
    // file's: "active" comes before "components" and "transform" after it, so components read
    // their fields before the transform is read.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const nlohmann::json& v = it.value();
      const std::string vat = at + "/" + key;
      if (key == "name") continue;
      if (key == "tag") {
        std::string tag;
        field_detail::Read(v, vat, ctx, tag);
        go->SetTag(tag.empty() ? std::string("Untagged") : tag);
      } else if (key == "active") {
        bool active = true;
        field_detail::Read(v, vat, ctx, active);
        go->SetActive(active);
      } else if (key == "transform") {
        if (!v.is_object()) {
          ctx.AddError(vat, std::string("expected an object, got ") + field_detail::KindName(v));
          continue;
        }
        FieldReader r(v, vat, ctx);
        go->transform().ReadFields(r);
        r.Finish();
      } else if (key == "components") {
        if (!v.is_array()) {
          ctx.AddError(vat, std::string("expected an array, got ") + field_detail::KindName(v));
          continue;
        }
        for (std::size_t i = 0; i < v.size(); ++i) BuildComponent(v[i], vat + "/" + std::to_string(i), *go);
      } else if (key == "children") {
        // Built after the components whatever the member order, below.
      } else {
        ctx.AddError(vat, "unknown member \"" + key + "\"");
      }
    }
    if (auto kids = j.find("children"); kids != j.end()) {
      if (!kids->is_array()) {
        ctx.AddError(at + "/children",
                     std::string("expected an array, got ") + field_detail::KindName(*kids));
      } else {
        for (std::size_t i = 0; i < kids->size(); ++i) {
          Build((*kids)[i], at + "/children/" + std::to_string(i), go, nullptr);
        }
      }
    }
    return go;
  }

  void BuildComponent(const nlohmann::json& j, const std::string& at, GameObject& go) {
    if (!j.is_object()) {
      ctx.AddError(at, std::string("expected an object, got ") + field_detail::KindName(j));
      return;
    }
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
      ctx.AddError(at + "/type", typeIt == j.end() ? std::string("missing component \"type\"")
                                                   : std::string("expected a string, got ") +
                                                         field_detail::KindName(*typeIt));
      return;
    }
    const std::string& type = typeIt->get_ref<const std::string&>();
    std::unique_ptr<Component> made = ComponentRegistry::Create(type);
    if (!made) {
      ctx.AddError(at + "/type", "unknown component type \"" + type + "\"");
      return;
    }
    // On its (detached) object before its fields are read, so ReadFields may look at the object.
    Component* c = &go.AddComponent(std::move(made));
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      // Key order puts "enabled" before "fields", so the enabled state is set by the time
      // ReadFields runs.
      if (key == "enabled") {
        bool enabled = true;
        field_detail::Read(it.value(), at + "/enabled", ctx, enabled);
        c->SetEnabled(enabled);
      } else if (key == "fields") {
        if (!it.value().is_object()) {
          ctx.AddError(at + "/fields",
                       std::string("expected an object, got ") + field_detail::KindName(it.value()));
          continue;
        }
        FieldReader r(it.value(), at + "/fields", ctx);
        // A standard exception from a component's own reader becomes an error on this entry, and
        // the remaining components are still checked.
        try {
          c->ReadFields(r);
        } catch (const std::exception& e) {
          r.Error(std::string("the component's fields could not be read: ") + e.what());
        }
        r.Finish();
      } else {
        ctx.AddError(at + "/" + key, "unknown member \"" + key + "\"");
      }
    }
  }
};

// Matches the first part against the root names and leaves the rest to Transform::Find:
// "/Menu/Panel/Button" picks the root "Menu" and looks for "Panel/Button" under it. The first root
// with that name decides; a later one of the same name is not tried.
GameObject* FindByPath(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& r : roots) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    Transform* t = r->transform().Find(std::string(path.substr(slash + 1)));
    return t != nullptr ? &t->gameObject() : nullptr;
  }
  return nullptr;
}

// There is a single slot: a second load deferred before the first is applied replaces it, and the
// first one's detached trees are destroyed.
struct PendingLoad {
  bool active = false;
  bool additive = false;
  std::vector<std::unique_ptr<GameObject>> roots;
  std::string name;
};

struct ManagerState {
  std::string activeName;
  PendingLoad pending;
};

ManagerState& M() {
  static ManagerState* m = new ManagerState;
  return *m;
}

// "scenes/Main.json" gives "Main" and "a.b.json" gives "a.b". A name whose one dot comes first,
// such as ".json", is kept whole.
std::string BaseName(const std::string& path) {
  std::string base =
      path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  if (auto dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

// Parses a scene document into detached trees; `name` gets the scene's name.
bool BuildScene(const nlohmann::json& doc, const std::string& file,
                std::vector<std::unique_ptr<GameObject>>& roots, std::string& name, std::string& error) {
  FieldLoadContext ctx;
  ctx.file = file;
  if (!doc.is_object()) {
    ctx.AddError("", std::string("expected an object, got ") + field_detail::KindName(doc));
    error = ctx.ErrorText();
    return false;
  }
  name = BaseName(file);
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "name") {
      field_detail::Read(it.value(), "/name", ctx, name);
    } else if (it.key() != "objects") {
      ctx.AddError("/" + it.key(), "unknown member \"" + it.key() + "\"");
    }
  }
  auto objects = doc.find("objects");
  if (objects == doc.end()) {
    ctx.AddError("", "missing \"objects\"");
  }
  // This return must come before objects is dereferenced, since it may be the end iterator. It
  // also means that faults inside the objects are not reported until the top level has none.
  if (!ctx.ok()) {
    error = ctx.ErrorText();
    return false;
  }
  return SceneLoader::BuildObjects(*objects, file, "/objects", roots, error);
}

SceneLoadResult Apply(std::vector<std::unique_ptr<GameObject>> roots, std::string name, bool additive,
                      bool mayDefer = true) {
  SceneLoadResult result;
  // During a frame (a hook, a routine, a delayed call, a dispatched action) the old objects may
  // still be in use by the caller: the swap waits for the end of the frame.
  if (mayDefer && (SceneTree::InPass() || FrameDriver::inFrame())) {
    PendingLoad& p = M().pending;
    p.active = true;
    p.additive = additive;
    p.roots = std::move(roots);
    p.name = std::move(name);
    // Both the error and the roots are empty here: the trees are built but not in the scene yet,
    // so the caller gets no pointers to them.
    return result;
  }
  if (!additive) SceneTree::DestroySceneObjects();
  // Set before Attach, so that hooks run by it see the new name.
  M().activeName = std::move(name);
  for (auto& r : roots) result.roots.push_back(&SceneTree::Attach(std::move(r)));
  return result;
}

SceneLoadResult LoadFromDocument(const nlohmann::json& doc, const std::string& file, bool additive) {
  SceneLoadResult result;
  std::vector<std::unique_ptr<GameObject>> roots;
  std::string name;
  if (!BuildScene(doc, file, roots, name, result.error)) return result;
  return Apply(std::move(roots), std::move(name), additive);
}

}  // namespace

bool SceneLoader::ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  try {
    // The assignment happens after parsing succeeds, so a malformed file leaves out unchanged.
    out = nlohmann::json::parse(buf.str());
  } catch (const nlohmann::json::parse_error& e) {
    error = path + ": /: malformed JSON: " + e.what();
    return false;
  }
  return true;
}

bool SceneLoader::BuildObjects(const nlohmann::json& objects, const std::string& file,
                               const std::string& jsonPath, std::vector<std::unique_ptr<GameObject>>& out,
                               std::string& error) {
  // Cleared first and filled at the very end, so a failed call leaves out empty.
  out.clear();
  FieldLoadContext ctx;
  ctx.file = file;
  if (!objects.is_array()) {
    ctx.AddError(jsonPath, std::string("expected an array, got ") + field_detail::KindName(objects));
    error = ctx.ErrorText();
    return false;
  }
  std::vector<std::unique_ptr<GameObject>> roots;
  Builder b{ctx};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    std::unique_ptr<GameObject> root;
    b.Build(objects[i], jsonPath + "/" + std::to_string(i), nullptr, &root);
    if (root) roots.push_back(std::move(root));
  }
  // References wait until the roots are built, so an object may refer to one that comes later in
  // the array. An empty path assigns null. Paths are looked up among these roots, not in the
  // loaded scene, so each copy of a template refers to its own objects.
  for (auto& ref : ctx.references) {
    GameObject* target = nullptr;
    if (!ref.objectPath.empty()) {
      target = FindByPath(roots, ref.objectPath);
      if (target == nullptr) {
        ctx.AddError(ref.jsonPath, "no object at the path \"" + ref.objectPath + "\"");
        continue;
      }
    }
    std::string problem = ref.assign(target);
    if (!problem.empty()) ctx.AddError(ref.jsonPath, problem + " (\"" + ref.objectPath + "\")");
  }
  if (!ctx.ok()) {
    error = ctx.ErrorText();
    return false;  // `roots` goes here: no object was ever in the scene, so no hook ran
  }
  out = std::move(roots);
  return true;
}

SceneLoadResult SceneManager::LoadScene(const std::string& path) {
  SceneLoadResult result;
  nlohmann::json doc;
  if (!SceneLoader::ReadJsonFile(path, doc, result.error)) return result;
  return LoadFromDocument(doc, path, false);
}

SceneLoadResult SceneManager::LoadSceneFromText(const std::string& text, const std::string& fileLabel) {
  SceneLoadResult result;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    result.error = fileLabel + ": /: malformed JSON: " + e.what();
    return result;
  }
  // The label serves as the file name in errors and, without its folder and extension, as the
  // default scene name.
  return LoadFromDocument(doc, fileLabel, false);
}

SceneLoadResult SceneManager::LoadSceneAdditive(const std::string& path) {
  SceneLoadResult result;
  nlohmann::json doc;
  if (!SceneLoader::ReadJsonFile(path, doc, result.error)) return result;
  return LoadFromDocument(doc, path, true);
}

std::string SceneManager::activeSceneName() {
  return M().activeName;
}

void SceneManager::ProcessPendingLoad() {
  PendingLoad& p = M().pending;
  // During a pass the load stays pending for a later call.
  if (!p.active || SceneTree::InPass()) return;
  PendingLoad load = std::move(p);
  // Reset before Apply for two reasons: the move leaves active true, and a hook run by Apply may
  // park a new load, which a later reset would wipe.
  p = PendingLoad{};
  // Deferring is turned off, since this may be called while the frame still counts as running, and
  // Apply would then park the load again.
  Apply(std::move(load.roots), std::move(load.name), load.additive, false);
}

void SceneManager::ResetForTests() {
  M().activeName.clear();
  M().pending = PendingLoad{};
}

}  // namespace engine
