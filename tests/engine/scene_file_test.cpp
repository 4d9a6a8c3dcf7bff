// Scene files and built-in resources: a tree with components and their fields built from a real
// file, its lifecycle calls, bad files that name the file and the JSON path and load nothing, text
// resources (at once and in a later frame) and templates instantiated twice.
#include <algorithm>
#include <fstream>

#include "engine/component_registry.h"
#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "engine/scene_tree.h"
#include "engine/time.h"
#include "engine_fixture.h"

namespace {

using engine::GameObject;
using engine::SceneManager;
using engine::Transform;
using engine::Vector3;

// A nested record, read through its own ReadFields.
struct Sphere {
  Vector3 position{};
  float radius = 0.0f;
  bool isTrigger = false;
};
// The names given here also become the last parts of the path in an error, as in
// fields/sphere/radius.
void ReadFields(engine::FieldReader& r, Sphere& s) {
  r.Field("position", s.position);
  r.Field("radius", s.radius);
  r.Field("isTrigger", s.isTrigger);
}

// The fixed 32-bit type sets the range for a mode given as a number: 9999999999 is refused as out
// of range.
enum class Mode : std::int32_t { FixedStepUpdate = 0, FrameUpdate = 1, KXUpdate = 2 };

// Log of the running test. The loader creates the components itself, so they cannot be handed the
// log and reach it through this pointer. It is null outside a test, which Awake checks.
std::vector<std::string>* g_calls = nullptr;

// Has a member for the kinds of value a scene file can carry: numbers, text, enum, nested record,
// list, references, a narrow integer and an optional. The error cases below aim at these members
// by name.
class Fields : public engine::Component {
 public:
  float rate = 10.0f;
  std::int32_t count = 0;
  std::string label;
  Mode mode = Mode::FixedStepUpdate;
  Sphere sphere;
  std::vector<Sphere> spheres;
  // References are written in the file as object paths and do not own their target. The member's
  // type decides what is looked up on the object: its transform here, its Fields component for
  // peer.
  engine::Transform* source = nullptr;
  Fields* peer = nullptr;
  std::uint8_t small = 0;
  std::optional<float> maybe;

  // A name in the file that is not listed here is an error, not ignored. References may point
  // forward: World names World/Balls/Cue, which stands later in the same file.
  void ReadFields(engine::FieldReader& r) override {
    r.Field("rate", rate);
    r.Field("count", count);
    r.Field("label", label);
    // KXUpdate is left out of the name table, so a file cannot select it by name.
    r.Field("mode", mode, {{"FixedStepUpdate", Mode::FixedStepUpdate}, {"FrameUpdate", Mode::FrameUpdate}});
    r.Field("sphere", sphere);
    r.Field("spheres", spheres);
    r.Reference("source", source);
    r.Reference("peer", peer);
    r.Field("small", small);
    r.Field("maybe", maybe);
  }

 protected:
  // Awake sees the fields and the resolved references already.
  void Awake() override {
    // The label is part of the entry to prove the order: if Awake ran before the fields were read,
    // World would log "World.Awake()" instead of "World.Awake(w)".
    if (g_calls) g_calls->push_back(name() + ".Awake(" + label + ")");
  }
};

// Reads no fields, so a member such as "x" under its "fields" must be reported as unknown.
class Marker : public engine::Component {};

class SceneFileTest : public engine_test::EngineTest {
 protected:
  // The base set-up comes first, then the types and the log. The registered text is what "type" in
  // a file has to match; "VQPWrold" and "Nope" below are deliberately not registered.
  void SetUp() override {
    EngineTest::SetUp();
    engine::ComponentRegistry::Register<Fields>("Fields");
    engine::ComponentRegistry::Register<Marker>("Marker");
    g_calls = &calls_;
  }
  // The log stays connected while the base class tears down, so a component still alive then
  // writes into a valid vector. The pointer is cleared afterwards because calls_ dies with this
  // fixture.
  void TearDown() override {
    EngineTest::TearDown();
    g_calls = nullptr;
  }
  // Makes missing parent folders, so a name may contain some, as in "res/Common/notes.txt". An
  // existing file is replaced, which lets a loop reuse one name. The temporary stream closes at
  // the end of its statement, so the returned path names a complete file.
  std::string WriteFile(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::vector<std::string> calls_;
};

// World refers forward to Cue, Cue has an explicit null reference, and Hidden is an inactive
// object with a disabled component. The numbers include 0.1 and 0.028575, which have no exact
// float, and 255, the largest value that fits in small.
const char* kTable = R"({
  "name": "Table",
  "objects": [
    {"name": "World", "tag": "Respawn",
     "components": [{"type": "Fields", "fields": {
        "rate": 0.1, "count": -3, "label": "w", "mode": "FrameUpdate",
        "sphere": {"position": [1, 2, 3.5], "radius": 0.028575, "isTrigger": true},
        "spheres": [{"radius": 1}, {"radius": 2}],
        "source": "World/Balls/Cue", "peer": "World/Balls/Cue", "small": 255, "maybe": 1.5}}],
     "children": [
       {"name": "Balls",
        "children": [
          {"name": "Cue", "transform": {"position": [0.5, 0, -1], "scale": [2, 2, 2]},
           "components": [{"type": "Fields", "fields": {"label": "cue", "source": null}},
                          {"type": "MeshRenderer", "fields": {"bounds": {"center": [0, 0, 0], "size": [1, 1, 1]}}}]},
          {"name": "Hidden", "active": false, "components": [{"type": "Marker", "enabled": false}]}
        ]}
     ]}
  ]
})";

