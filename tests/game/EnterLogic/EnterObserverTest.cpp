// The hold-to-enter zone on its real template: what the hero's arrival, stay and departure do,
// locked or not, and that nothing else counts.
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Player/Hero.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace wildcat {
namespace {

// The members are set up in the order they are declared, and that order matters: the engine first,
// then the zone and the car made in it, then the counters, and last the subscriptions that write
// to them. Destruction runs the other way round, so the subscriptions end while the zone still
// exists.
class EnterObserverTest : public ::testing::Test {
 public:
  test::EngineFixture fx;
  // This and the lookups below are dereferenced unchecked, so the template must have an
  // EnterObserver on its root, a TriggerObserver and a child named Marker.
  wc::GameObject& zoneObject = *wc::TemplateRef<>("Zones/EnterZone").Instantiate();
  EnterObserver& zone = *zoneObject.GetComponent<EnterObserver>();
  TriggerObserver& trigger = *zoneObject.GetComponentInChildren<TriggerObserver>();
  wc::Transform& marker = *zoneObject.transform().Find("Marker");
  wc::GameObject& car = MakeCar();
  wc::Collider& carCollider = *car.GetComponent<wc::Collider>();
  int entered = 0, exited = 0;
  wc::Subscription a = zone.Entered.Subscribe([this] { ++entered; });
  wc::Subscription b = zone.Exited.Subscribe([this] { ++exited; });

  // Static because it runs while the fixture's members are still being set up; it needs only the
  // running engine. The Hero component is what makes the zone take notice of this collider.
  static wc::GameObject& MakeCar() {
    auto& g = wc::Engine::Get().CreateObject("car");
    g.AddComponent<Hero>();
    g.AddComponent<wc::BoxCollider>();
    return g;
  }
  EnterProcessUI& Process() { return *zoneObject.GetComponentInChildren<EnterProcessUI>(true); }
  float Fill() { return Process().FillAmount(); }
};

TEST_F(EnterObserverTest, TheHeroWhoStaysUntilTheFillIsFullIsEnteredOnce) {
  fx.Frames(1);
  // The tests call the trigger's callbacks directly, so arrival and departure happen at an exact
  // moment and do not depend on physics moving a car.
  trigger.OnTriggerEnter(carCollider);
  EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Filling);
  // The 0.2 s pop-up is over and the fill has run for 0.4 s of its 1 s: clearly begun, but far
  // from full.
  fx.Seconds(0.6);
  EXPECT_GT(Fill(), 0.2f);
  EXPECT_EQ(entered, 0);
  // 1.3 s in total, just past the 1.2 s that pop-up and fill take together.
  fx.Seconds(0.7);
  EXPECT_EQ(entered, 1) << "after the 0.2 s pop-up and the 1 s fill";
  EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Entered);
  EXPECT_EQ(Fill(), 0) << "the indicator resets once the entry completed";
  // The entry is confirmed: the marker pops past its size inside, the done sign shows a moment.
  EXPECT_TRUE(Process().IsShowingDone());
  float peak = 0;
  // Samples the scale before each frame, beginning at the current one, to catch a peak that lasts
  // only a few frames. The marker has to pass 1.2 and be back at its inside size of 1.1 when the
  // loop ends.
  for (int frame = 0; frame < 9; ++frame, fx.Frames(1)) peak = std::max(peak, marker.localScale().x);
  EXPECT_GT(peak, 1.2f);
  EXPECT_NEAR(marker.localScale().x, 1.1f, 1e-4f);
  fx.Seconds(0.5);
  EXPECT_FALSE(Process().IsShowingDone());
  fx.Seconds(3);
  EXPECT_EQ(entered, 1) << "staying longer raises nothing more";
  trigger.OnTriggerExit(carCollider);
  EXPECT_EQ(exited, 1);
  fx.Seconds(0.3);
  EXPECT_NEAR(marker.localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Outside);
}

TEST_F(EnterObserverTest, LeavingBeforeTheFillNeverEntersAndComingBackStartsFromEmpty) {
  fx.Frames(1);
  trigger.OnTriggerEnter(carCollider);
  // About 0.6 s into the fill, so leaving now throws away real progress.
  fx.Seconds(0.8);
  trigger.OnTriggerExit(carCollider);
  EXPECT_EQ(Fill(), 0);
  // Far longer than the fill had left, so one still running unseen would complete here and be
  // counted.
  fx.Seconds(2);
  EXPECT_EQ(entered, 0);
  EXPECT_EQ(exited, 0) << "Exited only follows a completed entry";
  trigger.OnTriggerEnter(carCollider);
  // 0.2 s after the pop-up. A fill that went on from the last visit would already be well above
  // 0.25.
  fx.Seconds(0.4);
  EXPECT_LT(Fill(), 0.25f) << "a new visit fills from empty";
  fx.Seconds(1.0);
  EXPECT_EQ(entered, 1);
}

