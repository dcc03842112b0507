// The arm on a small rig: lowering and raising, driving, tool swaps, wear and dust.
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/MiningLogic/ManipulatorLogic/DrillParticlesController.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorMovement.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorSizeController.h"
#include "game/MiningLogic/ManipulatorLogic/PumpHolder.h"
#include "tests/game/Mining/ArmFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace wildcat {
namespace {

using ArmState = Manipulator::ArmState;

// Takes the small rig's arm through lowering, drilling, pumping and raising, and checks position,
// velocity, tool, contact list and dust at chosen moments. Most tests begin with Lower, which
// first gives the drill time to grow out, then switches on and stops in the frame control is
// handed over. From there a test steers the stick, feeds contacts or trigger entries by hand and
// advances time through fx. The driving test builds its own rig for each case instead of using
// this fixture.
class ManipulatorTest : public ::testing::Test, public test::ArmFixture {
 protected:
  int activated = 0, deactivated = 0;
  wc::Subscription a = arm.ManipulatorActivated.Subscribe([this] { ++activated; });
  wc::Subscription d = arm.ManipulatorDeactivated.Subscribe([this] { ++deactivated; });
  // This is the collider the rig names as _manipulatorCollider; the arm switches it on for
  // lowering and off when raising starts.
  wc::Collider& headCollider = *armObject.transform().Find("Head")->gameObject().GetComponent<wc::Collider>();
  wc::Animator& spin = *armObject.transform().Find("DrillSize/Drill")->gameObject().GetComponent<wc::Animator>();
};

TEST_F(ManipulatorTest, LoweringHandsOverControlOnlyAtTheWorkingPoint) {
  fx.Seconds(1.1);
  EXPECT_FALSE(headCollider.enabled()) << "at rest the arm's collider is off";
  EXPECT_FALSE(spin.enabled());
  SwitchOn();
  EXPECT_EQ(activated, 1) << "raised as soon as the switch comes on";
  EXPECT_TRUE(headCollider.enabled());
  EXPECT_TRUE(spin.enabled());
  EXPECT_TRUE(arm.IsActivationProcess());
  EXPECT_EQ(arm.CurrentArmState(), ArmState::Lowering);
  fx.Seconds(0.5);
  EXPECT_NEAR(ArmPosition().y, 4, 0.05f) << "a linear move from 10 to -2 over 1 s";
  EXPECT_FALSE(arm.CanToControl());
  fx.Seconds(0.5);
  EXPECT_NEAR(ArmPosition().y, -2, 1e-4f);
  EXPECT_TRUE(arm.CanToControl());
  EXPECT_FALSE(arm.IsActivationProcess());
  EXPECT_EQ(arm.CurrentArmState(), ArmState::Lowered);
}

TEST_F(ManipulatorTest, RaisingFrom12BelowTheRestTakesTwoSecondsAndEndsWithDeactivated) {
  Lower();
  // Steering first gives the arm a velocity and a turned rotation, so that the stop and the way
  // back have something to undo.
  Steer({1, 0});
  fx.Frames(3);
  EXPECT_GT(glm::length(body.velocity()), 1.0f);
  wc::Quat turned = armObject.transform().rotation();
  SwitchOff();
  EXPECT_FALSE(arm.CanToControl()) << "control goes at once";
  EXPECT_FALSE(headCollider.enabled());
  EXPECT_EQ(glm::length(body.velocity()), 0);
  EXPECT_FALSE(spin.enabled());
  EXPECT_EQ(arm.CurrentArmState(), ArmState::Raising);
  // The checks at 1.95 and 2.05 s close in on 12 / 6 = 2 s, so a noticeably shorter or longer rise
  // fails.
  fx.Seconds(1.95);
  EXPECT_EQ(deactivated, 0);
  EXPECT_TRUE(arm.IsActivationProcess());
  fx.Seconds(0.1);
  EXPECT_EQ(deactivated, 1) << "12 units at 6 units a second";
  EXPECT_FALSE(arm.IsActivationProcess());
  EXPECT_EQ(arm.CurrentArmState(), ArmState::Raised);
  EXPECT_NEAR(ArmPosition().y, 10, 1e-3f);
  EXPECT_LT(wc::Angle(armObject.transform().rotation(), wc::Euler(90, 0, 0)), 0.1f) << "back to the rest rotation";
  EXPECT_GT(wc::Angle(turned, wc::Euler(90, 0, 0)), 1.0f) << "the steering had turned it";
  EXPECT_TRUE(arm.IsDrillActivated()) << "the tool is left as it was";
}

TEST(ManipulatorDriving, TheStickDrivesOnlyALoweredArmWithTheDrillOut) {
  struct Case {
    const char* when;
    std::function<void(test::ArmFixture&)> setUp;
    bool drives;
  };
  const Case cases[] = {
      {"raised", [](test::ArmFixture& t) { t.fx.Seconds(1.1); }, false},
      {"lowering", [](test::ArmFixture& t) { t.fx.Seconds(1.1), t.SwitchOn(), t.fx.Seconds(0.5); }, false},
      {"lowered, drill out", [](test::ArmFixture& t) { t.Lower(); }, true},
      {"lowered, pump out",
       [](test::ArmFixture& t) {
         // 1.3 s covers the drill shrinking (0.5 s), the pump growing (0.5 s) and docking (0.2 s),
         // so the swap is over.
         t.Lower(), t.tools.ActivatePump({0, 0, 0}, nullptr), t.fx.Seconds(1.3);
       },
       false},
      {"lowered, drill shrinking for the pump",
       [](test::ArmFixture& t) {
         // 0.6 s is past the drill's 0.5 s of shrinking and before the pump is fully out at 1 s.
         // Until the shrinking ends the drill still counts as out.
         t.Lower(), t.tools.ActivatePump({0, 0, 0}, nullptr), t.fx.Seconds(0.6);
       },
       false},
      {"raising", [](test::ArmFixture& t) { t.Lower(), t.SwitchOff(), t.fx.Frames(2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    test::ArmFixture t;
    c.setUp(t);
    t.Steer({0, -1});
    t.fx.Frames(1);
    if (c.drives) {
      EXPECT_NEAR(t.body.velocity().y, -5, 1e-4f) << "the finger's direction times the speed";
      EXPECT_NEAR(t.arm.Movement()->MovementDirection().y, -5, 1e-4f);
    } else {
      // Zero is also right for lowering and raising: the arm changes its position then without a
      // velocity on the rigidbody.
      EXPECT_EQ(glm::length(t.body.velocity()), 0);
    }
  }
}

TEST_F(ManipulatorTest, ReleasingTheStickStopsTheArmAtOnceAndKeepsItsHeading) {
  Lower();
  Steer({1, 0});
  fx.Seconds(0.5);
  wc::Quat heading = armObject.transform().rotation();
  EXPECT_LT(wc::Angle(heading, wc::LookRotation({1, 0, 0})), 10.0f) << "it turned towards where it goes";
  stick.PointerUp();
  fx.Frames(1);
  EXPECT_EQ(glm::length(body.velocity()), 0);
  fx.Frames(5);
  EXPECT_LT(wc::Angle(armObject.transform().rotation(), heading), 0.01f);
}

TEST_F(ManipulatorTest, EveryListedPartTakesItsHitEvenWhenAnotherBreaksOnTheTick) {
  Lower();
  GroundBlockPart& weak = Part(1);
  GroundBlockPart& strong = Part(2);
  int weakBroken = 0;
  wc::Subscription s = weak.Broken.Subscribe([&](GroundBlockPart*) { ++weakBroken; });
  // The weak part is listed first and breaks on the tick, which removes it from the list while the
  // hits are being dealt. Walking the live list by position would then skip the strong part, which
  // has moved up into the first place.
  Touch(weak);
  Touch(strong);
  ASSERT_EQ(ContactCount(), 2u);
  fx.Seconds(0.5);  // one tick, drill force 1
  EXPECT_EQ(weakBroken, 1);
  EXPECT_EQ(ContactCount(), 1u) << "the broken part left the list at once";
  EXPECT_FLOAT_EQ(strong.Health(), 1) << "the part after it still took its hit";
  fx.Seconds(0.5);
  EXPECT_EQ(ContactCount(), 0u) << "health 2 against force 1 breaks on the second tick";
}

TEST_F(ManipulatorTest, TheForceLevelIsReadAtEveryHitAndWearGoesOnWhileTheArmRises) {
  Lower();
  GroundBlockPart& part = Part(3);
  Touch(part);
  // The level is raised after the contact began, so a force remembered from Touch would fail: the
  // hit is 2, leaving 3 - 2 = 1, where the old force would leave 2.
  progress.UpgradeLevelsData.ManipulatorUpgradeData.ForceData.CurrentLevel = 1;  // force 2
  fx.Seconds(0.5);
  EXPECT_FLOAT_EQ(part.Health(), 1);
  // Raising clears the contact list; a part touching the drill on the way up wears all the same.
  SwitchOff();
  EXPECT_EQ(ContactCount(), 0u);
  // No end of contact is fed and the rise takes 2 s, so an empty list after 0.5 s means the part
  // broke: the second hit of 2 exceeds the remaining 1.
  Touch(part);
  fx.Seconds(0.5);
  EXPECT_EQ(ContactCount(), 0u) << "broken by the hit taken while rising";
}

TEST_F(ManipulatorTest, ContactsAreListedPerContactAndLeaveWhenTheyEnd) {
  Lower();
  GroundBlockPart& part = Part(3);
  auto& rock = e.CreateObject("rock");
  rock.AddComponent<wc::BoxCollider>();
  contacts.OnCollisionEnter(ContactWith(rock));
  EXPECT_EQ(ContactCount(), 0u) << "something that is not ground is ignored";
  Touch(part);
  Touch(part);  // a second of the arm's colliders
  // The same part is listed twice, once per contact. With a single entry the first Untouch would
  // drop a part that another collider still touches.
  EXPECT_EQ(ContactCount(), 2u);
  Untouch(part);
  EXPECT_EQ(ContactCount(), 1u);
  Untouch(part);
  EXPECT_EQ(ContactCount(), 0u);
  // Once raised and cleared, a part that breaks later is nothing to the arm.
  Touch(part);
  SwitchOff();
  part.TakeDamage(10);
  EXPECT_EQ(ContactCount(), 0u);
}

TEST_F(ManipulatorTest, DustRunsWhileTheDrillTouchesGroundAndSettlesAfterTheLastContact) {
  Lower();
  auto& dust = *armObject.transform().Find("Dust")->gameObject().GetComponent<wc::ParticleSystem>();
  EXPECT_FALSE(dust.isEmitting());
  GroundBlockPart& part = Part(3);
  Touch(part);
  fx.Frames(1);
  EXPECT_TRUE(dust.isEmitting());
  Untouch(part);
  // 0.2 s and 0.35 s after the last contact lie on either side of the rig's 0.3 s.
  fx.Seconds(0.2);
  EXPECT_TRUE(dust.isEmitting()) << "it keeps going for 0.3 s";
  fx.Seconds(0.15);
  EXPECT_FALSE(dust.isEmitting());
}

TEST_F(ManipulatorTest, TheSizeUpgradeShowsAtTheNextEntry) {
  auto& capsule = *armObject.transform().Find("DrillCollider")->gameObject().GetComponent<wc::CapsuleCollider>();
  wc::Transform& drill = *armObject.transform().Find("DrillSize");
  progress.UpgradeLevelsData.ManipulatorUpgradeData.SizeData.CurrentLevel = 2;  // values 1, 1.2, 1.5
  EXPECT_FLOAT_EQ(drill.localScale().x, 1) << "bought while mining: nothing changes yet";
  // Called directly here in place of the next entry; until then the bought level is stored but not
  // applied.
  arm.SizeController()->InitializeSize();
  EXPECT_EQ(drill.localScale(), wc::Vec3(1.5f));
  // Each measure is the rig's own value times 1.5: radius 0.4 to 0.6, height 2 to 3, centre 1 to
  // 1.5 along z.
  EXPECT_FLOAT_EQ(capsule.radius(), 0.6f);
  EXPECT_FLOAT_EQ(capsule.height(), 3);
  EXPECT_EQ(capsule.center(), wc::Vec3(0, 0, 1.5f));
  // The factor applies to the recorded values, not to the current ones.
  arm.SizeController()->InitializeSize();
  // Scaling the current radius once more would give 0.6 * 1.5 = 0.9.
  EXPECT_FLOAT_EQ(capsule.radius(), 0.6f);
}

TEST_F(ManipulatorTest, TouchingADepositSwapsToThePumpDocksAndSwapsBackWhenItIsEmpty) {
  auto& drillCollider = *armObject.transform().Find("DrillCollider")->gameObject().GetComponent<wc::Collider>();
  wc::GameObject& drill = armObject.transform().Find("DrillSize/Drill")->gameObject();
  wc::GameObject& pump = armObject.transform().Find("Pump")->gameObject();
  Lower();
  EXPECT_TRUE(arm.IsDrillActivated());
  EXPECT_FALSE(pump.activeSelf()) << "the pump was put away when the scene started";
  auto& depositObject = e.CreateObject("deposit");
  // The deposit lies 3 units aside and 4 below the working point, so docking has to move the arm
  // to bring the intake there.
  depositObject.transform().SetPosition({3, -6, 0});
  auto& depositCollider = depositObject.AddComponent<wc::SphereCollider>();
  auto& deposit = depositObject.AddComponent<OilDeposit>();
  auto& trigger = *armObject.transform().Find("ToolTrigger")->gameObject().GetComponent<TriggerObserver>();
  trigger.OnTriggerEnter(depositCollider);
  // 0.45 and 0.55 s bracket the 0.5 s the drill needs to shrink; the tool state and the drill's
  // collider change at the end of that, not at the start.
  fx.Seconds(0.45);
  EXPECT_TRUE(arm.IsDrillActivated()) << "still out while it shrinks";
  EXPECT_TRUE(drillCollider.enabled());
  fx.Seconds(0.1);
  EXPECT_FALSE(arm.IsDrillActivated());
  EXPECT_FALSE(drillCollider.enabled());
  EXPECT_FALSE(drill.activeSelf());
  EXPECT_TRUE(pump.activeSelf());
  // The stick stays pulled from here to the end, so the last check shows driving resume without a
  // new touch.
  Steer({1, 0});
  fx.Seconds(0.7);  // the pump grows 0.5 s, then docks 0.2 s
  EXPECT_EQ(glm::length(body.velocity()), 0) << "no driving with the pump out";
  wc::Vec3 intake = pump.transform().Find("Intake")->position();
  EXPECT_LT(wc::Distance(intake, deposit.OilBottomPosition()), 1e-3f) << "the intake sits on the deposit's bottom";
  EXPECT_TRUE(deposit.IsSucking());
  EXPECT_EQ(tools.Pump()->CurrentDeposit(), &deposit);
  trigger.OnTriggerEnter(depositCollider);
  fx.Frames(1);
  EXPECT_EQ(tools.CurrentToolState(), ManipulatorToolsToggleController::ToolState::Pumping) << "no second swap";
  int emptied = 0;
  wc::Subscription s = deposit.AllParticlesSucked.Subscribe([&](OilDeposit*) { ++emptied; });
  fx.Seconds(2.6);  // the pocket drains
  EXPECT_EQ(emptied, 1);
  fx.Seconds(1.05);
  EXPECT_TRUE(arm.IsDrillActivated()) << "the pump shrinks and the drill grows back";
  EXPECT_TRUE(drillCollider.enabled());
  EXPECT_FALSE(pump.activeSelf());
  fx.Frames(1);
  EXPECT_GT(glm::length(body.velocity()), 1.0f) << "and the stick drives again";
}

}  // namespace
}  // namespace wildcat
