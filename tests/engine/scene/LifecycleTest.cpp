// The lifecycle contract the game relies on: creation order, Start timing, deferred destruction,
// activation and the weak handles.
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One list shared by every Probe and the test body, so entries from different objects keep the
// order in which they ran. Being static, it outlives each test.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Records every callback with its object's name.
class Probe : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override { v.Optional("tag", tag); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // The name is read when the callback runs, so the object must still be readable during
  // OnDestroy.
  void Note(const char* what) { Log().push_back(gameObject().name() + ":" + what); }
  std::string tag;
};
WC_REGISTER_COMPONENT(Probe);

class LifecycleTest : public ::testing::Test {
 protected:
  // Drops whatever an earlier test left in the static list; otherwise it would turn up in this
  // test's first Take.
  void SetUp() override { Log().clear(); }
  wildcat::test::EngineFixture fx{wildcat::test::RealAssets(), false};
  // Must stay declared after fx: members are initialised in declaration order, and this reference
  // is bound to the engine fx owns.
  wc::Engine& e = fx.engine();
  // Returns the entries and empties the list, so each check sees only the callbacks since the one
  // before. Calling it without using the result discards setup noise.
  std::vector<std::string> Take() {
    auto l = Log();
    Log().clear();
    return l;
  }
};

TEST_F(LifecycleTest, AwakeAllThenEnableAllInHierarchyOrderStartNextFrame) {
  auto& root = e.CreateObject("root");
  root.SetActive(false);
  root.AddComponent<Probe>();
  auto& child = e.CreateObject("child", &root.transform());
  child.AddComponent<Probe>();
  EXPECT_TRUE(Take().empty()) << "nothing runs on an inactive object";

  // Activation works through the subtree in whole passes: every Awake runs before the first
  // OnEnable, so an OnEnable here can count on its relatives being awake. The frame below keeps
  // the same shape for Start, Update and LateUpdate.
  root.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"root:Awake", "child:Awake", "root:OnEnable", "child:OnEnable"}));

  fx.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"root:Start", "child:Start", "root:Update", "child:Update",
                                              "root:LateUpdate", "child:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsCreatedDuringAFrameStartInTheNext) {
  struct Spawner : wc::Component {
    void Update() override {
      // Spawns once only; without the flag the second frame would create another "late" and add
      // its Awake and OnEnable to the expected list.
      if (!spawned) {
        spawned = true;
        Engine().CreateObject("late").AddComponent<Probe>();
      }
    }
    static wc::Engine& Engine() { return wc::Engine::Get(); }
    bool spawned = false;
  };
  e.CreateObject("spawner").AddComponent<Spawner>();
  fx.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"late:Awake", "late:OnEnable"}))
      << "created and enabled at once, but not updated in the frame it was made";
  fx.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameButHandlesReadNullAtOnce) {
  auto& parent = e.CreateObject("parent");
  parent.AddComponent<Probe>();
  auto& child = e.CreateObject("child", &parent.transform());
  auto& probe = child.AddComponent<Probe>();
  wc::Ref<wc::GameObject> parentRef(parent);
  wc::Ref<Probe> probeRef(probe);
  wc::Ref<wc::Transform> transformRef(child.transform());
  fx.Frames(1);
  Take();

  // Only the parent is named, yet the handles to the child's component and transform must read
  // null as well: the whole subtree counts as gone from this call on.
  e.Destroy(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(transformRef);
  EXPECT_TRUE(Take().empty()) << "no callback until the end of the frame";

  fx.Frames(1);
  // Disabled first, then destroyed children first; no Update once destroyed.
  EXPECT_EQ(Take(), (std::vector<std::string>{"parent:OnDisable", "child:OnDisable", "child:OnDestroy",
                                              "parent:OnDestroy"}));
  EXPECT_EQ(e.FindObjectByName("parent"), nullptr);
}

// Components waiting for their Start may be torn down by an earlier one's Start: they never start,
// and the queue never reads what was freed (AddressSanitizer watches the second case).
TEST_F(LifecycleTest, AStartMayDestroyOrDisableComponentsStillWaitingForTheirs) {
  struct Wrecker : wc::Component {
    void Start() override {
      Log().push_back("wrecker:Start");
      // Runs while the victim's two probes and the sleeper are still queued for Start, since the
      // wrecker was created first. The victim is torn down inside this call, which is why its four
      // callbacks come directly after "wrecker:Start".
      wc::Engine::Get().DestroyImmediate(*victim);
      sleeper->SetEnabled(false);
    }
    wc::GameObject* victim = nullptr;
    Probe* sleeper = nullptr;
  };
  auto& wrecker = e.CreateObject("wrecker").AddComponent<Wrecker>();
  auto& victim = e.CreateObject("victim");
  victim.AddComponent<Probe>();
  victim.AddComponent<Probe>();
  auto& sleeper = e.CreateObject("sleeper").AddComponent<Probe>();
  wrecker.victim = &victim;
  wrecker.sleeper = &sleeper;
  Take();

  fx.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"wrecker:Start", "victim:OnDisable", "victim:OnDisable",
                                              "victim:OnDestroy", "victim:OnDestroy", "sleeper:OnDisable"}));
  sleeper.SetEnabled(true);
  fx.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"sleeper:OnEnable", "sleeper:Start", "sleeper:Update",
                                              "sleeper:LateUpdate"}))
      << "a component disabled before its Start gets it once enabled again";
}

