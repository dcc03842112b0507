// Trigger and collision callbacks: each begin and each end once, on both sides, after the step in
// which it happened; leaving while touching ends the pair; callbacks may change the world.
#include "tests/engine/physics/PhysicsTestSupport.h"

#include <functional>

namespace wildcat::test {
namespace {

using PhysicsEvents = PhysicsFixture;

// Every test here works the same way: place the objects, attach logs before the first step,
// advance by whole steps, then compare what each side heard. Take also empties the log, so the
// comparison after the teleport sees only what came after the landing. Attach a log late and the
// enter it should hold is already gone.
TEST_F(PhysicsEvents, ACollisionBeginsAndEndsOnceOnBothSides) {
  auto& floor = Floor();
  auto& box = Box("box", {0, 2, 0}, {1, 1, 1}, Body::Dynamic);
  auto& floorLog = Log(floor);
  auto& boxLog = Log(box);

  // At 0.02 s a step, 150 steps are 3 s. The drop from y = 2 to the resting height of 0.5 takes
  // little more than half a second, so the rest of the run is spent lying still, where a repeated
  // enter or exit would show up in the lists below.
  Steps(150);  // falls, lands and rests for a couple of seconds: a resting contact does not flicker
  EXPECT_EQ(floorLog.Take(), (Events{"CollisionEnter:box"}));
  EXPECT_EQ(boxLog.Take(), (Events{"CollisionEnter:floor"}));
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);

