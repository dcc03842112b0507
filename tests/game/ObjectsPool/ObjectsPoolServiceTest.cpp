// The object pool and the floating damage number it hands out.
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/AssetManagement/Configs.h"
#include "game/ObjectsPool/DamagingText.h"
#include "game/ObjectsPool/ObjectsPoolService.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <set>

namespace wildcat {
namespace {

// A damage number that pops over 0.2 s, drifts through two points over 0.5 s and shrinks over
// 0.2 s; the path's points look right (+x) unless turned.
constexpr const char* kDamageText = R"({"name":"DamageText","components":[
  {"type":"DamagingText","_textHolder":"#holder","_damagingText":"#text","_movementPath":["#p1","#p2"],
   "_changeScaleTime":0.2,"_movementTime":0.5,"_xDelta":XDELTA}],
  "children":[
   {"name":"Holder","id":"holder","children":[{"name":"Label","components":[{"type":"Canvas","renderMode":"world"},
      {"type":"Text"}],"id":"text"}]},
   {"name":"P1","id":"p1","position":[0,1,0]},
   {"name":"P2","id":"p2","position":[0,2.5,0]}]})";

// Puts the number in place of the six-letter marker. The search is case-sensitive, so it passes
// over the _xDelta key just before it. std::to_string writes 0.5 as 0.500000, which JSON accepts.
std::string DamageTextTemplate(float xDelta) {
  std::string s = kDamageText;
  s.replace(s.find("XDELTA"), 6, std::to_string(xDelta));
  return s;
}

// Runs the pool on a template written for the test. A test calls Make first, since fx and config
// are empty until then. On the way out the config goes first, then the engine, and the folder it
// reads from last.
class PoolTest : public ::testing::Test {
 protected:
  test::TempDir assets;
  std::unique_ptr<test::EngineFixture> fx;
  std::shared_ptr<PoolConfig> config;

  void Make(float xDelta = 0) {
    assets.Write("Resources/Pool/DamageText.json", DamageTextTemplate(xDelta));
    assets.Write("Resources/Configs/PoolConfig.json", R"({"type":"PoolConfig","PoolableObjects":["Pool/DamageText"]})");
    // Created only after both files are written, because the engine is opened on that folder.
    fx = std::make_unique<test::EngineFixture>(assets.Path());
    config = fx->engine().resources().Load<PoolConfig>("Configs/PoolConfig");
    ASSERT_TRUE(config);
  }
};

// An instance counts as in use from Activate to Deactivate; being handed out does not reserve it.
// The pool looks for the first free one in its list and adds to the list only when there is none.
TEST_F(PoolTest, HandsOutFreeInstancesInOrderAndMakesASixthWhenAllFiveAreInUse) {
  Make();
  ObjectsPoolService pool(config);
  pool.Initialize();
  EXPECT_EQ(fx->engine().FindObjectsOfType<DamagingText>(true).size(), 5u) << "five made up front";
  std::vector<IPoolable*> taken;
  for (int i = 0; i < 5; ++i) {
    IPoolable* p = pool.GetFreeElement("DamageText");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Activated()) << "handed out inactive; the caller activates it";
    // Without this the next call would hand out the same instance again.
    p->Activate();
    taken.push_back(p);
  }
  // A set drops repeats, so a size of 5 means that five different instances were given out.
  EXPECT_EQ(std::set<IPoolable*>(taken.begin(), taken.end()).size(), 5u);
  IPoolable* sixth = pool.GetFreeElement("DamageText");
  ASSERT_NE(sixth, nullptr);
  EXPECT_EQ(std::count(taken.begin(), taken.end(), sixth), 0);
  EXPECT_EQ(fx->engine().FindObjectsOfType<DamagingText>(true).size(), 6u);
  // The pool keeps the sixth: once the others are busy again it is the one handed out.
  sixth->Activate();
  // With the first five still busy, this leaves the sixth as the only free one in the list.
  sixth->Deactivate();
  EXPECT_EQ(pool.GetFreeElement("DamageText"), sixth);
  // The first free one in list order.
  taken[3]->Deactivate();
  // Three are free now: index 1, index 3 and the sixth. Index 1 wins by its place in the list,
  // although index 3 was freed before it.
  taken[1]->Deactivate();
  EXPECT_EQ(pool.GetFreeElement("DamageText"), taken[1]);

  EXPECT_EQ(pool.GetFreeElement("NoSuchThing"), nullptr) << "a name without a template makes nothing";
  EXPECT_EQ(fx->engine().FindObjectsOfType<DamagingText>(true).size(), 6u);
}