// Destroy has already made the subtree read as gone; moving a part of it out would leave an object
// that is never disabled nor destroyed. The move is refused and the part goes with its parent.
TEST_F(LifecycleTest, AnObjectBeingDestroyedCannotBeMovedOutOfItsDoomedParent) {
  auto& parent = e.CreateObject("parent");
  auto& child = e.CreateObject("child", &parent.transform());
  child.AddComponent<Probe>();
  fx.Frames(1);
  Take();
  e.Destroy(parent);
  wc::ScopedReportCapture reports;
  // Asks for a move to the top level. The refusal shows in three ways: a report, an unchanged
  // parent, and the child's teardown in the next frame.
  child.transform().SetParent(nullptr);
  EXPECT_TRUE(reports.Has("scene.destroyed_object"));
  EXPECT_EQ(child.transform().parent(), &parent.transform());
  fx.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"child:OnDisable", "child:OnDestroy"}));
  // Passing true also collects inactive objects, so an empty result proves that the child was not
  // left behind in any state.
  std::vector<wc::GameObject*> all;
  e.CollectObjects(all, true);
  EXPECT_TRUE(all.empty());
}

// Objects destroyed in one frame are freed together; what is left keeps its order, and a child
// destroyed beside its own parent goes once, with the parent.
TEST_F(LifecycleTest, ManyDestroyedInOneFrameLeaveTheRestInOrder) {
  auto& parent = e.CreateObject("parent");
  std::vector<wc::GameObject*> kids;
  for (int i = 0; i < 6; ++i) kids.push_back(&e.CreateObject("k" + std::to_string(i), &parent.transform()));
  auto& doomed = e.CreateObject("doomed");
  auto& grandchild = e.CreateObject("grandchild", &doomed.transform());
  grandchild.AddComponent<Probe>();
  e.CreateObject("last");
  fx.Frames(1);
  Take();

  // Takes the first, a middle and the last of six children, so the removal is tried at both ends
  // and inside the list; k1, k2 and k4 must close up in order.
  e.Destroy(*kids[0]);
  e.Destroy(*kids[3]);
  e.Destroy(*kids[5]);
  // Destroyed by itself and then again through its parent, but its probe may log only one
  // OnDisable and one OnDestroy.
  e.Destroy(grandchild);
  e.Destroy(doomed);
  fx.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"grandchild:OnDisable", "grandchild:OnDestroy"}));
  std::vector<std::string> left;
  for (auto& c : parent.Children()) left.push_back(c->name());
  EXPECT_EQ(left, (std::vector<std::string>{"k1", "k2", "k4"}));
  std::vector<wc::GameObject*> all;
  e.CollectObjects(all, true);
  // The five are parent, its three remaining children and last.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all.back()->name(), "last");
}