TEST_F(SceneFileTest, BuildsTheTreeWithFieldsAndReferencesThenRunsAwakeInTreeOrder) {
  std::string file = WriteFile("scenes/table.json", kTable);
  auto result = SceneManager::LoadScene(file);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.roots.size(), 1u);
  // The name comes from the "name" member, with its capital letter, and not from the file name
  // table.json.
  EXPECT_EQ(SceneManager::activeSceneName(), "Table");
  // Parents wake before their children. The whole list is compared, so a second Awake of the same
  // component would fail too.
  EXPECT_EQ(calls_, (std::vector<std::string>{"World.Awake(w)", "Cue.Awake(cue)"}));

  GameObject* world = GameObject::Find("World");
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->tag(), "Respawn");
  auto* f = world->GetComponent<Fields>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->rate, 0.1f);  // the nearest float to the decimal text
  EXPECT_EQ(f->count, -3);
  EXPECT_EQ(f->mode, Mode::FrameUpdate);
  EXPECT_EQ(f->sphere.position, Vector3(1.0f, 2.0f, 3.5f));
  EXPECT_EQ(f->sphere.radius, 0.028575f);
  EXPECT_TRUE(f->sphere.isTrigger);
  ASSERT_EQ(f->spheres.size(), 2u);
  EXPECT_EQ(f->spheres[1].radius, 2.0f);
  EXPECT_EQ(f->small, 255);
  EXPECT_EQ(f->maybe, std::optional<float>(1.5f));
  GameObject* cue = GameObject::Find("World/Balls/Cue");
  ASSERT_NE(cue, nullptr);
  // Both members hold the same path text in the file, yet one resolves to Cue's transform and the
  // other to its Fields component.
  EXPECT_EQ(f->source, &cue->transform());
  EXPECT_EQ(f->peer, cue->GetComponent<Fields>());
  EXPECT_EQ(cue->transform().localPosition(), Vector3(0.5f, 0.0f, -1.0f));
  // The file gives a local size of 1, which is an extent of 0.5. Cue's scale of 2 doubles it to 1
  // in the world.
  EXPECT_EQ(cue->GetComponent<engine::MeshRenderer>()->bounds().extents, Vector3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(cue->GetComponent<Fields>()->source, nullptr);

  // This path is relative to World, so it leaves out World's own name. An inactive object is still
  // found.
  Transform* hidden = world->transform().Find("Balls/Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->gameObject().activeSelf());
  EXPECT_FALSE(hidden->gameObject().GetComponent<Marker>()->enabled());
}

TEST_F(SceneFileTest, LoadingAnotherSceneReplacesAllButPersistentObjects) {
  ASSERT_TRUE(SceneManager::LoadScene(WriteFile("a.json", kTable)).ok());
  GameObject& keep = GameObject::Create("Keep");
  // Keep belongs to no file. This call is what carries it through the next load, while World is
  // destroyed.
  engine::DontDestroyOnLoad(keep);
  auto r = SceneManager::LoadScene(WriteFile("b.json", R"({"objects": [{"name": "Launcher"}]})"));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(GameObject::Find("World"), nullptr);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_NE(GameObject::Find("Launcher"), nullptr);
  // The second file has no "name" member, so the scene takes the file's name without its
  // extension.
  EXPECT_EQ(SceneManager::activeSceneName(), "b");
}

TEST_F(SceneFileTest, BadFilesNameTheFileAndPathAndLoadNothing) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // a part of the error after "<file>: "
  };
  // Each expected text starts with the JSON path of the fault: member names and array indexes from
  // the root, which is "/" alone. The range cases lie just or far beyond a limit: 256 against 255
  // for 8 bits, 3000000000 against 2147483647 for 32 bits, 1e39 against about 3.4e38 for a float.
  const std::vector<Case> cases = {
      {"malformed", R"({"objects": [ {"name": "A"} )", "/: malformed JSON"},
      {"not an object", "[]", "/: expected an object, got an array"},
      {"no objects", R"({"name": "x"})", "/: missing \"objects\""},
      {"unknown top member", R"({"objects": [], "objcts": []})", "/objcts: unknown member"},
      {"object without name", R"({"objects": [{"tag": "x"}]})", "/objects/0: missing \"name\""},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "VQPWrold"}]}]})",
       "/objects/0/components/0/type: unknown component type \"VQPWrold\""},
      {"field of the wrong kind",
       R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Fields", "fields": {"rate": "fast"}}]}]}]})",
       "/objects/0/children/0/components/0/fields/rate: expected a number, got a string"},
      {"nested field",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"sphere": {"radius": true}}}]}]})",
       "/objects/0/components/0/fields/sphere/radius: expected a number, got a boolean"},
      {"list element",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"spheres": [{}, {"radus": 1}]}}]}]})",
       "/objects/0/components/0/fields/spheres/1/radus: unknown field \"radus\""},
      {"int out of range",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"count": 3000000000}}]}]})",
       "/objects/0/components/0/fields/count: integer out of range"},
      {"int given as fraction",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"count": 1.5}}]}]})",
       "/objects/0/components/0/fields/count: expected an integer, got a number"},
      {"float out of range",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"rate": 1e39}}]}]})",
       "/objects/0/components/0/fields/rate: number out of range for a 32-bit float"},
      {"unknown enum name",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"mode": "Sometimes"}}]}]})",
       "/objects/0/components/0/fields/mode: unknown name \"Sometimes\""},
      {"enum out of range",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"mode": 9999999999}}]}]})",
       "/objects/0/components/0/fields/mode: integer out of range"},
      {"vector length", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
       "/objects/0/transform/position: expected an array of 3 numbers, got an array of 2"},
      {"missing reference",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"source": "A/Nope"}}]}]})",
       "/objects/0/components/0/fields/source: no object at the path \"A/Nope\""},
      {"reference without the component",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"peer": "B"}}]}, {"name": "B"}]})",
       "/objects/0/components/0/fields/peer: the referenced object has no such component"},
      {"fields on a component that has none",
       R"({"objects": [{"name": "A", "components": [{"type": "Marker", "fields": {"x": 1}}]}]})",
       "/objects/0/components/0/fields/x: unknown field \"x\""},
      {"small integer out of range",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"small": 256}}]}]})",
       "/objects/0/components/0/fields/small: integer out of range"},
      {"optional of the wrong kind",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "fields": {"maybe": "x"}}]}]})",
       "/objects/0/components/0/fields/maybe: expected a number, got a string"},
      {"slash in a name", R"({"objects": [{"name": "A/B"}]})",
       "/objects/0/name: an object name cannot contain '/'"},
  };
  // One object is loaded first, so that a failed load has something it could wrongly remove.
  ASSERT_TRUE(SceneManager::LoadScene(WriteFile("good.json", R"({"objects": [{"name": "Before"}]})")).ok());
  calls_.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same path is overwritten in each round, so the loader has to read the file afresh.
    std::string file = WriteFile("bad.json", c.text);
    auto r = SceneManager::LoadScene(file);
    EXPECT_FALSE(r.ok());
    // The file path, a colon and the JSON path are matched as one piece, which pins their order
    // and not just their presence.
    EXPECT_NE(r.error.find(file + ": " + c.expected), std::string::npos) << r.error;
    EXPECT_TRUE(r.roots.empty());
    EXPECT_NE(GameObject::Find("Before"), nullptr);  // the loaded scene is untouched
    // Only "Before" may exist. An object of the bad file that was built and left behind would
    // raise the count.
    EXPECT_EQ(engine::SceneTree::objectCount(), 1u);
  }
  EXPECT_TRUE(calls_.empty());  // no component of a bad file was ever woken
  // There is no document to point into, so the reason follows the file name directly, without a
  // JSON path.
  auto missing = SceneManager::LoadScene((dir_ / "nope.json").string());
  EXPECT_NE(missing.error.find("nope.json: cannot be opened"), std::string::npos);
}