TEST_F(EnterObserverTest, ALockedZoneGrowsItsMarkerButStartsNoProgress) {
  zone.Lock();
  fx.Frames(1);
  trigger.OnTriggerEnter(carCollider);
  fx.Seconds(0.3);
  EXPECT_NEAR(marker.localScale().x, 1.1f, 1e-4f);
  EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Locked);
  // More than twice the time an entry takes, so a progress started in spite of the lock would show
  // up.
  fx.Seconds(3);
  EXPECT_EQ(entered, 0);
  // The hero is still in the zone, so the state goes from Locked to Inside and not to Filling.
  // Only a new arrival starts a fill.
  zone.Unlock();
  fx.Seconds(2);
  EXPECT_EQ(entered, 0) << "unlocking does not start a progress: the hero has to come back";
  EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Inside);
  trigger.OnTriggerExit(carCollider);
  fx.Seconds(0.3);
  EXPECT_NEAR(marker.localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(exited, 0);
}

TEST_F(EnterObserverTest, LockingAnEnteredZoneChangesNothingUntilTheHeroLeaves) {
  fx.Frames(1);
  trigger.OnTriggerEnter(carCollider);
  fx.Seconds(1.3);
  ASSERT_EQ(entered, 1);
  // The state must stay Entered: the departure below still has to raise the Exited that belongs to
  // the completed entry.
  zone.Lock();
  EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Entered);
  trigger.OnTriggerExit(carCollider);
  EXPECT_EQ(exited, 1);
  auto* lockView = zoneObject.transform().Find("Sign/Lock");
  ASSERT_NE(lockView, nullptr);
  EXPECT_TRUE(lockView->gameObject().activeSelf()) << "locking shows the lock sign";
}

TEST_F(EnterObserverTest, SwitchingTheZoneOffEndsTheVisit) {
  struct Case {
    const char* name;
    double secondsInside;
    int exited;
  };
  // Off while entered: the visit ends as if the car had left. Off while filling: no entry ever.
  const Case cases[] = {{"entered", 1.5, 1}, {"filling", 0.6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    entered = exited = 0;
    fx.Frames(1);
    trigger.OnTriggerEnter(carCollider);
    fx.Seconds(c.secondsInside);
    zoneObject.SetActive(false);
    // Checked without running a frame, so the visit must be closed, and the fill and marker reset,
    // within SetActive itself.
    EXPECT_EQ(exited, c.exited);
    EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Outside);
    EXPECT_EQ(Fill(), 0);
    EXPECT_NEAR(marker.localScale().x, 1.0f, 1e-4f);
    fx.Seconds(2);
    // The car never left the trigger, yet switching the zone on again must not revive the old
    // visit or its fill.
    zoneObject.SetActive(true);
    fx.Seconds(2);
    EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Outside) << "the car has to come back";
    EXPECT_EQ(entered, c.exited) << "a fill cut short never completes";
    // A late departure for a visit that is already over: it must not raise Exited a second time.
    trigger.OnTriggerExit(carCollider);
    EXPECT_EQ(exited, c.exited) << "the visit ended once";
  }
}

TEST_F(EnterObserverTest, AnEnteredHandlerThatEndsTheVisitAtOnceLeavesTheZoneFree) {
  struct Case {
    const char* name;
    // Gets the fixture passed in, so that the table's handlers need to capture nothing.
    std::function<void(EnterObserverTest&)> handler;
  };
  const Case cases[] = {
      {"hides the zone", [](EnterObserverTest& t) { t.zoneObject.SetActive(false); }},
      {"takes the car out", [](EnterObserverTest& t) { t.trigger.OnTriggerExit(t.carCollider); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    entered = exited = 0;
    // The first case leaves the zone switched off, so it is switched on again for the next.
    zoneObject.SetActive(true);
    // Lives for one pass of the loop, so the first case's handler is gone when the second runs.
    wc::Subscription handler = zone.Entered.Subscribe([&] { c.handler(*this); });
    fx.Frames(1);
    trigger.OnTriggerEnter(carCollider);
    fx.Seconds(1.5);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
    // The handler ends the visit while Entered is still being raised. If the zone set its state to
    // Entered after that call, it would stay occupied with no car inside.
    EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Outside);
  }
}

TEST_F(EnterObserverTest, ACollidersWithoutTheHeroAreIgnored) {
  auto& crate = wc::Engine::Get().CreateObject("crate");
  // A collider like the car's, but without a Hero on its object; that is the only difference that
  // counts here.
  auto& box = crate.AddComponent<wc::BoxCollider>();
  fx.Frames(1);
  trigger.OnTriggerEnter(box);
  // Longer than a full entry takes, so a progress started by the crate would be counted.
  fx.Seconds(2);
  EXPECT_EQ(entered, 0);
  EXPECT_EQ(zone.CurrentState(), EnterObserver::State::Outside);
  EXPECT_NEAR(marker.localScale().x, 1.0f, 1e-4f);
  trigger.OnTriggerExit(box);
  EXPECT_EQ(exited, 0);
}

}  // namespace
}  // namespace wildcat
