// The cash stack on the fixture factory's pile (3 x 2 slots a layer): where notes land, and how
// they go to a car, newest first, one per 0.2 s, also after the car has driven on.
#include "game/CashLogic/CashCollector.h"
#include "tests/game/Factory/TradeFixture.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Pays notes onto a factory's stack with GetCash and lets a car entering the pile's zone start the
// hand-over. A note is first in flight (FlyingValue), then on the pile (LandedCash), and finally
// in the counter (progress.CashData.CashCount), and the tests tell these stages apart by reading
// them at chosen moments. A flight takes about 0.4 s and a hand-over gives a note every 0.2 s, so
// the waits are picked to fall between those steps.
class CashCollectorTest : public ::testing::Test {
 protected:
  test::TradeWorld w;
  wc::GameObject& factory = w.Make("Test/Factory");
  CashCollector& stack = *factory.transform().Find("Cash")->gameObject().GetComponent<CashCollector>();
  TriggerObserver& zone = test::TradeWorld::ZoneOf(factory, "Cash");
  wc::Vec3 origin = factory.transform().Find("Cash/Slot0")->position();
  int started = 0;
  // Declared after the counter it raises, so the counter is already 0 when it subscribes and
  // outlives it at teardown.
  wc::Subscription startedSub = stack.StartedCollection.Subscribe([this] { ++started; });

  Cash& Note(int value) {
    Cash& note = w.Make<Cash>("Cash/Cash", {0, 1, 0});
    note.SetValue(value);
    return note;
  }
  // Pays notes worth 1, 2, 3, ... onto the pile and lets them land.
  void Pile(int count) {
    // The values are also the paying order, so Landed() shows which notes are left and not just
    // how many.
    for (int i = 1; i <= count; ++i) stack.GetCash(&Note(i));
    w.fx.Seconds(0.5);
  }
  std::vector<int> Landed() const {
    std::vector<int> out;
    for (auto& c : stack.LandedCash()) out.push_back(c->Count());
    return out;
  }
};

TEST_F(CashCollectorTest, NotesFillARowAlongXThenTheNextRowThenTheNextLayer) {
  struct Slot {
    int x, y, z;
  };
  const Slot expected[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 1, 0}, {1, 1, 0}};
  for (const Slot& s : expected) {
    // Asking for a position also claims it: eight calls without a single note walk through the six
    // slots of the first layer and two of the second.
    wc::Vec3 at = stack.GetNextCashPosition();
    // Slots are 1 m apart along x, 2 m along z and 0.5 m in height, so slot (1, 0, 1) lies at
    // origin + (1, 0, 2).
    wc::Vec3 want = origin + wc::Vec3(float(s.x) * 1.0f, float(s.y) * 0.5f, float(s.z) * 2.0f);
    EXPECT_LT(glm::length(at - want), 1e-5f) << "slot " << s.x << "," << s.y << "," << s.z;
  }
}

TEST_F(CashCollectorTest, ANoteTurnsALittleFliesToItsSlotAndJoinsThePileWhenItLands) {
  Cash& note = Note(5);
  wc::Quat before = note.transform().rotation();
  stack.GetCash(&note);
  // Multiplying by the inverse of the old rotation leaves just the turn that GetCash added.
  float turned = glm::degrees(glm::angle(note.transform().rotation() * glm::inverse(before)));
  EXPECT_LE(turned, 15.001f);
  wc::Vec3 axis = glm::axis(note.transform().rotation() * glm::inverse(before));
  // A turn near zero has no meaningful axis, and a turn the other way may show up as an axis
  // pointing down, hence the two escapes.
  EXPECT_TRUE(turned < 0.01f || std::abs(std::abs(axis.y) - 1) < 1e-3f) << "about the vertical axis only";
  EXPECT_EQ(stack.FlyingValue(), 5);
  w.fx.Seconds(0.3);
  EXPECT_TRUE(stack.LandedCash().empty()) << "still flying: not on the pile yet";
  w.fx.Seconds(0.2);
  EXPECT_EQ(Landed(), std::vector<int>{5});
  EXPECT_EQ(stack.FlyingValue(), 0);
  EXPECT_LT(glm::length(note.transform().position() - origin), 1e-4f);
}

TEST_F(CashCollectorTest, HandsOverNewestFirstOnePerDelayAndTheWholePileAfterACarJustPassedThrough) {
  Pile(4);
  wc::GameObject& car = w.Car({5, 0, -5});
  w.Enter(zone, car);
  w.Leave(zone, car);  // through the zone for a moment
  EXPECT_EQ(started, 1);
  w.fx.Seconds(0.15);
  EXPECT_EQ(Landed(), (std::vector<int>{1, 2, 3, 4})) << "the first note leaves one delay after the car arrived";
  // Now 0.25 s after the entry, past the first note at 0.2 s. The later readings at 0.45 and 0.85
  // s follow the second note (0.4 s) and the fourth (0.8 s).
  w.fx.Seconds(0.1);
  EXPECT_EQ(Landed(), (std::vector<int>{1, 2, 3})) << "newest first";
  w.fx.Seconds(0.2);
  EXPECT_EQ(Landed(), (std::vector<int>{1, 2}));
  w.fx.Seconds(0.4);
  EXPECT_TRUE(Landed().empty());
  EXPECT_FALSE(stack.IsHandingOver()) << "ends with the pile";
  EXPECT_EQ(stack.CurrentPosition(), wc::IVec3(0, 0, 0)) << "every slot is free again";
  w.fx.Seconds(2);
  // 1 + 2 + 3 + 4 = 10; the extra 2 s let the notes on their way to the car arrive.
  EXPECT_EQ(w.progress.CashData.CashCount, 10) << "every note reached the counter";
}