TEST_F(SceneFileTest, EveryFaultOfAFileIsReported) {
  // The text is passed directly; "inline.json" is only a name for messages, and no such file is
  // written. It holds three faults: the member "colour", the type "Nope" and an array for "rate".
  auto r = SceneManager::LoadSceneFromText(
      R"({"objects": [{"name": "A", "colour": 1, "components": [{"type": "Nope"}, {"type": "Fields", "fields": {"rate": []}}]}]})",
      "inline.json");
  EXPECT_FALSE(r.ok());
  // Three messages joined by line breaks contain two of them. One would mean that reading stopped
  // early, three that the text ends with a break.
  EXPECT_EQ(std::count(r.error.begin(), r.error.end(), '\n'), 2) << r.error;
}

TEST_F(SceneFileTest, SceneLoadAskedForDuringAFrameHappensAtItsEnd) {
  std::string file = WriteFile("next.json", R"({"objects": [{"name": "Next"}]})");
  // Added from code by its C++ type, so it needs no name in the registry.
  struct Loader : engine::Component {
    std::string file;
    bool sawNextDuringFrame = true;
    void Update() override {
      if (!file.empty()) {
        // The component asking for the load belongs to the scene being replaced. If the swap
        // happened inside this call, its object would be destroyed while its own Update is still
        // running.
        ASSERT_TRUE(SceneManager::LoadScene(file).ok());
        sawNextDuringFrame = GameObject::Find("Next") != nullptr;
        // Emptied so that the load is asked for once. This write is valid only because the
        // component outlives the LoadScene call.
        file.clear();
      }
    }
  };
  auto& l = GameObject::Create("L").AddComponent<Loader>();
  l.file = file;
  // The old scene goes at the end of this frame, and L with it, so the reference l must not be
  // used after this line.
  engine::FrameDriver::RunFrame(0.02f);
  EXPECT_NE(GameObject::Find("Next"), nullptr);
  EXPECT_EQ(GameObject::Find("L"), nullptr);
}

