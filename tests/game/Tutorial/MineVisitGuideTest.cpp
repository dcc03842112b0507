// The hands that see a new player through the first mine visit, in the real Level1: the switch
// while the arm is up, a swipe toward the nearest oil pocket while it is down, the switch again
// once the visit has enough to fill the car, then the exit.
#include "engine/scene/Engine.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/MinesLogic/Mine.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorMovement.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/Tutorial/TutorialHandler.h"
#include "game/Tutorial/TutorialPointers.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

TEST(MineVisitGuide, LeadsThroughTheFirstVisitUntilTheCarWillBeFull) {
  test::EngineFixture fx;
  ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
  fx.Seconds(3);
  auto& tutorial = *wc::FindObjectOfType<TutorialHandler>();
  auto& mining = *wc::FindObjectOfType<MiningSystem>();
  ControlPanelUI& controls = *wc::FindObjectOfType<HeadUpDisplay>()->ControlPanelUI();
  Mine* mine1 = nullptr;
  for (auto* m : wc::FindObjectsOfType<Mine>())
    if (m->MineType() == MineType::Mine1) mine1 = m;
  ASSERT_NE(mine1, nullptr);
  auto pointer = [&] { return tutorial.CurrentPointer(); };
  auto state = [&] { return std::string(tutorial.StateMachine()->ActiveStep()->Name()); };

  mine1->Entered.Invoke(mine1);  // into mining mode, as the car holding still in the entrance does
  fx.Seconds(2.2);
  ASSERT_EQ(mining.Mode(), MiningMode::mining);
  ASSERT_EQ(pointer().target, controls.ToggleMiningButtonTransform()) << "step 1's hand";
  controls.OnClickByToggleMiningButton();
  fx.Seconds(4.2);  // the arm comes down; the steering hint runs its 4 s
  ASSERT_EQ(state(), "FirstCollectOilState");
  ASSERT_EQ(mining.Manipulator()->CurrentArmState(), Manipulator::ArmState::Lowered);

  // Arm down, nothing pumped yet: the dragging hand swipes toward the nearest pocket.
  fx.Frames(1);
  EXPECT_EQ(pointer().kind, TutorialHandler::Pointer::Kind::Drag);
  EXPECT_EQ(pointer().target, controls.DragAreaTransform());
  wc::Vec2 way = tutorial.DraggingHand()->gameObject().GetComponent<HandPlacement>()->Direction();
  DestructibleMine* interior = mining.DestructibleMinesController()->SpawnedMine(MineType::Mine1);
  ASSERT_NE(interior, nullptr);
  wc::Vec3 head = mining.Manipulator()->Movement()->Rigidbody()->transform().position();
  float nearest = 1e9f;
  wc::Vec2 expected(0);
  for (auto& deposit : interior->OilDeposits()) {
    wc::Vec3 d = deposit->transform().position() - head;
    if (glm::length(wc::Vec2(d.x, d.y)) < nearest) {
      nearest = glm::length(wc::Vec2(d.x, d.y));
      expected = glm::normalize(wc::Vec2(d.x, d.y));
    }
  }
  EXPECT_NEAR(way.x, expected.x, 1e-3);
  EXPECT_NEAR(way.y, expected.y, 1e-3);
  EXPECT_NEAR(glm::length(way), 1, 1e-4);

  // Less than a full car's worth pumped out: keep steering. Then enough: raise the arm.
  PlayerProgress& progress = *AllServices::Container().Single<IPersistentProgressService>()->Progress();
  int room = progress.InventoryData.MaxItemsWeight - progress.InventoryData.GetCurrentWeight();
  (*interior->CollectedItemsWeights())[ItemType::Oil] = room - 1;
  fx.Frames(1);
  EXPECT_EQ(pointer().kind, TutorialHandler::Pointer::Kind::Drag) << "the car would not be full";
  (*interior->CollectedItemsWeights())[ItemType::Oil] = room;
  fx.Frames(1);
  EXPECT_EQ(pointer().kind, TutorialHandler::Pointer::Kind::Tap);
  EXPECT_EQ(pointer().target, controls.ToggleMiningButtonTransform());
  controls.OnClickByToggleMiningButton();
  fx.Frames(1);
  EXPECT_EQ(pointer().kind, TutorialHandler::Pointer::Kind::None) << "nothing to do while the arm rises";
  fx.Seconds(6);
  ASSERT_EQ(mining.Manipulator()->CurrentArmState(), Manipulator::ArmState::Raised);
  EXPECT_EQ(pointer().target, controls.ExitFromManipulatorButtonTransform());
  controls.OnClickExitFromManipulatorButton();
  fx.Seconds(3);
  EXPECT_EQ(mining.Mode(), MiningMode::driving);
  EXPECT_NE(pointer().kind, TutorialHandler::Pointer::Kind::Tap) << "out of the mine, no hand";
  EXPECT_FALSE(tutorial.ClickingHand()->gameObject().activeSelf());
  EXPECT_FALSE(tutorial.DraggingHand()->gameObject().activeSelf());
}

}  // namespace
}  // namespace wildcat