TEST_F(LifecycleTest, DeactivatingDisablesAndStopsRoutinesReactivatingEnablesWithoutSecondAwake) {
  struct Ticker : wc::Component {
    // The routine is started on each enable, so one that ended with a deactivation is replaced by
    // a new one on return, while ticks carries on from its old value.
    void OnEnable() override { RunRoutine(Tick()); }
    wc::Routine Tick() {
      for (;;) {
        ++ticks;
        co_await wc::NextFrame{};
      }
    }
    int ticks = 0;
  };
  auto& g = e.CreateObject("g");
  auto& t = g.AddComponent<Ticker>();
  g.AddComponent<Probe>();
  fx.Frames(3);
  int before = t.ticks;
  g.SetActive(false);
  fx.Frames(3);
  EXPECT_EQ(t.ticks, before) << "the routine stopped with its owner";
  Take();
  g.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"g:OnEnable"}));
}

TEST_F(LifecycleTest, InterfaceHandlesFollowTheirComponent) {
  struct IThing {
    virtual ~IThing() = default;
    virtual int Value() = 0;
  };
  struct Thing : wc::Component, IThing {
    int Value() override { return 7; }
  };
  auto& g = e.CreateObject("g");
  // IThing does not derive from Component, so the handle is given only an interface pointer and
  // must still find out when the component behind it is destroyed.
  wc::Ref<IThing> ref(static_cast<IThing*>(&g.AddComponent<Thing>()));
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->Value(), 7);
  // Destroys the component but not its object. The handle reads null at once, while the lookup on
  // g is checked only after the frame that removes it.
  e.Destroy(*g.GetComponent<Thing>());
  EXPECT_FALSE(ref);
  fx.Frames(1);
  EXPECT_EQ(g.GetComponent<Thing>(), nullptr);
}

TEST_F(LifecycleTest, FindsActiveObjectsOnlyInHierarchyOrder) {
  auto& a = e.CreateObject("a");
  a.AddComponent<Probe>().tag = "a";
  auto& hidden = e.CreateObject("hidden", &a.transform());
  hidden.AddComponent<Probe>().tag = "hidden";
  hidden.SetActive(false);
  auto& b = e.CreateObject("b", &a.transform());
  b.AddComponent<Probe>().tag = "b";
  e.CreateObject("c").AddComponent<Probe>().tag = "c";
  std::vector<std::string> tags;
  for (auto* p : e.FindObjectsOfType<Probe>()) tags.push_back(p->tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(e.FindObjectOfType<Probe>()->tag, "a");
  a.GetComponent<Probe>()->SetEnabled(false);  // a disabled component on an active object still counts
  EXPECT_EQ(e.FindObjectOfType<Probe>()->tag, "a");
  a.SetActive(false);
  EXPECT_EQ(e.FindObjectOfType<Probe>()->tag, "c") << "the search skips inactive objects";
  EXPECT_EQ(e.FindObjectOfType<Probe>(true)->tag, "a");
  EXPECT_EQ(e.FindObjectByName("hidden"), nullptr);
  EXPECT_EQ(e.FindObjectByName("hidden", true), &hidden);
  a.SetActive(true);
  // Counts a, hidden and b. Without inactive objects it is two: a's own probe still counts though
  // it was disabled above, and hidden stays inactive even with its parent active again.
  EXPECT_EQ(a.GetComponentsInChildren<Probe>(true).size(), 3u);
  EXPECT_EQ(a.GetComponentsInChildren<Probe>(false).size(), 2u);
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPose) {
  auto& a = e.CreateObject("a");
  a.transform().SetPosition({10, 0, 0});
  a.transform().SetRotation(wc::Euler(0, 90, 0));
  auto& b = e.CreateObject("b");
  b.transform().SetPosition({10, 0, 5});
  b.transform().SetParent(&a.transform());
  EXPECT_NEAR(b.transform().position().z, 5, 1e-4);
  EXPECT_NEAR(b.transform().position().x, 10, 1e-4);
  // Seen from a (turned right), the point 5 ahead in world z lies to a's left.
  EXPECT_NEAR(b.transform().localPosition().x, -5, 1e-4);
  // Moving a by -10 in x must carry b along, from x 10 to 0, which shows that b really hangs on a
  // and did not just keep its old world position.
  a.transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(b.transform().position().x, 0, 1e-4);
}

}  // namespace
