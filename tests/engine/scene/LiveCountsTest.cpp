// The engine's live counts: each counter rises with what it counts and comes back to where it was
// once that is gone, however it went (destroyed at the frame's end or at once, finished, stopped,
// killed, dropped with its owner, cleared, replaced by a scene load). A counter that misses one way
// out grows for ever in a long game, which is what the soak looks for.
#include "engine/core/Event.h"
#include "engine/data/StateDump.h"
#include "engine/scene/Engine.h"
#include "engine/scene/LiveCounts.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace wc {
void PrintTo(const LiveCounts& c, std::ostream* os) { *os << LiveCountsJson(c); }
}  // namespace wc

namespace {

using wc::CountLive;
using wc::LiveCounts;

struct Counted : wc::Component {
  int tag = 0;
  void VisitFields(wc::FieldVisitor& v) override { v.Optional("tag", tag); }
};
WC_REGISTER_COMPONENT(Counted);

struct Busy : wc::Component {
  wc::Routine Forever() {
    for (;;) co_await wc::NextFrame{};
  }
  wc::Routine OneSecond() { co_await wc::WaitSeconds{1.0f}; }
  wc::Routine StartsAnother() {
    RunRoutine(OneSecond());
    co_await wc::NextFrame{};
  }
};

std::string Show(const LiveCounts& c) { return wc::LiveCountsJson(c); }

// What a piece of work left behind, in each counter.
LiveCounts Minus(const LiveCounts& a, const LiveCounts& b) {
  auto d = [](size_t x, size_t y) { return x - y; };
  return {d(a.objects, b.objects),
          d(a.components, b.components),
          d(a.routines, b.routines),
          d(a.tweens, b.tweens),
          d(a.subscriptions, b.subscriptions),
          d(a.prototypeObjects, b.prototypeObjects),
          d(a.prototypeComponents, b.prototypeComponents)};
}

class LiveCountsTest : public ::testing::Test {
 public:
  wildcat::test::TempDir assets;
  std::unique_ptr<wildcat::test::EngineFixture> fx;
  void SetUp() override {
    // A template with a child, a component on each, and a nested instance of another template.
    assets.Write("Resources/Leaf.json", R"({"name":"Leaf","components":[{"type":"Counted"}]})");
    assets.Write("Resources/Tree.json", R"({"name":"Tree","components":[{"type":"Counted"}],
      "children":[{"name":"Branch","components":[{"type":"Counted"},{"type":"Counted","tag":2}]},
                  {"template":"Leaf"}]})");
    assets.Write("Scenes/Grove.json", R"({"objects":[{"template":"Tree"},{"name":"Stone"}]})");
    fx = std::make_unique<wildcat::test::EngineFixture>(assets.Path(), false);
  }
  wc::Engine& e() { return fx->engine(); }
};

