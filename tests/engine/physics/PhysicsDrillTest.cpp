// What a mine drill asks of the physics: a velocity-driven arm is stopped by sleeping kinematic
// ground parts and hears each one it touches; a part that breaks loose (collider off, dynamic, a
// push and a spin) tumbles away; a tool moved by a tween can still feel kinematic ground.
#include "tests/engine/physics/PhysicsTestSupport.h"

#include <algorithm>

namespace wildcat::test {
namespace {

constexpr float kPart = 0.5f;

// Sets the arm's velocity every frame, as the manipulator's movement does.
class ArmDriver : public wc::Component {
 public:
  void Update() override { GetComponent<wc::Rigidbody>()->SetVelocity(velocity); }
  wc::Vec3 velocity{0};
};

class PhysicsDrill : public PhysicsFixture {
 protected:
  // A wall of parts in the x-y plane: `columns` x `rows`, top surface at y = 0, one part deep in z.
  void Ground(int rows) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x) {
        auto& g = Box("part " + std::to_string(x) + "," + std::to_string(y),
                      {(float(x) + 0.5f) * kPart, -(float(y) + 0.5f) * kPart, 0}, {kPart, kPart, kPart},
                      Body::Kinematic);
        auto& rb = *g.GetComponent<wc::Rigidbody>();
        rb.SetUseGravity(false);
        // Re-enabled so that it joins the world asleep, as a part loaded from its template does.
        rb.SetStartAsleep(true);
        rb.SetEnabled(false);
        rb.SetEnabled(true);
        parts.push_back(&g);
      }
  }
  wc::GameObject& Part(int x, int y) { return *parts[size_t(y * columns + x)]; }

  // The arm: a capsule standing on its end, gravity off, held in the plane and upright.
  wc::GameObject& Arm(wc::Vec3 pos) {
    auto& g = Object("arm", pos);
    auto& c = g.AddComponent<wc::CapsuleCollider>();
    c.SetRadius(0.3f);
    c.SetHeight(1.2f);
    auto& rb = g.AddComponent<wc::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetFreezeRotation(true);
    rb.SetFreezePosition(false, false, true);
    g.AddComponent<ArmDriver>();
    return g;
  }
  float ArmBottom(wc::GameObject& arm) { return arm.transform().position().y - 0.6f; }
  int SleepingParts() {
    return int(std::count_if(parts.begin(), parts.end(),
                             [](wc::GameObject* g) { return g->GetComponent<wc::Rigidbody>()->IsSleeping(); }));
  }
  // Frames of the game's clock: one or two 50 Hz steps each.
  void Frames(int n) { fx.Frames(n, 1.0f / 30.0f); }

  int columns = 12;
  std::vector<wc::GameObject*> parts;
};

TEST_F(PhysicsDrill, AnArmPressingIntoSleepingGroundIsStoppedAndHearsEachPartItTouches) {
  Ground(6);
  Frames(1);
  ASSERT_EQ(SleepingParts(), int(parts.size())) << "parts that start asleep stay asleep as their colliders join";

  auto& arm = Arm({3.0f, 1.5f, 0});
  auto& log = Log(arm);
  arm.GetComponent<ArmDriver>()->velocity = {0, -5, 0};
  Frames(60);  // two seconds of pushing at 5 m/s: far enough to cross the whole ground
  EXPECT_GT(ArmBottom(arm), -0.05f) << "the ground holds the arm at its surface";
  EXPECT_NEAR(arm.transform().position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(arm.transform().position().z, 0.0f, 1e-4f);
  // It stands on the corner of parts 5 and 6 of the top row.
  auto heard = log.Take();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (Events{"CollisionEnter:part 5,0", "CollisionEnter:part 6,0"}));
  EXPECT_EQ(SleepingParts(), int(parts.size())) << "the arm pressing on parts does not wake them";
  EXPECT_LE(world.stats().broadphasePairs, 8) << "parts never pair with each other, only with the arm";

  // Wearing: a part whose collider goes (what breaking does) leaves at once, and the arm sinks
  // into the gap until the next part holds it.
  Part(5, 0).GetComponent<wc::Collider>()->SetEnabled(false);
  Part(6, 0).GetComponent<wc::Collider>()->SetEnabled(false);
  heard = log.Take();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (Events{"CollisionExit:part 5,0", "CollisionExit:part 6,0"}));
  Frames(30);
  EXPECT_NEAR(ArmBottom(arm), -kPart, 0.05f) << "down one row, on the parts below";
  heard = log.Take();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (Events{"CollisionEnter:part 5,1", "CollisionEnter:part 6,1"}));

  // Sideways into the wall of the hole: stopped by the parts beside it, never through them.
  arm.GetComponent<ArmDriver>()->velocity = {5, -1, 0};
  Frames(30);
  EXPECT_LT(arm.transform().position().x, 3.5f - 0.3f + 0.05f) << "held by the side of the hole";
  EXPECT_GT(ArmBottom(arm), -kPart - 0.05f);
}