TEST_F(SceneFileTest, TextResourcesAtOnceAndInALaterFrame) {
  WriteFile("res/MainLanguage.json", R"({"TXT-chushi": {"zh_CN": "x"}})");
  WriteFile("res/Common/notes.txt", "hello");
  // Names are given relative to this folder and without an extension: "MainLanguage" finds
  // MainLanguage.json and "Common/notes" finds notes.txt.
  engine::Resources::SetRoot((dir_ / "res").string());
  auto lang = engine::Resources::LoadText("MainLanguage");
  ASSERT_TRUE(lang.has_value());
  EXPECT_EQ(lang->name, "MainLanguage");
  EXPECT_EQ(lang->text, R"({"TXT-chushi": {"zh_CN": "x"}})");
  EXPECT_EQ(engine::Resources::LoadText("Common/notes")->text, "hello");
  EXPECT_FALSE(engine::Resources::LoadText("Missing").has_value());
  // Joined to the root, this would lead back to a file that does exist. The empty result therefore
  // shows that a name climbing out of the root is refused, not that nothing was found.
  EXPECT_FALSE(engine::Resources::LoadText("../res/MainLanguage").has_value());
  EXPECT_FALSE(engine::Resources::LoadText("/etc/passwd").has_value());

  auto req = engine::Resources::LoadTextAsync("MainLanguage");
  // Stays at -1 if the callback never runs. The callback holds this variable by reference, which
  // works because the frame is run before the function returns.
  int completedAtFrame = -1;
  req->SetCompleted([&](engine::ResourceRequest& r) {
    completedAtFrame = engine::Time::frameCount();
    EXPECT_TRUE(r.asset().has_value());
  });
  // The request is still open although the file is there, so a callback set after the call is not
  // too late.
  EXPECT_FALSE(req->isDone());
  engine::FrameDriver::RunFrame(0.02f);
  EXPECT_TRUE(req->isDone());
  // The first frame run in this test has number 1, so the callback came within that frame.
  EXPECT_EQ(completedAtFrame, 1);
}