  // What the box heard: the floor, not moving, hit from above at the speed of the fall.
  const wc::Collision& hit = boxLog.lastEnter;
  EXPECT_EQ(hit.collider, floor.GetComponent<wc::Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_GT(hit.relativeVelocity.y, 4.0f) << "floor minus box velocity: the box was falling at about 6 m/s";
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_GT(hit.contacts[0].normal.y, 0.99f) << "normals point from the other collider towards the receiver";
  EXPECT_LT(floorLog.lastEnter.contacts[0].normal.y, -0.99f);
  EXPECT_EQ(floorLog.lastEnter.rigidbody, box.GetComponent<wc::Rigidbody>());

  // Teleporting lifts the box well clear of the floor. In the six steps that follow it falls only
  // about 0.08 m, so no second landing can add an enter to the later checks.
  box.transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(floorLog.Take(), (Events{"CollisionExit:box"}));
  EXPECT_EQ(boxLog.Take(), (Events{"CollisionExit:floor"}));
  Steps(5);
  EXPECT_TRUE(floorLog.Take().empty());
}

// Counts begins and ends, whoever they are with.
class ContactCounter : public wc::Component {
 public:
  void OnCollisionEnter(const wc::Collision&) override { ++enters; }
  void OnCollisionExit(const wc::Collision&) override { ++exits; }
  int enters = 0, exits = 0;
};

// A repeated exit and enter is the failure looked for, so callbacks are counted rather than named.
// A middle box of the stack touches two neighbours and may count several enters, hence at least 1,
// while exits must be exactly 0 because nothing here really parts.
TEST_F(PhysicsEvents, RestingAndPressingContactsDoNotFlicker) {
  Floor();
  std::vector<ContactCounter*> counters;
  // Unit boxes with centres at 0.5, 1.5, 2.5 and 3.5 start face to face on the floor, so the stack
  // has no fall to settle from.
  for (int i = 0; i < 4; ++i)
    counters.push_back(&Box("stacked" + std::to_string(i), {0, 0.5f + float(i), 0}, {1, 1, 1}, Body::Dynamic)
                            .AddComponent<ContactCounter>());
  auto& lying = Object("lying", {3, 0.5f, 0});
  // Direction 0 lays the capsule along x. With its default radius of 0.5 and its centre at y = 0.5
  // it starts just touching the floor.
  lying.AddComponent<wc::CapsuleCollider>().SetDirection(0);
  lying.AddComponent<wc::Rigidbody>();
  counters.push_back(&lying.AddComponent<ContactCounter>());
  // A car creeping over 0.5 m kinematic ground parts while pressed down into them.
  for (int x = 0; x < 20; ++x)
    for (int z = 0; z < 4; ++z)
      Box("part", {10 + 0.5f * float(x), 0.25f, 0.5f * float(z)}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  // The parts' tops are at y = 0.5 and the upright capsule reaches 1 below its centre, so at 1.5
  // it starts in touch. z = 0.75 is the seam between the rows at 0.5 and 1.0, so it presses on two
  // parts at once.
  auto& car = Object("car", {11, 1.5f, 0.75f});
  car.AddComponent<wc::CapsuleCollider>();
  auto& rb = car.AddComponent<wc::Rigidbody>();
  // Without this the upright capsule could tip over and truly leave the parts it stands on, which
  // would make an exit legitimate.
  rb.SetFreezeRotation(true);
  counters.push_back(&car.AddComponent<ContactCounter>());

  // The velocity is set again before each step because gravity and the contacts change it. Over
  // 300 steps (6 s) at 0.02 m/s the car covers about 0.12 m, from x = 11 to 11.12, and stays above
  // the parts spanning 10.75 to 11.25, so no exit has a real cause.
  for (int i = 0; i < 300; ++i) {
    rb.SetVelocity({0.02f, -1, 0});
    Steps(1);
  }
  for (auto* c : counters) {
    EXPECT_GE(c->enters, 1) << c->gameObject().name();
    EXPECT_EQ(c->exits, 0) << c->gameObject().name() << " lost a contact it never left";
  }
}

// A body passing through a static trigger, moved in each of the ways game code moves things.
struct Mover {
  const char* name;
  Body body;
  // Called once before each step. The x is the position wanted for that step; movers driven by
  // velocity ignore it and rely on their speed matching the same path.
  std::function<void(wc::GameObject&, float x)> move;
  bool moverIsTrigger = false;  // then the zone is a solid static box it passes through
};

class TriggerCrossing : public PhysicsFixture, public ::testing::WithParamInterface<Mover> {};

TEST_P(TriggerCrossing, EntersAndExitsOnceOnBothSides) {
  // Exactly one of the two boxes is a trigger. Which one it is must not change the events, so both
  // arrangements share the same expectations.
  auto& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, Body::None, !GetParam().moverIsTrigger);
  auto& mover = Box("mover", {-4, 0, 0}, {0.5f, 0.5f, 0.5f}, GetParam().body, GetParam().moverIsTrigger);
  // The mover has to stay at y = 0 to cross the zone; a dynamic one would otherwise drop out of
  // its path long before reaching it.
  if (auto* rb = mover.GetComponent<wc::Rigidbody>()) rb->SetUseGravity(false);
  auto& zoneLog = Log(zone);
  auto& moverLog = Log(mover);

  std::vector<int> enteredAt, exitedAt;
  for (int i = 1; i <= 80; ++i) {
    // 0.1 m per 0.02 s step is 5 m/s, the speed the velocity movers set. The half sizes are 1 and
    // 0.25, so the boxes overlap while x is within 1.25 of zero: for a mover placed by position,
    // from about step 28 (x = -1.2) until about step 53 (x = 1.3). The 80 steps leave room on both
    // sides.
    GetParam().move(mover, -4 + 0.1f * float(i));
    Steps(1);
    // Whatever is not the expected enter lands in exitedAt, so a stray event of another kind also
    // breaks the count of one.
    for (auto& ev : zoneLog.Take()) (ev == "TriggerEnter:mover" ? enteredAt : exitedAt).push_back(i);
  }
  EXPECT_EQ(enteredAt.size(), 1u);
  EXPECT_EQ(exitedAt.size(), 1u);
  EXPECT_EQ(moverLog.Take(), (Events{"TriggerEnter:zone", "TriggerExit:zone"}));
  // Guards against a mover that was stopped or never moved, above all in the case where the zone
  // is solid and only the mover is a trigger.
  EXPECT_GT(mover.transform().position().x, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerCrossing,
                         ::testing::Values(Mover{"KinematicByTransform", Body::Kinematic,
                                                 [](wc::GameObject& g, float x) {
                                                   g.transform().SetPosition({x, 0, 0});
                                                 }},
                                           Mover{"KinematicByMovePosition", Body::Kinematic,
                                                 [](wc::GameObject& g, float x) {
                                                   g.GetComponent<wc::Rigidbody>()->MovePosition({x, 0, 0});
                                                 }},
                                           Mover{"DynamicByVelocity", Body::Dynamic,
                                                 [](wc::GameObject& g, float) {
                                                   g.GetComponent<wc::Rigidbody>()->SetVelocity({5, 0, 0});
                                                 }},
                                           Mover{"TriggerRidingOnADynamicBody", Body::Dynamic,
                                                 [](wc::GameObject& g, float) {
                                                   g.GetComponent<wc::Rigidbody>()->SetVelocity({5, 0, 0});
                                                 },
                                                 true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Ways a collider leaves the world while it overlaps a trigger.
struct Leaving {
  const char* name;
  std::function<void(wc::GameObject&)> leave;
  bool atOnce;  // the exit comes inside the call (else at the end of the frame)
};

class LeavingWhileTouching : public PhysicsFixture, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingWhileTouching, RaisesTheExitOnBothSides) {
  auto& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  auto& body = Box("body", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  auto& zoneLog = Log(zone);
  // The sink is copied out of the log instead of keeping a reference to the log itself, because
  // DestroyObject destroys the body's components and the events are still read afterwards.
  auto bodyHeard = Log(body).sink;
  Steps(2);
  ASSERT_EQ(zoneLog.Take(), (Events{"TriggerEnter:body"}));
  ASSERT_EQ(ContactLog::TakeFrom(*bodyHeard), (Events{"TriggerEnter:zone"}));

  GetParam().leave(body);
  // For the cases marked atOnce no step runs here, so the comparisons below pass only if the exit
  // was raised inside leave itself.
  if (!GetParam().atOnce) {
    EXPECT_TRUE(zoneLog.sink->empty()) << "a destroyed collider leaves at the end of the frame";
    Steps(1);
  }
  EXPECT_EQ(zoneLog.Take(), (Events{"TriggerExit:body"}));
  EXPECT_EQ(ContactLog::TakeFrom(*bodyHeard), (Events{"TriggerExit:zone"}));
  // More steps must neither repeat the exit nor leave the pair behind in the world's count.
  Steps(3);
  EXPECT_TRUE(zoneLog.sink->empty());
  EXPECT_EQ(world.stats().contactPairs, 0);
}

// Disabling the collider or deactivating the object takes the shape out during the call. Disabling
// the rigidbody leaves the collider in place but static, so the pair is found invalid only by the
// next step. Destroy is deferred, so its exit also waits.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingWhileTouching,
    ::testing::Values(
        Leaving{"DisableCollider", [](wc::GameObject& g) { g.GetComponent<wc::Collider>()->SetEnabled(false); }, true},
        Leaving{"DeactivateObject", [](wc::GameObject& g) { g.SetActive(false); }, true},
        Leaving{"DisableRigidbody",
                [](wc::GameObject& g) {
                  // Without its rigidbody the box is static geometry: static and trigger never pair.
                  g.GetComponent<wc::Rigidbody>()->SetEnabled(false);
                },
                false},
        Leaving{"DestroyObject", [](wc::GameObject& g) { wc::Destroy(g); }, false},
        Leaving{"DestroyCollider", [](wc::GameObject& g) { wc::Destroy(*g.GetComponent<wc::Collider>()); }, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PhysicsEvents, ReenablingAColliderThatStillOverlapsBeginsAgain) {
  auto& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  auto& body = Box("body", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  auto& zoneLog = Log(zone);
  Steps(2);
  // Off and on again with no step between. The exit is raised inside the first call, as in the
  // DeactivateObject case, and the overlap is found anew by the next step, so the log must show a
  // full second enter instead of treating the contact as unbroken.
  body.SetActive(false);
  body.SetActive(true);
  Steps(1);
  EXPECT_EQ(zoneLog.Take(), (Events{"TriggerEnter:body", "TriggerExit:body", "TriggerEnter:body"}));
}

TEST_F(PhysicsEvents, TheParentRigidbodysObjectHearsItsChildCollidersContacts) {
  auto& floor = Floor();
  auto& car = Object("car", {0, 3, 0});
  auto& rb = car.AddComponent<wc::Rigidbody>();
  // The position is in world space even with a parent, so the wheel sits exactly at the car's
  // origin. Its sphere has radius 0.5, which is why the car comes to rest at y = 0.5.
  auto& wheel = Object("wheel", {0, 3, 0}, &car.transform());
  wheel.AddComponent<wc::SphereCollider>();
  auto& carLog = Log(car);
  auto& wheelLog = Log(wheel);
  auto& floorLog = Log(floor);

  EXPECT_EQ(wheel.GetComponent<wc::Collider>()->attachedRigidbody(), &rb);
  Steps(100);
  EXPECT_EQ(carLog.Take(), (Events{"CollisionEnter:floor"}));
  EXPECT_EQ(wheelLog.Take(), (Events{"CollisionEnter:floor"}));
  EXPECT_EQ(floorLog.Take(), (Events{"CollisionEnter:wheel"})) << "the floor hears the collider's object once";
  EXPECT_EQ(floorLog.lastEnter.rigidbody, &rb);
  EXPECT_NEAR(car.transform().position().y, 0.5f, 0.02f) << "the body rests on its child sphere";
}

TEST_F(PhysicsEvents, ContactsBetweenCompoundsNameTheChildrenThatTouch) {
  // A dynamic body with two feet lands on a kinematic body with two pads, each foot on its pad.
  auto& table = Object("table", {0, 0, 0});
  table.AddComponent<wc::Rigidbody>().SetKinematic(true);
  auto& padL = Object("padL", {-2, 0, 0}, &table.transform());
  padL.AddComponent<wc::BoxCollider>();
  auto& padR = Object("padR", {2, 0, 0}, &table.transform());
  padR.AddComponent<wc::BoxCollider>();
  auto& walker = Object("walker", {0, 2, 0});
  walker.AddComponent<wc::Rigidbody>();
  auto& footL = Object("footL", {-2, 2, 0}, &walker.transform());
  footL.AddComponent<wc::SphereCollider>();
  auto& footR = Object("footR", {2, 2, 0}, &walker.transform());
  footR.AddComponent<wc::SphereCollider>();
  // The first call attaches a log, and later calls for the same object return that same one. All
  // six must exist before the steps, or the landing would go unheard.
  for (auto* g : {&table, &padL, &padR, &walker, &footL, &footR}) Log(*g);

  Steps(60);
  EXPECT_EQ(Log(padL).Take(), (Events{"CollisionEnter:footL"}));
  EXPECT_EQ(Log(padR).Take(), (Events{"CollisionEnter:footR"}));
  EXPECT_EQ(Log(footL).Take(), (Events{"CollisionEnter:padL"}));
  EXPECT_EQ(Log(table).Take(), (Events{"CollisionEnter:footL", "CollisionEnter:footR"}));
  EXPECT_EQ(Log(walker).Take(), (Events{"CollisionEnter:padL", "CollisionEnter:padR"}));
  // Pad top at 0.5 plus foot radius 0.5; the feet are level with the walker's origin.
  EXPECT_NEAR(walker.transform().position().y, 1, 0.02f);
}

// Which pairs report at all: at least one side needs a rigidbody.
struct PairCase {
  const char* name;
  Body zoneBody;
  bool zoneTrigger;
  Body otherBody;
  bool otherTrigger;
  bool reported;
};

class PairReporting : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairReporting, NeedsARigidbodyOnOneSide) {
  const PairCase& p = GetParam();
  auto& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, p.zoneBody, p.zoneTrigger);
  // The box spans x from 0 to 1, wholly inside the zone's -1 to 1, so every case starts in overlap
  // and a missing event can only come from the pairing rule.
  auto& other = Box("other", {0.5f, 0, 0}, {1, 1, 1}, p.otherBody, p.otherTrigger);
  for (auto* g : {&zone, &other})
    if (auto* rb = g->GetComponent<wc::Rigidbody>()) rb->SetUseGravity(false);
  auto& zoneLog = Log(zone);
  auto& otherLog = Log(other);
  Steps(3);
  // One trigger side is enough to turn the events of both sides into trigger events. For an
  // unreported pair both lists stay empty, so any callback at all fails the test.
  bool trigger = p.zoneTrigger || p.otherTrigger;
  Events expectZone, expectOther;
  if (p.reported) {
    expectZone = {std::string(trigger ? "TriggerEnter" : "CollisionEnter") + ":other"};
    expectOther = {std::string(trigger ? "TriggerEnter" : "CollisionEnter") + ":zone"};
  }
  EXPECT_EQ(zoneLog.Take(), expectZone);
  EXPECT_EQ(otherLog.Take(), expectOther);
}

// The rule differs by kind. A trigger pair reports as soon as either side has a rigidbody, even a
// kinematic one, while a solid pair also needs a dynamic side: kinematic against kinematic or
// static stays silent.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairReporting,
    ::testing::Values(PairCase{"StaticTriggerStaticCollider", Body::None, true, Body::None, false, false},
                      PairCase{"StaticTriggerStaticTrigger", Body::None, true, Body::None, true, false},
                      PairCase{"StaticTriggerKinematic", Body::None, true, Body::Kinematic, false, true},
                      PairCase{"StaticTriggerDynamic", Body::None, true, Body::Dynamic, false, true},
                      PairCase{"KinematicTriggerKinematic", Body::Kinematic, true, Body::Kinematic, false, true},
                      PairCase{"KinematicTriggerStatic", Body::Kinematic, true, Body::None, false, true},
                      PairCase{"KinematicKinematicSolid", Body::Kinematic, false, Body::Kinematic, false, false},
                      PairCase{"KinematicStaticSolid", Body::Kinematic, false, Body::None, false, false},
                      PairCase{"DynamicStaticSolid", Body::Dynamic, false, Body::None, false, true},
                      PairCase{"DynamicTriggerOnDynamic", Body::Dynamic, true, Body::Dynamic, false, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Callbacks that change the world while the step's events are being delivered.
class SwitchOffOnEnter : public wc::Component {
 public:
  // Deactivating raises the exit at once, so it is produced while the enter is still being
  // delivered.
  void OnTriggerEnter(wc::Collider&) override { gameObject().SetActive(false); }
};
class DestroyOtherOnEnter : public wc::Component {
 public:
  // Destroy takes effect at the end of the frame, so the other object still exists for the
  // remaining callbacks of this delivery.
  void OnTriggerEnter(wc::Collider& other) override { wc::Destroy(other.gameObject()); }
};
class SpawnOnEnter : public wc::Component {
 public:
  void OnTriggerEnter(wc::Collider&) override {
    auto& g = wc::Engine::Get().CreateObject("spawned");
    g.transform().SetPosition(transform().position());
    g.AddComponent<wc::BoxCollider>().SetTrigger(true);
    g.AddComponent<ContactLog>();
  }
};

TEST_F(PhysicsEvents, ACallbackMaySwitchOffItsOwnZone) {
  // Two zones overlap one body; the first to hear the enter switches itself off.
  auto& zoneA = Box("zoneA", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  // This is added before the log, and the log must nevertheless hold both the enter and the exit
  // after it.
  zoneA.AddComponent<SwitchOffOnEnter>();
  auto& zoneB = Box("zoneB", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  auto& body = Box("body", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  auto& aLog = Log(zoneA);
  auto& bLog = Log(zoneB);
  auto& bodyLog = Log(body);
  Steps(3);
  EXPECT_FALSE(zoneA.activeSelf());
  EXPECT_EQ(aLog.Take(), (Events{"TriggerEnter:body", "TriggerExit:body"}));
  EXPECT_EQ(bLog.Take(), (Events{"TriggerEnter:body"}));
  // The body heard zoneA's exit only if it heard its enter: either both or neither, never one.
  auto heard = bodyLog.Take();
  auto count = [&](const std::string& s) { return std::count(heard.begin(), heard.end(), s); };
  EXPECT_EQ(count("TriggerEnter:zoneA"), count("TriggerExit:zoneA"));
  EXPECT_EQ(count("TriggerEnter:zoneB"), 1);
}

TEST_F(PhysicsEvents, ACallbackMayDestroyWhatItTouchesOrCreateColliders) {
  auto& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  // Both components answer the same enter, so each body is marked for destruction and a new
  // collider is created within one delivery.
  zone.AddComponent<DestroyOtherOnEnter>();
  zone.AddComponent<SpawnOnEnter>();
  auto& zoneLog = Log(zone);
  for (int i = 0; i < 3; ++i) Box("body" + std::to_string(i), {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  Steps(3);
  EXPECT_EQ(wc::FindObjectsOfType<wc::Rigidbody>().size(), 0u);
  auto heard = zoneLog.Take();
  EXPECT_EQ(heard.size(), 6u) << "each body enters, then its exit comes as it is destroyed";
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "TriggerExit:body1"), 1);
  // The spawned triggers are static and the bodies are gone: nothing pairs with them.
  EXPECT_EQ(e.FindObjectsOfType<ContactLog>().size(), 4u);
  for (auto* log : e.FindObjectsOfType<ContactLog>()) {
    if (log != &zoneLog) {
      EXPECT_TRUE(log->sink->empty());
    }
  }
  EXPECT_EQ(world.stats().contactPairs, 0);
}

}  // namespace
}  // namespace wildcat::test
