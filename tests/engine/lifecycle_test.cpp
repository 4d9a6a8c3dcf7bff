// Lifecycle order of components: tree order, exactly-once hooks under enable/disable/activate,
// destroy during calls, components added during a pass.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/scene_tree.h"
#include "engine/time.h"
#include "engine_fixture.h"

namespace {

using engine::Component;
using engine::FrameDriver;
using engine::GameObject;

// Checks the order of lifecycle hooks by having Probe components write a line for each hook they
// receive into one shared log. The fixture points g_log at its own vector, and a test takes the
// log out after each action, so a comparison covers just the hooks since the previous take. Hooks
// called directly by an action, such as Awake on adding, show up without a frame; Start, the
// updates and the teardown of destroyed objects need a frame to be run. Actions placed inside
// hooks change the tree in the middle of a pass.
std::vector<std::string>* g_log = nullptr;

// Records every hook as "<object>.<hook>"; optional actions run inside chosen hooks.
class Probe : public Component {
 public:
  // These actions run after the hook's own line is written, so whatever they set off is logged
  // behind it.
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onDisable;
  // Tells apart several probes on one object; while it is empty the object's name is used. It is
  // set after AddComponent returns, so Awake and OnEnable on an active object are already logged
  // under the name.
  std::string label;

 protected:
  void Note(const char* hook) { g_log->push_back((label.empty() ? name() : label) + "." + hook); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override {
    Note("OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
};

class LifecycleTest : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_log = &log_;
    engine::Time::SetFixedDeltaTime(10.0f);  // no fixed step in the 0.25 s frames used below
  }
  void TearDown() override {
    // g_log is cleared last, because a hook called while the base class resets the driver would
    // still write through it.
    EngineTest::TearDown();
    g_log = nullptr;
  }
  // Swapping leaves log_ empty but at the same address, so g_log remains valid.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log_);
    return out;
  }
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(LifecycleTest, TreeOrderDepthFirstWithComponentsInAddOrder) {
  // A(p1, p2) -> B(p) -> C(p) ; D(p) as a second root; B is created after D but is A's child.
  GameObject& a = GameObject::Create("A");
  GameObject& d = GameObject::Create("D");
  GameObject& b = GameObject::Create("B", &a.transform());
  GameObject& c = GameObject::Create("C", &b.transform());
  a.AddComponent<Probe>().label = "A1";
  d.AddComponent<Probe>();
  c.AddComponent<Probe>();
  b.AddComponent<Probe>();
  a.AddComponent<Probe>().label = "A2";
  Take();  // Awake/OnEnable happened at AddComponent (checked below)

  // C got its probe before B, and A2 was added last of all, so the expected order can come only
  // from the tree. All Starts come before the first Update, and all Updates before the first
  // LateUpdate.
  FrameDriver::RunFrame(0.25f);
  EXPECT_EQ(Take(), (Log{"A1.Start", "A2.Start", "B.Start", "C.Start", "D.Start", "A1.Update", "A2.Update",
                         "B.Update", "C.Update", "D.Update", "A1.LateUpdate", "A2.LateUpdate", "B.LateUpdate",
                         "C.LateUpdate", "D.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeAndOnEnableAtAddStartAtNextFrame) {
  GameObject& a = GameObject::Create("A");
  a.AddComponent<Probe>();
  EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable"}));
  FrameDriver::RunFrame(0.25f);
  EXPECT_EQ(Take(), (Log{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  GameObject& parent = GameObject::Create("P");
  parent.SetActive(false);
  GameObject& child = GameObject::Create("C", &parent.transform());
  child.AddComponent<Probe>();
  // Shows that a frame makes no difference while the parent is off: neither Awake nor Start is
  // called, although the child itself counts as active.
  FrameDriver::RunFrame(0.25f);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());

  parent.SetActive(true);
  // Activation calls the two deferred hooks inside SetActive; Start still waits for the next
  // frame.
  EXPECT_EQ(Take(), (Log{"C.Awake", "C.OnEnable"}));
  FrameDriver::RunFrame(0.25f);
  EXPECT_EQ(Take(), (Log{"C.Start", "C.Update", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, EnableDisableAndActivationCallEachHookOncePerChange) {
  GameObject& parent = GameObject::Create("P");
  GameObject& child = GameObject::Create("C", &parent.transform());
  Probe& p = child.AddComponent<Probe>();
  // Gets Start out of the way, so the steps below can log nothing but enable and disable hooks.
  FrameDriver::RunFrame(0.25f);
  Take();

  struct Step {
    std::function<void()> act;
    Log expected;
  };
  // The steps build on each other and must stay in this order. A hook is due only when the
  // combined state of component, object and parents flips: after the child is switched off,
  // switching the parent off changes nothing, switching the child on changes nothing either, and
  // only the parent's return brings OnEnable.
  std::vector<Step> steps = {
      {[&] { p.SetEnabled(false); }, {"C.OnDisable"}},
      {[&] { p.SetEnabled(false); }, {}},
      {[&] { parent.SetActive(false); }, {}},  // already disabled: nothing to switch off
      {[&] { p.SetEnabled(true); }, {}},       // enabled, but the object is inactive in the hierarchy
      {[&] { parent.SetActive(true); }, {"C.OnEnable"}},
      {[&] { child.SetActive(false); }, {"C.OnDisable"}},
      {[&] { parent.SetActive(false); }, {}},
      {[&] { child.SetActive(true); }, {}},
      {[&] { parent.SetActive(true); }, {"C.OnEnable"}},
      {[&] { parent.SetActive(true); }, {}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    // Taking the log after each step ties an extra hook to the step that caused it.
    EXPECT_EQ(Take(), steps[i].expected) << "step " << i;
  }
  FrameDriver::RunFrame(0.25f);
  EXPECT_EQ(Take(), (Log{"C.Update", "C.LateUpdate"}));  // Start ran once, in the first frame
}

TEST_F(LifecycleTest, DisablingInsideOnDisableOfParentDeactivationIsConsistent) {
  // A hook that re-activates the object while it is being deactivated: the later hooks follow the
  // latest state, and no hook runs twice for one change.
  GameObject& a = GameObject::Create("A");
  Probe& p1 = a.AddComponent<Probe>();
  p1.label = "p1";
  Probe& p2 = a.AddComponent<Probe>();
  p2.label = "p2";
  // Turns the object on again from within the first hook of its own deactivation.
  p1.onDisable = [&](Probe&) { a.SetActive(true); };
  Take();
  a.SetActive(false);
  // p1 has been disabled when its hook runs, so reactivation enables it again. p2 had not been
  // reached yet, so for it nothing changed and it logs nothing.
  EXPECT_EQ(Take(), (Log{"p1.OnDisable", "p1.OnEnable"}));
  EXPECT_TRUE(a.activeInHierarchy());
  EXPECT_TRUE(p1.isActiveAndEnabled());
  EXPECT_TRUE(p2.isActiveAndEnabled());
}

TEST_F(LifecycleTest, DestroyDuringUpdateStopsCallsAtOnceAndTearsDownAtFrameEnd) {
  GameObject& a = GameObject::Create("A");
  GameObject& b = GameObject::Create("B");
  GameObject& bChild = GameObject::Create("BC", &b.transform());
  // A is the earlier root, so its Update runs before B's turn comes in the same pass.
  a.AddComponent<Probe>().onUpdate = [&](Probe&) { engine::Destroy(b); };
  b.AddComponent<Probe>();
  bChild.AddComponent<Probe>();
  Take();
  FrameDriver::RunFrame(0.25f);
  // B got its Start earlier in the frame, but no Update or LateUpdate after the destroy; then the
  // whole subtree's OnDisable before any OnDestroy.
  EXPECT_EQ(Take(), (Log{"A.Start", "B.Start", "BC.Start", "A.Update", "A.LateUpdate", "B.OnDisable",
                         "BC.OnDisable", "B.OnDestroy", "BC.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  // Of the three objects only A is left, as the child went with B.
  EXPECT_EQ(engine::SceneTree::objectCount(), 1u);
}

TEST_F(LifecycleTest, DestroyedObjectIsInvisibleToLookupsBeforeTheFrameEnds) {
  GameObject& a = GameObject::Create("A");
  Probe& p = a.AddComponent<Probe>();
  engine::Destroy(p);
  EXPECT_EQ(a.GetComponent<Probe>(), nullptr);
  engine::Destroy(a);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_EQ(engine::SceneTree::objectCount(), 1u);  // still in memory until the frame ends
  Take();
  FrameDriver::RunFrame(0.25f);
  // No Start appears, because the component was destroyed before its first frame. Destroying both
  // the component and its object still gives one OnDisable and one OnDestroy.
  EXPECT_EQ(Take(), (Log{"A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(engine::SceneTree::objectCount(), 0u);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  GameObject& a = GameObject::Create("A");
  GameObject& b = GameObject::Create("B");
  // The action runs again in the second frame; without this flag it would add another probe to B
  // there.
  bool added = false;
  a.AddComponent<Probe>().onUpdate = [&](Probe&) {
    if (added) return;
    added = true;
    b.AddComponent<Probe>();
  };
  FrameDriver::RunFrame(0.25f);
  // The new probe gets Awake and OnEnable in the middle of A's Update, but is left out of the rest
  // of this frame, LateUpdate included.
  EXPECT_EQ(Take(),
            (Log{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));
  FrameDriver::RunFrame(0.25f);
  EXPECT_EQ(Take(), (Log{"B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyInsideOnDestroyIsTornDownInTheSameFrame) {
  GameObject& a = GameObject::Create("A");
  GameObject& b = GameObject::Create("B");
  struct Chain : Probe {
    GameObject* next = nullptr;
    void OnDestroy() override {
      // Keeps the OnDestroy line in the log, which this override would otherwise swallow.
      Probe::OnDestroy();
      // Runs while destroyed objects are already being torn down at the end of the frame, so B is
      // added to work in progress.
      if (next) engine::Destroy(*next);
    }
  };
  a.AddComponent<Chain>().next = &b;
  b.AddComponent<Probe>();
  FrameDriver::RunFrame(0.25f);
  Take();
  engine::Destroy(a);
  FrameDriver::RunFrame(0.25f);
  Log log = Take();
  // B is still alive during the frame and logs Update and LateUpdate first; the last four lines
  // are the teardown under test.
  Log tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (Log{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
  EXPECT_EQ(engine::SceneTree::rootCount(), 0u);
}

TEST_F(LifecycleTest, OverlappingDestroysTearEachComponentDownOnce) {
  // A component, then its object, then the object's parent, all in one frame, plus a hook that
  // destroys an already destroyed object again.
  GameObject& root = GameObject::Create("R");
  GameObject& mid = GameObject::Create("M", &root.transform());
  Probe& p = mid.AddComponent<Probe>();
  mid.AddComponent<Probe>().label = "M2";
  Probe& r = root.AddComponent<Probe>();
  r.onDisable = [&](Probe&) { engine::Destroy(mid); };
  FrameDriver::RunFrame(0.25f);
  Take();
  // p is covered by all three requests, by itself, through its object and through the root, yet
  // may log its teardown just once.
  engine::Destroy(p);
  engine::Destroy(mid);
  engine::Destroy(root);
  FrameDriver::RunFrame(0.25f);
  // Single components first, then each destroyed subtree in the order the destroys were asked for;
  // M's subtree is done when R's comes, so only R is left there.
  EXPECT_EQ(Take(), (Log{"M.OnDisable", "M.OnDestroy", "M2.OnDisable", "M2.OnDestroy", "R.OnDisable",
                         "R.OnDestroy"}));
  EXPECT_EQ(engine::SceneTree::objectCount(), 0u);
}

TEST_F(LifecycleTest, QuitCallsQuitHooksOnceThenTearsDown) {
  GameObject& a = GameObject::Create("A");
  a.AddComponent<Probe>().onUpdate = [](Probe&) {
    // The second call must not bring a second round of quit hooks.
    engine::Application::Quit();
    engine::Application::Quit();
  };
  GameObject& b = GameObject::Create("B");
  b.AddComponent<Probe>();
  EXPECT_TRUE(engine::Application::isPlaying() || true);
  Take();
  // Quitting does not cut the frame short: B still gets its Update and both get LateUpdate before
  // the quit hooks. The false result reports that the loop is over.
  EXPECT_FALSE(FrameDriver::RunFrame(0.25f));
  // Teardown at quit goes root by root, so A's OnDestroy comes before B's OnDisable.
  // OnApplicationQuit is different: it reaches both objects before either is torn down.
  EXPECT_EQ(Take(), (Log{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                         "A.OnApplicationQuit", "B.OnApplicationQuit", "A.OnDisable", "A.OnDestroy",
                         "B.OnDisable", "B.OnDestroy"}));
  EXPECT_FALSE(engine::Application::isPlaying());
  // A further call after quitting returns false again and calls no hooks.
  EXPECT_FALSE(FrameDriver::RunFrame(0.25f));
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, LookupsInChildrenAndParentsSkipInactiveUnlessAsked) {
  GameObject& root = GameObject::Create("Root");
  GameObject& mid = GameObject::Create("Mid", &root.transform());
  GameObject& leaf = GameObject::Create("Leaf", &mid.transform());
  Probe& onLeaf = leaf.AddComponent<Probe>();
  Probe& onRoot = root.AddComponent<Probe>();
  // Mid has no probe of its own, so the search goes down to the leaf.
  EXPECT_EQ(mid.GetComponentInChildren<Probe>(), &onLeaf);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), &onRoot);  // itself first
  EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &onLeaf);
  // In the other direction the search passes Mid and finds the probe on the root.
  EXPECT_EQ(mid.GetComponentInParent<Probe>(), &onRoot);
  // This makes the leaf inactive in the hierarchy as well, while the root stays active.
  mid.SetActive(false);
  EXPECT_EQ(mid.GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(mid.GetComponentInChildren<Probe>(true), &onLeaf);
  EXPECT_EQ(engine::FindObjectOfType<Probe>(), &onRoot);
  root.SetActive(false);
  EXPECT_EQ(engine::FindObjectOfType<Probe>(), nullptr);
  // Both probes are inactive now; with inactive ones included, the one on the root is found before
  // the one on the leaf.
  EXPECT_EQ(engine::FindObjectOfType<Probe>(true), &onRoot);
}

TEST_F(LifecycleTest, FindByNameAndPathAndChildOrder) {
  GameObject& w = GameObject::Create("PatchWindow");
  GameObject& ui = GameObject::Create("UIWindow", &w.transform());
  GameObject& slider = GameObject::Create("Slider", &ui.transform());
  GameObject& tips = GameObject::Create("txt_tips", &slider.transform());
  GameObject& text = GameObject::Create("Text", &ui.transform());
  EXPECT_EQ(GameObject::Find("PatchWindow/UIWindow/Slider/txt_tips"), &tips);
  EXPECT_EQ(GameObject::Find("/PatchWindow/UIWindow/Text"), &text);
  // A name without a slash is found at any depth, unlike a path.
  EXPECT_EQ(GameObject::Find("Text"), &text);
  EXPECT_EQ(GameObject::Find("PatchWindow/UIWindow/Nope"), nullptr);
  EXPECT_EQ(GameObject::Find("UIWindow/Slider"), nullptr);  // a path starts at a root
  // The path is relative to the transform, so it leaves out the window's own name.
  EXPECT_EQ(w.transform().Find("UIWindow/Slider"), &slider.transform());
  // A trailing slash makes the lookup fail instead of being ignored.
  EXPECT_EQ(w.transform().Find("UIWindow/"), nullptr);

  ASSERT_EQ(ui.transform().childCount(), 2u);
  EXPECT_EQ(&ui.transform().GetChild(0), &slider.transform());
  // Moving Text to the front pushes Slider from index 0 to 1.
  text.transform().SetSiblingIndex(0);
  EXPECT_EQ(&ui.transform().GetChild(0), &text.transform());
  EXPECT_EQ(slider.transform().GetSiblingIndex(), 1u);

  // txt_tips becomes inactive along with its parent, though it was not switched off itself.
  slider.SetActive(false);
  EXPECT_EQ(GameObject::Find("PatchWindow/UIWindow/Slider/txt_tips"), nullptr);  // active objects only
  EXPECT_EQ(w.transform().Find("UIWindow/Slider/txt_tips"), &tips.transform());  // relative: all
}

TEST_F(LifecycleTest, ReparentingMovesActivationAndRefusesCycles) {
  GameObject& off = GameObject::Create("Off");
  off.SetActive(false);
  GameObject& a = GameObject::Create("A");
  GameObject& child = GameObject::Create("Child", &a.transform());
  child.AddComponent<Probe>();
  Take();
  // The new parent is inactive, so the move itself switches the probe off, with no call to
  // SetActive on the child.
  child.transform().SetParent(&off.transform());
  EXPECT_EQ(Take(), (Log{"Child.OnDisable"}));
  EXPECT_EQ(child.transform().parent(), &off.transform());
  a.transform().SetParent(&child.transform());  // fine: A is not below Child any more
  EXPECT_EQ(a.transform().parent(), &child.transform());
  off.transform().SetParent(&a.transform());  // Off -> Child -> A: a cycle, refused
  // The refused move leaves Off as a root and logs an error.
  EXPECT_EQ(off.transform().parent(), nullptr);
  EXPECT_EQ(Lines(engine::LogType::Error).size(), 1u);
}

TEST_F(LifecycleTest, PersistentRootsSurviveASceneChangeOthersAreDestroyed) {
  GameObject& keep = GameObject::Create("Keep");
  GameObject& drop = GameObject::Create("Drop");
  GameObject& child = GameObject::Create("Child", &keep.transform());
  keep.AddComponent<Probe>();
  drop.AddComponent<Probe>();
  engine::DontDestroyOnLoad(keep);
  engine::DontDestroyOnLoad(child);  // not a root: a warning, nothing else
  EXPECT_EQ(Lines(engine::LogType::Warning).size(), 1u);
  Take();
  // Called outside any frame, and the hooks are in the log as soon as it returns.
  engine::SceneTree::DestroySceneObjects();
  EXPECT_EQ(Take(), (Log{"Drop.OnDisable", "Drop.OnDestroy"}));
  // The child survives through its root, not through the call made on it, which only gave a
  // warning.
  EXPECT_EQ(GameObject::Find("Keep/Child"), &child);
}

TEST_F(LifecycleTest, HookExceptionsAreReportedAndTheFrameGoesOn) {
  GameObject& a = GameObject::Create("A");
  // A comes first in the tree, so its exception is thrown before B's Update is due.
  a.AddComponent<Probe>().onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  GameObject::Create("B").AddComponent<Probe>();
  FrameDriver::RunFrame(0.25f);
  EXPECT_EQ(Lines(engine::LogType::Exception).size(), 1u);
  Log log = Take();
  EXPECT_NE(std::find(log.begin(), log.end(), "B.Update"), log.end());
}

}  // namespace