TEST_F(SceneFileTest, TemplatesAreCheckedOnceAndInstantiatedAsClones) {
  // A template has a single "object" instead of a list. The reference inside is written with the
  // template's own name, PatchWindow, although the copies will be called PatchWindow(Clone).
  WriteFile("res/PatchWindow.prefab", R"({"object": {"name": "PatchWindow", "children": [
      {"name": "UIWindow", "children": [{"name": "Slider", "components": [{"type": "Fields", "fields": {"label": "bar", "source": "PatchWindow/UIWindow"}}]}]}]}})");
  WriteFile("res/Broken.prefab",
            R"({"object": {"name": "B", "components": [{"type": "Fields", "fields": {"count": "x"}}]}})");
  engine::Resources::SetRoot((dir_ / "res").string());

  std::string error;
  // The fault is found when the template is loaded, before anything is instantiated; the null
  // result comes with the same kind of message as for a scene file.
  EXPECT_EQ(engine::Resources::LoadTemplate("Broken", &error), nullptr);
  EXPECT_NE(error.find("Broken.prefab: /object/components/0/fields/count: expected an integer"),
            std::string::npos)
      << error;
  auto t = engine::Resources::LoadTemplate("PatchWindow", &error);
  // Stops the test on null, because the template is dereferenced below.
  ASSERT_NE(t, nullptr) << error;
  EXPECT_TRUE(calls_.empty());  // checking built nothing in the scene

  GameObject& a = engine::Instantiate(*t);
  GameObject& b = engine::Instantiate(*t);
  EXPECT_EQ(a.name(), "PatchWindow(Clone)");
  EXPECT_NE(&a, &b);
  // Each instantiation wakes its own Slider, with the label already filled in from the template.
  EXPECT_EQ(calls_, (std::vector<std::string>{"Slider.Awake(bar)", "Slider.Awake(bar)"}));
  auto* fa = a.transform().Find("UIWindow/Slider")->gameObject().GetComponent<Fields>();
  auto* fb = b.transform().Find("UIWindow/Slider")->gameObject().GetComponent<Fields>();
  EXPECT_EQ(fa->source, a.transform().Find("UIWindow"));  // each copy refers to its own objects
  EXPECT_EQ(fb->source, b.transform().Find("UIWindow"));
  // Both copies have the same name, and the search returns the first one made.
  EXPECT_EQ(GameObject::Find("PatchWindow(Clone)"), &a);
}

TEST_F(SceneFileTest, LiveObjectsAreCopiedWithTheirSubtreeAndCopyableComponents) {
  // A hidden message box under a window, copied next to itself as a box pool does.
  struct Unique : engine::Component {
    std::unique_ptr<int> owned;  // not copyable: no cloner
  };
  GameObject& window = GameObject::Create("UIWindow");
  GameObject& box = GameObject::Create("MessgeBox", &window.transform());
  box.SetTag("Box");
  box.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
  auto& f = box.AddComponent<Fields>();
  f.label = "box";
  f.rate = 2.5f;
  // The copy must take over the disabled state of a component as well as its field values.
  f.SetEnabled(false);
  box.AddComponent<Unique>();
  GameObject& content = GameObject::Create("txt_content", &box.transform());
  content.AddComponent<Fields>().label = "content";
  box.SetActive(false);
  // Drops whatever the originals logged while they were built, so the log below speaks of the
  // copies only.
  calls_.clear();

  GameObject& copy = engine::Instantiate(box, &window.transform());
  EXPECT_EQ(copy.name(), "MessgeBox(Clone)");
  EXPECT_EQ(copy.tag(), "Box");
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_EQ(copy.transform().parent(), &window.transform());
  // The box is the window's first child with index 0; the copy is appended after it.
  EXPECT_EQ(copy.transform().GetSiblingIndex(), 1u);
  EXPECT_EQ(copy.transform().localPosition(), Vector3(1.0f, 2.0f, 3.0f));
  auto* cf = copy.GetComponent<Fields>();
  ASSERT_NE(cf, nullptr);
  EXPECT_NE(cf, &f);
  EXPECT_EQ(cf->label, "box");
  EXPECT_EQ(cf->rate, 2.5f);
  EXPECT_FALSE(cf->enabled());
  // The component that cannot be copied is left out and one error is logged; the rest of the box
  // is still copied.
  EXPECT_EQ(copy.GetComponent<Unique>(), nullptr);
  EXPECT_EQ(Lines(engine::LogType::Error).size(), 1u);
  ASSERT_NE(copy.transform().Find("txt_content"), nullptr);
  EXPECT_TRUE(calls_.empty());  // the copy is inactive: no Awake yet

  copy.SetActive(true);
  // Activating the copy wakes its subtree, parent first. The Fields on the box is disabled and
  // gets its Awake all the same. Only the top object's name gains "(Clone)"; the child keeps its
  // own.
  EXPECT_EQ(calls_, (std::vector<std::string>{"MessgeBox(Clone).Awake(box)", "txt_content.Awake(content)"}));
}

}  // namespace
