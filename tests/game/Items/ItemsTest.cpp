// Goods in the world: the flight curve's maths, the cash display texts, and the three goods on
// their real templates (their records, their landing, their suck).
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/Extensions/CalculatingExtensions.h"
#include "game/Extensions/ViewExtensions.h"
#include "game/ItemsLogic/Drop.h"
#include "game/ItemsLogic/DropsOld/DropsOld.h"
#include "game/ItemsLogic/Gold.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wildcat {
namespace {

using CalculatingExtensions::CalculatePath;

// Compares each axis by itself, so a failure shows which coordinate is off; the tolerance absorbs
// float rounding.
void ExpectNear(wc::Vec3 a, wc::Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(FlightPath, EndsAtTheTwoPointsAndHasOnlyAsManyPointsAsAsked) {
  wc::Vec3 s{1, 0, 2}, t{5, 0, -2};
  // Zero and negative counts both give an empty path, so callers need no check of their own before
  // asking.
  EXPECT_TRUE(CalculatePath(s, t, 2, 0).empty());
  EXPECT_TRUE(CalculatePath(s, t, 2, -3).empty());
  auto one = CalculatePath(s, t, 2, 1);
  ASSERT_EQ(one.size(), 1u);
  ExpectNear(one[0], s, "a single point is the start");
  auto two = CalculatePath(s, t, 2, 2);
  ASSERT_EQ(two.size(), 2u);
  ExpectNear(two[0], s, "first");
  ExpectNear(two[1], t, "last");
  auto many = CalculatePath(s, t, 2, 9);
  ASSERT_EQ(many.size(), 9u);
  ExpectNear(many.front(), s, "first of nine");
  ExpectNear(many.back(), t, "last of nine");
}

TEST(FlightPath, TheMiddleControlPointCountsTheEndsAverageHeightTwice) {
  // Ends at height 1, fly height 2: the middle control point is at 1 + 1 + 2 = 4, and the curve's
  // top (t = 0.5) at 1 + 0.75 * (4 - 1) = 3.25.
  wc::Vec3 s{0, 1, 0}, t{4, 1, 0};
  // Three points fall at t = 0, 0.5 and 1, which makes path[1] the top of the arc.
  auto path = CalculatePath(s, t, 2, 3);
  ASSERT_EQ(path.size(), 3u);
  ExpectNear(path[1], {2, 3.25f, 0}, "the top of the arc");
  float highest = 0;
  // An odd count puts a sample exactly on t = 0.5, so the highest sample is the true top and not a
  // point beside it.
  for (auto p : CalculatePath(s, t, 2, 101)) highest = std::max(highest, p.y);
  EXPECT_NEAR(highest, 3.25f, 1e-4f);
  ExpectNear(CalculatingExtensions::CalculateBezierPoint(s, {2, 4, 0}, t, 0.5f), {2, 3.25f, 0}, "the curve itself");
  // Uneven ends: the middle point's height is S.y + T.y + h.
  auto uneven = CalculatePath({0, 0, 0}, {0, 2, 0}, 1, 3);
  // At t = 0.5 the ends weigh 0.125 each and the middle 0.75. The middle height is 0 + 2 + 1 = 3,
  // so the expected value is 2.25 + 0.25 = 2.5.
  EXPECT_NEAR(uneven[1].y, 0.125f * 0 + 0.75f * 3 + 0.125f * 2, 1e-4f);
}

TEST(CashText, ShortensFromAThousandOnAndCutsTheDigit) {
  struct Case {
    double value;
    const char* text;
  };
  // Each further factor of a thousand adds a "k". The decimal is cut, not rounded: 1999 gives 1.9
  // and 999999 gives 999.9. Below a thousand the value is rounded to a whole number without a
  // suffix, so 999.5 reads "1000".
  const std::vector<Case> cases = {
      {0, "0"},           {999, "999"},           {999.5, "1000"},       {1000, "1.0 k"},
      {1234, "1.2 k"},    {1999, "1.9 k"},        {1999.6, "1.0 k"},     {15600, "15.6 k"},
      {999999, "999.9 k"}, {2500000, "2.5 kk"},    {1000000000, "1.0 kkk"}, {12345678901.0, "12.3 kkk"},
  };
  for (auto& c : cases) EXPECT_EQ(ViewExtensions::GetCashValueView(c.value), c.text) << c.value;
}

class ItemsTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;

  // Creates a good from its real template. The item's script has to be the first component on the
  // template's root, because that is the one cast to the interface; another component in front
  // would make the cast yield null. The returned reference is valid until the item is destroyed.
  static ICollectableItem& Make(const char* path, wc::Vec3 at = {0, 0, 0}) {
    wc::GameObject* g = wc::TemplateRef<>(path).Instantiate(at);
    EXPECT_NE(g, nullptr) << path;
    auto* item = dynamic_cast<ICollectableItem*>(g->Components().front().get());
    EXPECT_NE(item, nullptr) << path;
    return *item;
  }
  static wc::Collider* ColliderOf(ICollectableItem& item) { return item.transform().gameObject().GetComponent<wc::Collider>(); }
};

TEST_F(ItemsTest, SetWeightMakesTheRecordAndOnlyProcessedGoldIsWeightless) {
  struct Case {
    const char* path;
    ItemType type;
    bool hasWeight;
  };
  for (auto c : {Case{"Items/Drop", ItemType::Oil, true}, Case{"Items/Gold", ItemType::RawGold, true},
                 Case{"Items/ProcessedGold", ItemType::ProcessedGold, false}}) {
    auto& item = Make(c.path);
    // The record is created by SetWeight, so code that reads Item() on a fresh good has to expect
    // null.
    EXPECT_EQ(item.Item(), nullptr) << c.path << ": no record before SetWeight";
    item.SetWeight(7);
    ASSERT_NE(item.Item(), nullptr) << c.path;
    EXPECT_EQ(item.Item()->ItemType, c.type) << c.path;
    EXPECT_EQ(item.Item()->Weight, 7) << c.path;
    EXPECT_EQ(item.Item()->IsThereWeight, c.hasWeight) << c.path;
  }
}

TEST_F(ItemsTest, ADropFliesWithItsColliderOffAndLandsAsAPool) {
  auto& drop = Make("Items/Drop", {0, 1, 0});
  auto* renderer = drop.transform().gameObject().GetComponentInChildren<wc::MeshRenderer>();
  // Taken before the flight, because the drop turns while it flies and must come back to this
  // rotation on landing.
  wc::Quat startRotation = drop.transform().rotation();
  drop.SetWeight(5);
  drop.Move({3, 0, 4});
  fx.Frames(1);
  EXPECT_FALSE(ColliderOf(drop)->enabled()) << "a new item cannot be touched in flight";
  EXPECT_EQ(renderer->GetBlendShapeWeight(0), 100) << "the round drop while it flies";
  fx.Seconds(0.3);
  // The drop starts at height 1 and its target lies at 0, so a height above 1 can come from the
  // arc alone, not from a straight line between the two.
  EXPECT_GT(drop.transform().position().y, 1.0f) << "the flight arcs upwards";
  fx.Seconds(0.35);
  ExpectNear(drop.transform().position(), {3, 0, 4}, "landed on the target");
  EXPECT_TRUE(ColliderOf(drop)->enabled()) << "on landing the collider goes on";
  EXPECT_FALSE(drop.transform().Find("Trail")->gameObject().activeSelf()) << "the trail goes out";
  auto r = drop.transform().rotation();
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(r, startRotation)), 1.0f, 1e-5f) << "the start rotation comes back";
  // The pool animation runs on unscaled time: a paused game still sees the drop flatten.
  wc::Time::SetTimeScale(0);
  fx.Frames(9);  // 0.3 s of real time; game time stands still
  // The time scale is set through a static call and not through the fixture, so the test puts it
  // back itself.
  wc::Time::SetTimeScale(1);
  EXPECT_EQ(renderer->GetBlendShapeWeight(0), 0) << "flattened into a pool";
}