TEST(CashStackSlots, TakingTheLastNoteOfAFullRowFreesExactlyItsSlot) {
  struct Case {
    int piled, taken;
    // The slot the next note would get, which depends on how many are left: 7 piled and 5 taken
    // leave 2, on x 0 and 1, so the next is (2, 0, 0).
    wc::IVec3 next;
  };
  // 3 fill the first row; 7 start the second layer; taking steps back across rows and layers.
  for (const Case& c : {Case{3, 0, {0, 0, 1}}, Case{3, 1, {2, 0, 0}}, Case{7, 1, {0, 1, 0}}, Case{7, 2, {2, 0, 1}}, Case{7, 5, {2, 0, 0}}}) {
    test::TradeWorld fresh;
    wc::GameObject& f = fresh.Make("Test/Factory");
    auto& s = *f.transform().Find("Cash")->gameObject().GetComponent<CashCollector>();
    auto& z = test::TradeWorld::ZoneOf(f, "Cash");
    for (int i = 0; i < c.piled; ++i) s.GetCash(&fresh.Make<Cash>("Cash/Cash"));
    fresh.fx.Seconds(0.5);
    wc::GameObject& car = fresh.Car();
    fresh.Enter(z, car);
    // The 0.05 s puts the stop between two notes: for 5 taken it is 1.05 s, after the fifth at 1.0
    // s and before the sixth at 1.2 s.
    fresh.fx.Seconds(0.2 * c.taken + 0.05);
    fresh.Leave(z, car);
    wc::Ref<CashCollector> keep(s);
    // Leaving the zone does not end a hand-over, so the car has to go. With none taken no further
    // frame runs, and the first note is not yet due.
    if (c.taken > 0) {
      // Stop the hand-over where it stands by destroying the car: the rest stays on the pile.
      wc::Destroy(car);
      fresh.fx.Frames(1);
    }
    EXPECT_EQ(s.LandedCash().size(), size_t(c.piled - c.taken)) << c.piled << " piled, " << c.taken << " taken";
    EXPECT_EQ(s.CurrentPosition(), c.next) << c.piled << " piled, " << c.taken << " taken";
  }
}

TEST_F(CashCollectorTest, ACarInTheZoneGetsNotesThatLandLaterAndANoteInFlightWaits) {
  wc::GameObject& car = w.Car({5, 0, -5});
  w.Enter(zone, car);
  w.fx.Seconds(0.5);
  EXPECT_TRUE(stack.IsHandingOver()) << "polls while the car stays, even with nothing to give";
  Cash& note = Note(7);
  stack.GetCash(&note);  // lands at 0.9 s; polls at 0.6 and 0.8 s find nothing to give
  w.fx.Seconds(0.35);
  EXPECT_EQ(stack.FlyingValue(), 7);
  EXPECT_TRUE(stack.LandedCash().empty()) << "a flying note is not on the pile";
  w.fx.Seconds(0.1);
  EXPECT_EQ(Landed(), std::vector<int>{7});
  EXPECT_LT(glm::length(note.transform().position() - origin), 1e-4f) << "it lay on its slot until the next poll";
  // Moves from 0.95 s to 1.05 s, across the poll at 1.0 s.
  w.fx.Seconds(0.1);
  EXPECT_TRUE(stack.LandedCash().empty()) << "handed over at the first poll after it landed";
  w.fx.Seconds(1.5);
  EXPECT_EQ(w.progress.CashData.CashCount, 7);
}

TEST_F(CashCollectorTest, EnteringAgainRestartsTheOneHandOver) {
  Pile(3);
  wc::GameObject& car = w.Car({5, 0, -5});
  w.Enter(zone, car);
  w.fx.Seconds(0.1);
  w.Enter(zone, car);
  EXPECT_EQ(started, 2);
  // Now 0.25 s after the first entry: the first hand-over would have given a note at 0.2 s, while
  // the restarted one gives its first at 0.3 s.
  w.fx.Seconds(0.15);
  EXPECT_EQ(stack.LandedCash().size(), 3u) << "the restarted hand-over waits its own delay";
  w.fx.Seconds(0.1);
  EXPECT_EQ(stack.LandedCash().size(), 2u);
  w.fx.Seconds(0.2);
  EXPECT_EQ(stack.LandedCash().size(), 1u) << "one note per delay: never two hand-overs at once";
}

TEST_F(CashCollectorTest, OnlyACarWithACashCollectorStartsAHandOver) {
  Pile(2);
  wc::GameObject& stranger = wc::Engine::Get().CreateObject("Stranger");
  auto& box = stranger.AddComponent<wc::BoxCollider>();
  // Calls the zone's handler directly with a collider whose object has no cash collector; the
  // second that follows would be enough for five notes.
  zone.OnTriggerEnter(box);
  w.fx.Seconds(1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(stack.LandedCash().size(), 2u);
}

}  // namespace
}  // namespace wildcat