// Each case makes something, checks what it added while it lives, and lets it go; the counts must
// then be back where they were, three times over (a leak would show as a rising step).
TEST_F(LiveCountsTest, EveryCounterComesBackAfterItsThingsAreGone) {
  struct Case {
    const char* name;
    std::function<void(LiveCountsTest&, const LiveCounts& before)> cycle;
  };
  const std::vector<Case> cases = {
      {"objects and components, destroyed at the end of the frame",
       [](LiveCountsTest& t, const LiveCounts& before) {
         auto& root = t.e().CreateObject("root");
         root.AddComponent<Counted>();
         auto& child = t.e().CreateObject("child", &root.transform());
         child.AddComponent<Counted>();
         child.AddComponent<Counted>();
         LiveCounts d = Minus(CountLive(), before);
         EXPECT_EQ(d.objects, 2u);
         EXPECT_EQ(d.components, 3u);
         wc::Destroy(root);
         EXPECT_EQ(Minus(CountLive(), before).objects, 2u) << "the memory goes at the end of the frame";
         t.fx->Frames(1);
       }},
      {"a component destroyed alone, and an object destroyed at once",
       [](LiveCountsTest& t, const LiveCounts& before) {
         auto& g = t.e().CreateObject("g");
         auto& c = g.AddComponent<Counted>();
         g.AddComponent<Counted>();
         wc::Destroy(c);
         t.fx->Frames(1);
         EXPECT_EQ(Minus(CountLive(), before).components, 1u);
         t.e().DestroyImmediate(g);
       }},
      {"a template's instance (its nested template too)",
       [](LiveCountsTest& t, const LiveCounts& before) {
         wc::TemplateRef<> tree("Tree");
         ASSERT_TRUE(tree);
         LiveCounts loaded = Minus(CountLive(), before);
         EXPECT_EQ(loaded.objects, 0u) << "prototypes are not scene objects";
         EXPECT_EQ(loaded.components, 0u);
         wc::GameObject* g = tree.Instantiate();
         LiveCounts d = Minus(CountLive(), before);
         EXPECT_EQ(d.objects, 3u);
         EXPECT_EQ(d.components, 4u);
         wc::Destroy(*g);
         t.fx->Frames(1);
       }},
      {"a scene loaded over itself",
       [](LiveCountsTest& t, const LiveCounts& before) {
         ASSERT_TRUE(t.e().LoadSceneNow("Grove"));
         LiveCounts d = Minus(CountLive(), before);
         EXPECT_EQ(d.objects, 4u);
         EXPECT_EQ(d.components, 4u);
         t.e().LoadSceneAsync("Grove");
         t.fx->Frames(1);
         EXPECT_EQ(Minus(CountLive(), before).objects, 4u) << "the load replaces the scene, it does not add to it";
         t.e().LoadSceneAsync("Empty");
         t.fx->Frames(1);
       }},
      {"routines that finish, are stopped, or go with their owner",
       [](LiveCountsTest& t, const LiveCounts& before) {
         auto& g = t.e().CreateObject("busy");
         auto& b = g.AddComponent<Busy>();
         b.RunRoutine(b.OneSecond());
         auto stopped = b.RunRoutine(b.Forever());
         b.RunRoutine(b.StartsAnother());
         auto& other = t.e().CreateObject("other").AddComponent<Busy>();
         other.RunRoutine(other.Forever());
         EXPECT_EQ(Minus(CountLive(), before).routines, 5u);
         b.CancelRoutine(stopped);
         EXPECT_EQ(Minus(CountLive(), before).routines, 4u);
         t.fx->Seconds(1.1);
         EXPECT_EQ(Minus(CountLive(), before).routines, 1u) << "only the endless one of the other object runs";
         wc::Destroy(g);
         wc::Destroy(other.gameObject());
         t.fx->Frames(1);
       }},
      {"tweens that complete, are killed, lose their target, or sit in a sequence",
       [](LiveCountsTest& t, const LiveCounts& before) {
         auto& target = t.e().CreateObject("target");
         wc::Tweens::Float(0, 1, 0.2f, [](float) {});
         wc::Tweens::Float(0, 1, 5, [](float) {}).SetLoops(-1).Kill();
         wc::Tweens::Scale(target.transform(), 2.0f, 10);
         auto s = wc::Tweens::Sequence();
         s.Append(wc::Tweens::Float(0, 1, 0.1f, [](float) {}));
         s.Append(wc::Tweens::DelayedCall(0.1f, [] {}));
         EXPECT_EQ(Minus(CountLive(), before).tweens, 6u);
         t.fx->Frames(1);
         EXPECT_EQ(Minus(CountLive(), before).tweens, 5u) << "the killed one is let go after its frame";
         wc::Destroy(target);
         t.fx->Seconds(0.5);
       }},
      {"subscriptions dropped by their token, with their event, or cleared",
       [](LiveCountsTest&, const LiveCounts& before) {
         auto kept = std::make_unique<wc::Event<int>>();
         wc::Subscription a = kept->Subscribe([](int) {});
         wc::Subscription b = kept->Subscribe([](int) {});
         wc::SubscriptionSet set;
         {
           wc::Event<> dies;
           set += dies.Subscribe([] {});
           set += kept->Subscribe([](int) {});
           EXPECT_EQ(Minus(CountLive(), before).subscriptions, 4u);
         }
         EXPECT_EQ(Minus(CountLive(), before).subscriptions, 3u) << "an event takes its handlers with it";
         // Dropped during a raise: the raise holds the old list, the count goes at once.
         wc::Subscription inner;
         inner = kept->Subscribe([&](int) { inner.Reset(); });
         kept->Invoke(1);
         EXPECT_EQ(Minus(CountLive(), before).subscriptions, 3u);
         a.Reset();
         EXPECT_EQ(Minus(CountLive(), before).subscriptions, 2u);
         wc::Event<int> other;
         wc::Subscription c = other.Subscribe([](int) {});
         *kept = std::move(other);  // the old event's handlers go with it, the moved one's stay
         EXPECT_EQ(Minus(CountLive(), before).subscriptions, 1u);
         kept->Clear();
         EXPECT_EQ(Minus(CountLive(), before).subscriptions, 0u);
         set.Clear();
         b.Reset();
         c.Reset();
         kept.reset();
       }},
  };
  assets.Write("Scenes/Empty.json", R"({"objects":[]})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.cycle(*this, CountLive());  // the first time may load templates for the run
    fx->Frames(1);
    LiveCounts baseline = CountLive();
    for (int i = 0; i < 3; ++i) {
      c.cycle(*this, CountLive());
      fx->Frames(1);
      EXPECT_EQ(CountLive(), baseline) << "cycle " << i << ": " << Show(CountLive()) << " against " << Show(baseline);
    }
  }
}

TEST_F(LiveCountsTest, TemplatesAreCountedApartOnceAndStayForTheRun) {
  LiveCounts before = CountLive();
  wc::TemplateRef<> tree("Tree");
  LiveCounts d = Minus(CountLive(), before);
  EXPECT_EQ(d.prototypeObjects, 4u) << "Tree, Branch and Leaf, and Leaf's own template";
  EXPECT_EQ(d.prototypeComponents, 5u);
  wc::TemplateRef<> again("Tree");
  EXPECT_EQ(Minus(CountLive(), before), d) << "a cached template is not counted twice";
  // Clearing the cache frees the prototypes once nothing refers to them.
  tree = {};
  again = {};
  e().resources().ClearCache();
  EXPECT_EQ(CountLive(), before);
}

TEST_F(LiveCountsTest, TheStateDumpShowsTheCountsAsTheEngineFact) {
  e().CreateObject("one").AddComponent<Counted>();
  std::string fact;
  for (auto& [key, value] : wc::StateDump::Collect())
    if (key == "engine") fact = value;
  EXPECT_EQ(fact, wc::LiveCountsJson(CountLive()));
  EXPECT_NE(fact.find("\"objects\":" + std::to_string(CountLive().objects) + ","), std::string::npos) << fact;
  EXPECT_EQ(fact.rfind("{\"objects\":", 0), 0u) << fact;
}

}  // namespace