TEST_F(ItemsTest, GoldSwitchesItsColliderOnWhenItLandsAndProcessedGoldKeepsItsOwn) {
  auto& gold = Make("Items/Gold");
  auto& bar = Make("Items/ProcessedGold");
  gold.SetWeight(5);
  bar.SetWeight(1);
  gold.Move({2, 0, 0});
  bar.Move({-2, 0, 0});
  // Both goods are in the air at once, so the same frame shows the difference: raw gold has its
  // collider off, the processed bar has not.
  fx.Frames(1);
  EXPECT_FALSE(ColliderOf(gold)->enabled());
  EXPECT_TRUE(ColliderOf(bar)->enabled()) << "processed gold keeps its template's collider state";
  fx.Seconds(1);
  EXPECT_TRUE(ColliderOf(gold)->enabled());
  ExpectNear(bar.transform().position(), {-2, 0, 0}, "the bar landed too");
}

TEST_F(ItemsTest, ASuckEndsWithTheCallbackThenCollectedThenTheDestruction) {
  for (const char* path : {"Items/Drop", "Items/Gold", "Items/ProcessedGold"}) {
    auto& item = Make(path, {0, 0, 0});
    item.SetWeight(5);
    fx.Frames(1);
    // Tracks the object's lifetime. The handlers use it to prove the item still exists when they
    // run, and the last check to prove it is gone.
    wc::Ref<wc::GameObject> object(&item.transform().gameObject());
    // Declared inside the loop, so each good starts with an empty list and cannot pass on the
    // entries of the one before it.
    std::vector<std::string> order;
    wc::Subscription s = item.Collected.Subscribe([&](ICollectableItem* who) {
      EXPECT_EQ(who, &item);
      EXPECT_TRUE(object) << path << ": Collected comes while the item still exists";
      order.push_back("collected");
    });
    item.Suck({0, 2, 3}, [&] {
      EXPECT_TRUE(object);
      order.push_back("callback");
    });
    // No frame has run since Suck, so the collider must go off within the call itself and not at
    // the first step of the flight.
    EXPECT_FALSE(ColliderOf(item)->enabled()) << path << ": it cannot be caught twice";
    fx.Seconds(0.25);
    EXPECT_TRUE(order.empty()) << path << ": still flying in";
    // This check at 0.25 s and the next at about 0.45 s bracket the end of the flight. From here
    // on `item` may already be destroyed, so only `order` and `object` are read.
    fx.Seconds(0.2);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "collected"})) << path;
    EXPECT_FALSE(object) << path << ": destroyed once collected";
  }
}

