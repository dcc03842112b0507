// How bodies move: gravity, forces, drag, kinematic pushes, walls, poses written back, colliders
// that change size or owner while the game runs, and the same steps giving the same result.
#include "tests/engine/physics/PhysicsTestSupport.h"

#include "engine/core/Log.h"

#include <cstring>
#include <functional>

namespace wildcat::test {
namespace {

using PhysicsMotion = PhysicsFixture;

// --- gravity and forces --------------------------------------------------------------------------

TEST_F(PhysicsMotion, AFreeFallCoversHalfGTSquaredInWorldSpaceEvenUnderATurnedParent) {
  auto& plain = Object("plain", {0, 100, 0});
  plain.AddComponent<wc::Rigidbody>();
  // A child body under a parent turned on its side still falls along world -y.
  auto& parent = Object("parent", {10, 100, 0});
  parent.transform().SetEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = Object("child", {10, 100, 0}, &parent.transform());
  child.AddComponent<wc::Rigidbody>();

  Steps(50);
  // Semi-implicit Euler at 50 Hz lands a little past the exact 4.905 m.
  for (auto* g : {&plain, &child}) {
    EXPECT_NEAR(100 - g->transform().position().y, 4.905f, 0.15f) << g->name();
    EXPECT_NEAR(g->transform().position().x, g == &plain ? 0.0f : 10.0f, 1e-3f) << g->name();
    EXPECT_NEAR(g->GetComponent<wc::Rigidbody>()->velocity().y, -9.81f, 0.05f) << g->name();
  }
}

struct ForceCase {
  const char* name;
  wc::ForceMode mode;
  float amount;         // along x
  float expectedSpeed;  // after one step, for a mass of 2
};

class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirOwnRule) {
  auto& g = Box("box", {0, 10, 0}, {1, 1, 1}, Body::Dynamic);
  auto& rb = *g.GetComponent<wc::Rigidbody>();
  rb.SetMass(2);
  rb.SetUseGravity(false);
  Steps(1);
  rb.AddForce({GetParam().amount, 0, 0}, GetParam().mode);
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-4f);
  // Continuous kinds last one step; instant kinds are a single kick either way.
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", wc::ForceMode::Force, 10, 10.0f / 2 * 0.02f},
                                           ForceCase{"Acceleration", wc::ForceMode::Acceleration, 10, 10 * 0.02f},
                                           ForceCase{"Impulse", wc::ForceMode::Impulse, 10, 5},
                                           ForceCase{"VelocityChange", wc::ForceMode::VelocityChange, 10, 10}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PhysicsMotion, TorqueSpinsAndFrozenAxesStayPut) {
  auto& g = Box("box", {0, 10, 0}, {1, 1, 1}, Body::Dynamic);
  auto& rb = *g.GetComponent<wc::Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetAngularDrag(0);
  rb.SetFreezePosition(false, true, false);
  rb.SetFreezeRotation(true, false, true);
  rb.AddTorque({5, 5, 5}, wc::ForceMode::VelocityChange);
  rb.AddForce({1, 1, 0}, wc::ForceMode::VelocityChange);
  Steps(25);
  EXPECT_NEAR(rb.angularVelocity().y, 5, 1e-3f);
  EXPECT_NEAR(rb.angularVelocity().x, 0, 1e-6f);
  EXPECT_NEAR(rb.angularVelocity().z, 0, 1e-6f);
  EXPECT_NEAR(g.transform().position().y, 10, 1e-5f);
  EXPECT_NEAR(g.transform().position().x, 0.5f, 1e-3f);
  // 5 rad/s for half a second turns it about y only.
  wc::Vec3 fwd = g.transform().forward();
  EXPECT_NEAR(fwd.y, 0, 1e-4f);
  EXPECT_NEAR(fwd.x, std::sin(2.5f), 1e-2f);
  EXPECT_NEAR(fwd.z, std::cos(2.5f), 1e-2f);
}

TEST_F(PhysicsMotion, DragMakesACoastingBodyStop) {
  auto& g = Box("car", {0, 10, 0}, {1, 1, 1}, Body::Dynamic);
  auto& rb = *g.GetComponent<wc::Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetDrag(2);
  rb.SetVelocity({10, 0, 0});
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 10 / (1 + 2 * 0.02f), 1e-3f) << "v *= 1 / (1 + drag * dt) per step";
  Steps(9);
  EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / (1 + 2 * 0.02f), 10.0f), 1e-3f);
  Steps(500);
  float x = g.transform().position().x;
  EXPECT_LT(rb.velocity().x, 0.01f);
  Steps(50);
  EXPECT_NEAR(g.transform().position().x, x, 0.01f) << "it has stopped, not crawling on";
  // The total coast is the sum of the geometric series: v0 * dt * k / (1 - k), k = 1/(1 + drag dt).
  float k = 1 / (1 + 2 * 0.02f);
  EXPECT_NEAR(x, 10 * 0.02f * k / (1 - k), 0.05f);
}