TEST(DamagingText, ShowsTheTruncatedNumberAfterAnEnDashInAColourThatReddensWithTheHit) {
  struct Case {
    float damage;
    const char* text;
    // Used for green and blue alike, while red stays at 1. The cases sit on both sides of the
    // steps at 25, 45 and 70: 24.9 is still white, 25 drops to 0.7, 45 to 0.4 and 70 to 0.
    float g;
  } cases[] = {{24.9f, "\u201324", 1},   {0, "\u20130", 1},      {25, "\u201325", 0.7f}, {44.99f, "\u201344", 0.7f},
               {45, "\u201345", 0.4f},   {69.9f, "\u201369", 0.4f}, {70, "\u201370", 0},   {1000, "\u20131000", 0}};
  for (auto& c : cases) {
    EXPECT_EQ(DamagingText::TextFor(c.damage), c.text) << c.damage;
    EXPECT_EQ(DamagingText::ColorFor(c.damage), wc::Color(1, c.g, c.g, 1)) << c.damage;
  }
}

// The pop and the drift start together. The pop ends at 0.2 s, the drift at 0.5 s, and the
// shrinking then takes until 0.7 s. The checks fall at 0.2, 0.51 and 0.76 s.
TEST_F(PoolTest, ADamageNumberPopsUpDriftsAlongItsPathShrinksAndFreesItself) {
  Make(0.5f);
  ObjectsPoolService pool(config);
  pool.Initialize();
  auto* text = dynamic_cast<DamagingText*>(pool.GetFreeElement("DamageText"));
  ASSERT_NE(text, nullptr);
  wc::Transform& holder = *text->transform().Find("Holder");
  EXPECT_FALSE(holder.gameObject().activeSelf()) << "hidden while free";

  // The third argument is a point to look at, not a direction. From (4, 0, 2) to (4, 5, 7) is (0,
  // 5, 5), and with the height dropped it becomes (0, 0, 1).
  text->Initialize(52.7f, {4, 0, 2}, {4, 5, 7});
  EXPECT_EQ(text->transform().position(), wc::Vec3(4, 0, 2));
  EXPECT_NEAR(text->transform().forward().z, 1, 1e-5) << "looks along the flattened direction";
  auto* label = holder.Find("Label")->gameObject().GetComponent<wc::Text>();
  EXPECT_EQ(label->text(), "\u201352");
  EXPECT_EQ(label->color(), wc::Color(1, 0.4f, 0.4f, 1));

  // Fixes the random sideways shift so that a run can be repeated. The check below still accepts
  // any shift up to 0.5.
  wc::Random::InitState(7);
  text->Activate();
  EXPECT_TRUE(text->Activated());
  EXPECT_TRUE(holder.gameObject().activeSelf());
  // The holder starts from scale 0, so the number grows in from nothing rather than flashing at
  // full size.
  EXPECT_EQ(holder.localScale(), wc::Vec3(0));
  fx->Seconds(0.2);
  EXPECT_NEAR(holder.localScale().x, 1, 1e-4);
  fx->Seconds(0.31);  // the drift has ended: the holder is at the last point, shifted sideways
  // The last path point is 2.5 above the root, which stands at (4, 0, 2). Height and depth are
  // therefore fixed, and only x carries the shift.
  wc::Vec3 end = holder.position();
  EXPECT_NEAR(end.y, 2.5f, 1e-3);
  EXPECT_NEAR(end.z, 2, 1e-3);
  EXPECT_LE(std::abs(end.x - 4), 0.5f + 1e-4) << "at most _xDelta to the side";
  EXPECT_TRUE(text->Activated());
  fx->Seconds(0.25);
  EXPECT_FALSE(text->Activated()) << "shrunk away and free again";
  EXPECT_FALSE(holder.gameObject().activeSelf());
  // The drift moved the holder away from the root. Putting it back lets the next use start from
  // the place it is given.
  EXPECT_EQ(holder.localPosition(), wc::Vec3(0));
  // Nobody told the pool: the number's own return to inactive is what makes it free again.
  EXPECT_EQ(pool.GetFreeElement("DamageText"), text);
}

}  // namespace
}  // namespace wildcat

namespace wildcat {
namespace {

// Checks the configuration and template that ship with the game, where the tests above use a
// template of their own.
TEST(ShippedPool, HoldsTheDamageNumber) {
  test::EngineFixture fx;
  auto config = fx.engine().resources().Load<PoolConfig>("Configs/PoolConfig");
  ASSERT_TRUE(config);
  ObjectsPoolService pool(config);
  pool.Initialize();
  // The pool deals in IPoolable, so the cast also proves that the shipped template of this name
  // really is a damage number.
  auto* text = dynamic_cast<DamagingText*>(pool.GetFreeElement("DamageText"));
  ASSERT_NE(text, nullptr);
  text->Initialize(30, {0, 0, 0}, {0, 0, 1});
  text->Activate();
  fx.Seconds(1);
  EXPECT_FALSE(text->Activated()) << "gone within a second, so a drill's steady hits never pile up";
}

}  // namespace
}  // namespace wildcat