TEST_F(ItemsTest, ASuckWithoutACallbackOrListenersStillDestroysTheItem) {
  auto& drop = Make("Items/Drop");
  fx.Frames(1);
  wc::Ref<wc::GameObject> object(&drop.transform().gameObject());
  // The target is the drop's own position, so the flight has no direction to turn towards, and
  // with no callback given the destruction must not depend on one.
  drop.Suck(drop.transform().position(), nullptr);  // the view faces nowhere in particular
  fx.Seconds(0.5);
  EXPECT_FALSE(object);
}

TEST_F(ItemsTest, TheOldDropMaterialOffsetFollowsTheCameraOverTwiceItsViewSize) {
  auto& engine = wc::Engine::Get();
  wc::GameObject& camera = engine.CreateObject("camera");
  camera.transform().SetPosition({3, 20, -4});
  wc::GameObject& drops = engine.CreateObject("drops");
  auto& renderer = drops.AddComponent<wc::MeshRenderer>();
  // Fields as a data file would set them.
  auto& controller = drops.AddComponent<DropsOffsetController>();
  // The visitor receives each field by name with an untyped pointer. Object references are set
  // through the operations that come with the field, while the float is written directly, so each
  // name here must match a field of exactly that type.
  wc::LambdaFieldVisitor setter([&](std::string_view name, wc::FieldRef ref, bool) {
    if (name == "_camera") static_cast<const wc::ObjectRefOps*>(ref.ops)->set(ref.ptr, &camera);
    if (name == "_dropMaterial") static_cast<const wc::ObjectRefOps*>(ref.ops)->set(ref.ptr, &renderer);
    if (name == "_orthographicSize") *static_cast<float*>(ref.ptr) = 5;
  });
  controller.VisitFields(setter);
  fx.Frames(2);
  wc::Vec4 offset = renderer.material().GetVector("_Offset");
  // Twice the view size of 5 is 10. The camera's x of 3 gives 0.5 - 0.3 = 0.2, and its z of -4
  // gives 0.5 + 0.4 = 0.9 in the offset's y. The camera's height of 20 plays no part.
  EXPECT_NEAR(offset.x, 0.5f - 3.0f / 10, 1e-5f);
  EXPECT_NEAR(offset.y, 0.5f + 4.0f / 10, 1e-5f);
  EXPECT_EQ(offset.z, 0);
}

}  // namespace
}  // namespace wildcat