TEST_F(PhysicsDrill, APartBreakingLooseWithoutItsColliderFallsAndTumbles) {
  Ground(3);
  Frames(90);
  auto& part = Part(4, 0);
  auto& rb = *part.GetComponent<wc::Rigidbody>();
  wc::Vec3 start = part.transform().position();

  part.GetComponent<wc::Collider>()->SetEnabled(false);
  rb.SetKinematic(false);
  rb.SetUseGravity(true);
  rb.AddForce(wc::Vec3(0, 3, 0), wc::ForceMode::Impulse);
  rb.AddTorque(wc::Vec3(2, 2, 2), wc::ForceMode::Impulse);
  Frames(1);
  EXPECT_GT(rb.velocity().y, 2.0f) << "the push lifts it";
  wc::Vec3 spin = rb.angularVelocity();
  EXPECT_GT(spin.x, 1.0f);
  EXPECT_GT(spin.y, 1.0f);
  EXPECT_GT(spin.z, 1.0f) << "a body without colliders keeps its shape's inertia: the torque turns it";
  Frames(45);
  EXPECT_LT(part.transform().position().y, start.y - 1.0f) << "gravity takes it down through the ground";
  EXPECT_GT(std::fabs(glm::dot(part.transform().up(), wc::Vec3(0, 1, 0)) - 1), 0.01f) << "it has turned";
  EXPECT_EQ(SleepingParts(), int(parts.size()) - 1) << "its neighbours sleep on";
  EXPECT_EQ(world.stats().broadphasePairs, 0);
}

// A kinematic tool moved by its transform across a kinematic part and a static collider.
struct KinematicCase {
  const char* name;
  bool kinematicContacts;
  Body other;
};
inline void PrintTo(const KinematicCase& c, std::ostream* os) { *os << c.name; }


class PhysicsKinematicContacts : public PhysicsFixture, public ::testing::WithParamInterface<KinematicCase> {};

TEST_P(PhysicsKinematicContacts, AreReportedOnlyWhenTheToolAsksAndPushNothing) {
  const KinematicCase& c = GetParam();
  auto& ground = Box("ground", {2, 0, 0}, {1, 1, 1}, c.other);
  auto& tool = Box("tool", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  auto& rb = *tool.GetComponent<wc::Rigidbody>();
  rb.SetKinematicContacts(c.kinematicContacts);
  auto& toolLog = Log(tool);
  auto& groundLog = Log(ground);
  Steps(120);  // the ground part has gone to sleep
  for (int i = 1; i <= 20; ++i) {
    tool.transform().SetPosition({0.2f * float(i), 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(ground.transform().position().x, 2, 1e-6f) << "neither side is pushed";
  EXPECT_NEAR(tool.transform().position().x, 4, 1e-6f);
  if (c.kinematicContacts) {
    EXPECT_EQ(toolLog.Take(), (Events{"CollisionEnter:ground", "CollisionExit:ground"}));
    EXPECT_EQ(groundLog.Take(), (Events{"CollisionEnter:tool", "CollisionExit:tool"}));
  } else {
    EXPECT_TRUE(toolLog.Take().empty());
    EXPECT_TRUE(groundLog.Take().empty());
  }

  // Switched on while overlapping: the contact begins at the next step.
  tool.transform().SetPosition({2, 0, 0});
  rb.SetKinematicContacts(false);
  Steps(2);
  toolLog.Take();
  rb.SetKinematicContacts(true);
  Steps(1);
  EXPECT_EQ(toolLog.Take(), (Events{"CollisionEnter:ground"}));
  rb.SetKinematicContacts(false);
  Steps(1);
  EXPECT_EQ(toolLog.Take(), (Events{"CollisionExit:ground"}));
}

INSTANTIATE_TEST_SUITE_P(PhysicsDrill, PhysicsKinematicContacts,
                         ::testing::Values(KinematicCase{"KinematicPartOn", true, Body::Kinematic},
                                           KinematicCase{"StaticColliderOn", true, Body::None},
                                           KinematicCase{"KinematicPartOff", false, Body::Kinematic},
                                           KinematicCase{"StaticColliderOff", false, Body::None}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace wildcat::test
