// Upgrade points on their real template and the level-wide observer that forwards them: what a
// visit of the car raises, per category, and what a point that is switched off or was off at
// load does.
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "game/Player/Hero.h"
#include "game/UpgradeLogic/UpgradePoint.h"
#include "game/UpgradeLogic/UpgradesPointsEntersObserver.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace wildcat {
namespace {

// The order of the members matters: the car and the observer are created in the engine that fx
// sets up, and both callbacks write to events. Destruction runs the other way round, so the
// subscriptions go before the list they fill.
class UpgradePointsTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  wc::GameObject& car = MakeCar();
  UpgradesPointsEntersObserver& observer =
      *wc::TemplateRef<UpgradesPointsEntersObserver>("UpgradesPointsEntersObserver/UpgradesPointsEntersObserver").Instantiate();
  std::vector<std::string> events;  // "in Hero", "out Drill", ...
  wc::Subscription in = observer.HeroEnteredToUpgradePoint.Subscribe(
      [this](UpgradeType t) { events.push_back("in " + wc::EnumName(t)); });
  wc::Subscription out = observer.HeroExitedToUpgradePoint.Subscribe(
      [this](UpgradeType t) { events.push_back("out " + wc::EnumName(t)); });

  static wc::GameObject& MakeCar() {
    auto& g = wc::Engine::Get().CreateObject("car");
    g.AddComponent<Hero>();
    g.AddComponent<wc::BoxCollider>();
    return g;
  }
  // The type is set before Construct and before the first frame, so the observer meets a point
  // that already has its category.
  UpgradePoint& MakePoint(UpgradeType type) {
    auto* p = wc::TemplateRef<UpgradePoint>("UpgradePoints/UpgradePoint").Instantiate();
    p->SetUpgradeType(type);  // a scene sets it per point
    return *p;
  }
  TriggerObserver& Trigger(UpgradePoint& p) { return *p.GetEnterObserver()->GetComponentInChildren<TriggerObserver>(); }
  // Calls the trigger's handler directly, so the car needs no physics and no position. No exit is
  // sent: the car counts as inside until Leave is called.
  void Stay(UpgradePoint& p, double seconds) {
    Trigger(p).OnTriggerEnter(*car.GetComponent<wc::Collider>());
    fx.Seconds(seconds);
  }
  void Leave(UpgradePoint& p) { Trigger(p).OnTriggerExit(*car.GetComponent<wc::Collider>()); }
};

TEST_F(UpgradePointsTest, AVisitLongEnoughRaisesOneEntryAndOneExitWithThePointsCategory) {
  UpgradePoint& hero = MakePoint(UpgradeType::Hero);
  observer.Construct({&hero});
  fx.Frames(1);
  Stay(hero, 3);
  EXPECT_EQ(events, std::vector<std::string>{"in Hero"}) << "staying longer raises nothing more";
  Leave(hero);
  EXPECT_EQ(events, (std::vector<std::string>{"in Hero", "out Hero"}));
}

TEST_F(UpgradePointsTest, DrivingThroughWithoutWaitingRaisesNothing) {
  UpgradePoint& drill = MakePoint(UpgradeType::Drill);
  observer.Construct({&drill});
  fx.Frames(1);
  Stay(drill, 0.5);
  Leave(drill);
  // The wait after leaving would bring out a countdown that went on running without the car.
  fx.Seconds(2);
  EXPECT_TRUE(events.empty());
}

TEST_F(UpgradePointsTest, TwoPointsOfOneCategoryAreForwardedAlike) {
  UpgradePoint& a = MakePoint(UpgradeType::FuelStation);
  UpgradePoint& b = MakePoint(UpgradeType::FuelStation);
  observer.Construct({&a, &b});
  fx.Frames(1);
  // Two seconds are enough for an entry, while the half second of the test above is not.
  Stay(a, 2);
  Leave(a);
  Stay(b, 2);
  Leave(b);
  // An event carries the category alone, so the two visits can be told apart only by their order.
  EXPECT_EQ(events, (std::vector<std::string>{"in FuelStation", "out FuelStation", "in FuelStation", "out FuelStation"}));
}

TEST_F(UpgradePointsTest, APointSwitchedOffReportsNothingAndOneOffAtLoadIsNeverObserved) {
  UpgradePoint& on = MakePoint(UpgradeType::Hero);
  UpgradePoint& offAtLoad = MakePoint(UpgradeType::Drill);
  offAtLoad.gameObject().SetActive(false);
  // The level hands the observer the points its scene search finds: the active ones.
  observer.Construct(wc::FindObjectsOfType<UpgradePoint>());
  EXPECT_EQ(observer.PointCount(), 1u);
  offAtLoad.gameObject().SetActive(true);
  fx.Frames(1);
  // The visit is a full one, with its exit, so the empty list can't be put down to a stay that was
  // too short.
  Stay(offAtLoad, 2);
  Leave(offAtLoad);
  EXPECT_TRUE(events.empty()) << "switched on later, it is still not observed";

  on.SetEnabled(false);
  Stay(on, 2);
  // Ending this visit first makes the next Stay a fresh entry, which the enabled point has to time
  // from its start.
  Leave(on);
  EXPECT_TRUE(events.empty()) << "a disabled point relays nothing";
  on.SetEnabled(true);
  Stay(on, 2);
  EXPECT_EQ(events, std::vector<std::string>{"in Hero"});
}

TEST_F(UpgradePointsTest, AnObserverGoneStopsForwarding) {
  UpgradePoint& hero = MakePoint(UpgradeType::Hero);
  observer.Construct({&hero});
  fx.Frames(1);
  // The point outlives the observer and still gets its visit. From here on the observer reference
  // must not be used, so the checks read only the list.
  wc::Destroy(observer.gameObject());
  fx.Frames(1);
  Stay(hero, 2);
  Leave(hero);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace wildcat