// --- kinematic bodies and walls ------------------------------------------------------------------

// Drives a body at a fixed velocity each fixed step, as the game's car does.
class Driver : public wc::Component {
 public:
  void FixedUpdate() override { GetComponent<wc::Rigidbody>()->SetVelocity(velocity); }
  wc::Vec3 velocity{0};
};

TEST_F(PhysicsMotion, AVelocityDrivenBodyIsStoppedByKinematicBoxes) {
  // A wall of 0.5 m kinematic ground parts at x = 5.
  for (int y = 0; y < 6; ++y)
    for (int z = -4; z <= 4; ++z)
      Box("part", {5.25f, 0.25f + 0.5f * float(y), 0.5f * float(z)}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  Floor();
  auto& car = Object("car", {0, 1.0f, 0});
  auto& capsule = car.AddComponent<wc::CapsuleCollider>();
  capsule.SetRadius(0.5f);
  capsule.SetHeight(2);
  auto& rb = car.AddComponent<wc::Rigidbody>();
  rb.SetFreezeRotation(true);
  car.AddComponent<Driver>().velocity = {6, 0, 0};

  Steps(150);
  float x = car.transform().position().x;
  EXPECT_NEAR(x, 5 - 0.5f, 0.05f) << "pressed against the wall, not through it";
  for (auto* part : e.FindObjectsOfType<wc::BoxCollider>()) {
    if (part->gameObject().name() == "part") {
      EXPECT_NEAR(part->transform().position().x, 5.25f, 1e-6f);
    }
  }
  EXPECT_LT(std::fabs(rb.velocity().x), 6.0f);
}

struct KinematicMove {
  const char* name;
  std::function<void(wc::GameObject&, float x)> move;
};

class KinematicPush : public PhysicsFixture, public ::testing::WithParamInterface<KinematicMove> {};

TEST_P(KinematicPush, PushesDynamicBodiesOutOfItsWay) {
  Floor();
  auto& pusher = Box("pusher", {-2, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
  auto& crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
  Steps(10);
  for (int i = 1; i <= 100; ++i) {
    GetParam().move(pusher, -2 + 0.04f * float(i));  // 2 m/s
    Steps(1);
  }
  float pusherX = pusher.transform().position().x;
  EXPECT_NEAR(pusherX, 2, 1e-4f);
  EXPECT_GT(crate.transform().position().x, pusherX + 0.9f) << "the crate stays ahead of the pusher";
}

INSTANTIATE_TEST_SUITE_P(Moves, KinematicPush,
                         ::testing::Values(KinematicMove{"ByTransform",
                                                         [](wc::GameObject& g, float x) {
                                                           g.transform().SetPosition({x, 0.5f, 0});
                                                         }},
                                           KinematicMove{"ByMovePosition",
                                                         [](wc::GameObject& g, float x) {
                                                           g.GetComponent<wc::Rigidbody>()->MovePosition({x, 0.5f, 0});
                                                         }}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PhysicsMotion, MoveRotationTurnsKinematicAndDynamicBodies) {
  auto& k = Box("k", {0, 0, 0}, {1, 1, 1}, Body::Kinematic);
  auto& d = Box("d", {5, 0, 0}, {1, 1, 1}, Body::Dynamic);
  d.GetComponent<wc::Rigidbody>()->SetUseGravity(false);
  for (auto* g : {&k, &d}) g->GetComponent<wc::Rigidbody>()->MoveRotation(wc::Euler(0, 90, 0));
  Steps(1);
  for (auto* g : {&k, &d}) {
    EXPECT_LT(wc::Angle(g->transform().rotation(), wc::Euler(0, 90, 0)), 0.1f) << g->name();
    EXPECT_LT(wc::Angle(g->GetComponent<wc::Rigidbody>()->rotation(), wc::Euler(0, 90, 0)), 0.1f) << g->name();
  }
}

// --- colliders changing while the game runs ------------------------------------------------------

struct Resize {
  const char* name;
  std::function<void(wc::GameObject&)> apply;
  float bottomOffset;  // from the object's origin to the capsule's lowest point, after the change
  float rayHeight;     // above that lowest point: where a ray from the side aims (mid-shape)
  float reach;         // how far along -x from the origin that ray meets the shape
};

class CapsuleResize : public PhysicsFixture, public ::testing::WithParamInterface<Resize> {};

TEST_P(CapsuleResize, CollidesAtItsNewSize) {
  Floor();
  auto& g = Object("capsule", {0, 1, 0});
  auto& capsule = g.AddComponent<wc::CapsuleCollider>();
  auto& rb = g.AddComponent<wc::Rigidbody>();
  rb.SetFreezeRotation(true);
  Steps(50);
  ASSERT_NEAR(g.transform().position().y, 1, 0.02f);

  GetParam().apply(g);
  Steps(100);
  float y = g.transform().position().y;
  EXPECT_NEAR(y + GetParam().bottomOffset, 0, 0.03f) << "resting on the floor at the new size";
  EXPECT_EQ(world.stats().contactPairs, 1) << "still touching the floor, never through it";
  (void)capsule;

  wc::RaycastHit hit;
  float aim = y + GetParam().bottomOffset + GetParam().rayHeight;
  ASSERT_TRUE(wc::Physics::Raycast({-10, aim, 0}, {1, 0, 0}, 20, &hit));
  EXPECT_NEAR(hit.point.x, -GetParam().reach, 0.02f);
  EXPECT_EQ(hit.rigidbody.get(), &rb);
}

INSTANTIATE_TEST_SUITE_P(Ways, CapsuleResize,
                         ::testing::Values(Resize{"Setters",
                                                  [](wc::GameObject& g) {
                                                    auto* c = g.GetComponent<wc::CapsuleCollider>();
                                                    c->SetRadius(1);
                                                    c->SetHeight(4);
                                                    c->SetCenter({0, 1, 0});
                                                  },
                                                  // centre 1 up, half height 2: the bottom is 1 below the origin
                                                  -1.0f, 2.0f, 1.0f},
                                           Resize{"Scale",
                                                  [](wc::GameObject& g) {
                                                    g.transform().SetLocalScale({2, 2, 2});
                                                  },
                                                  -2.0f, 2.0f, 1.0f},
                                           Resize{"FlatScale",
                                                  [](wc::GameObject& g) {
                                                    g.transform().SetLocalScale({1, 0.5f, 1});
                                                  },
                                                  // height 1 at radius 0.5: a sphere
                                                  -0.5f, 0.5f, 0.5f},
                                           Resize{"LyingDown",
                                                  [](wc::GameObject& g) {
                                                    g.GetComponent<wc::CapsuleCollider>()->SetDirection(0);
                                                  },
                                                  -0.5f, 0.5f, 1.0f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PhysicsMotion, StaticGeometryMovedByCodeIsFollowedAndWakesWhatSleptOnIt) {
  auto& floor = Floor();
  auto& box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
  auto& rb = *box.GetComponent<wc::Rigidbody>();
  Steps(200);
  ASSERT_TRUE(rb.IsSleeping());
  floor.transform().SetPosition({0, -2.5f, 0});
  Steps(100);
  EXPECT_NEAR(box.transform().position().y, -1.5f, 0.02f);
}

TEST_F(PhysicsMotion, CollidersJoinTheRigidbodyTheyBelongToAndLeaveItWhenItGoes) {
  Floor();
  auto& g = Box("box", {0, 3, 0}, {1, 1, 1});
  Steps(10);
  EXPECT_NEAR(g.transform().position().y, 3, 1e-6f) << "static geometry does not fall";
  EXPECT_EQ(g.GetComponent<wc::Collider>()->attachedRigidbody(), nullptr);

  auto& rb = g.AddComponent<wc::Rigidbody>();
  EXPECT_EQ(g.GetComponent<wc::Collider>()->attachedRigidbody(), &rb);
  Steps(100);
  EXPECT_NEAR(g.transform().position().y, 0.5f, 0.02f) << "with a rigidbody it falls and lands";

  // Reparented under another body, the collider moves with that one.
  auto& other = Object("other", {0, 3, 0});
  auto& otherRb = other.AddComponent<wc::Rigidbody>();
  otherRb.SetFreezeRotation(true);
  other.AddComponent<wc::SphereCollider>();
  wc::Destroy(rb);
  Steps(1);
  g.transform().SetParent(&other.transform());
  Steps(1);
  EXPECT_EQ(g.GetComponent<wc::Collider>()->attachedRigidbody(), &otherRb);
  Steps(100);
  EXPECT_NEAR(other.transform().position().y, 0.5f + 2.5f, 0.05f) << "the compound rests on the box below it";
}

// --- determinism ---------------------------------------------------------------------------------

// A fixed run: a pile of thirty boxes and spheres falling onto a floor, a sphere coasting to a stop
// on its drag, and a kinematic box pushing a dynamic one. Its poses, hashed bit by bit.
uint64_t RunFixedScene() {
  EngineFixture fx{RealAssets(), false};
  auto& e = fx.engine();
  e.AddModule(std::make_unique<wc::PhysicsWorld>());
  auto& floor = e.CreateObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<wc::BoxCollider>().SetSize({40, 1, 40});
  std::vector<wc::GameObject*> bodies;
  for (int i = 0; i < 30; ++i) {
    auto& g = e.CreateObject("b" + std::to_string(i));
    g.transform().SetPosition({0.3f * float(i % 3), 1 + 1.1f * float(i), 0.2f * float(i % 2)});
    g.transform().SetEulerAngles({float(i * 7), float(i * 13), 0});
    if (i % 2)
      g.AddComponent<wc::BoxCollider>();
    else
      g.AddComponent<wc::SphereCollider>();
    g.AddComponent<wc::Rigidbody>();
    bodies.push_back(&g);
  }
  auto& coaster = e.CreateObject("coaster");
  coaster.transform().SetPosition({-10, 0.5f, 5});
  coaster.AddComponent<wc::SphereCollider>();
  auto& coasterBody = coaster.AddComponent<wc::Rigidbody>();
  coasterBody.SetDrag(0.8f);
  bodies.push_back(&coaster);
  auto& pusher = e.CreateObject("pusher");
  pusher.transform().SetPosition({8, 0.5f, -8});
  pusher.AddComponent<wc::BoxCollider>();
  auto& pusherBody = pusher.AddComponent<wc::Rigidbody>();
  pusherBody.SetKinematic(true);
  auto& pushed = e.CreateObject("pushed");
  pushed.transform().SetPosition({9.5f, 0.5f, -8});
  pushed.AddComponent<wc::BoxCollider>();
  pushed.AddComponent<wc::Rigidbody>();
  bodies.push_back(&pushed);

  fx.Frames(1, 0.02f);
  coasterBody.SetVelocity({6, 0, 0});
  for (int i = 0; i < 300; ++i) {
    pusherBody.MovePosition(pusherBody.position() + wc::Vec3(0.02f, 0, 0));
    fx.Frames(1, 0.02f);
  }
  bodies.push_back(&pusher);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (auto* g : bodies) {
    wc::Vec3 p = g->transform().position();
    wc::Quat q = g->transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
  }
  return h;
}

// Run against run, the simulation repeats itself. Against the hash held here, it also has not
// moved: a change that shifts every run the same way (a step, a drag rule, gravity, a physics
// library update) fails the second check. When such a change is deliberate, make sure the motion
// tests above still pass, then replace kFixedSceneHash with the value this test prints. Debug,
// sanitizer and Release builds give the same bits.
constexpr uint64_t kFixedSceneHash = 0xabbc9e27b4875869;

TEST(PhysicsDeterminism, AFixedRunRepeatsAndMatchesItsRecordedHash) {
  uint64_t first = RunFixedScene();
  EXPECT_EQ(first, RunFixedScene());
  EXPECT_EQ(first, kFixedSceneHash) << "the fixed run now hashes to 0x" << std::hex << first;
}

// --- bad values ----------------------------------------------------------------------------------

TEST_F(PhysicsMotion, BadValuesAreReportedAndLeaveTheBodyWorking) {
  wc::ScopedReportCapture reports;
  auto& g = Box("box", {0, 10, 0}, {1, 1, 1}, Body::Dynamic);
  auto& rb = *g.GetComponent<wc::Rigidbody>();
  rb.SetMass(-1);
  rb.SetDrag(std::nanf(""));
  rb.SetVelocity({std::nanf(""), 0, 0});
  rb.AddForce({INFINITY, 0, 0});
  g.GetComponent<wc::BoxCollider>()->SetSize({-2, 1, 1});
  EXPECT_TRUE(reports.Has("physics.bad_mass"));
  EXPECT_TRUE(reports.Has("physics.bad_drag"));
  EXPECT_TRUE(reports.Has("physics.bad_vector"));
  EXPECT_TRUE(reports.Has("physics.bad_shape"));
  EXPECT_EQ(rb.mass(), 1);
  EXPECT_EQ(g.GetComponent<wc::BoxCollider>()->size(), wc::Vec3(2, 1, 1));
  Steps(50);
  EXPECT_NEAR(10 - g.transform().position().y, 4.905f, 0.15f);
}

}  // namespace
}  // namespace wildcat::test
