// Damage numbers over the ground the drill hits, in the real mining scene.
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/MinesLogic/Mine.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"
#include "game/MiningLogic/ManipulatorLogic/BlockPartsDestroyer.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/ObjectsPool/DamagingText.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Plays in the full Initial scene, so the spawner is wired as in the game, but raises the drill's
// damage event by hand. The amounts, the parts and the frame they fall in are then exact.
TEST(DamageTextSpawner, ShowsOneNumberATickOverTheFirstPartHitInFrontOfIt) {
  test::EngineFixture fx;
  ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
  fx.Seconds(3);
  auto& mining = *wc::FindObjectOfType<MiningSystem>();
  // Raises the mine's own event in place of driving the car there. The rest of the entry runs as
  // usual and needs the wait below for its transition.
  for (auto* m : wc::FindObjectsOfType<Mine>())
    if (m->MineType() == MineType::Mine1) m->Entered.Invoke(m);
  fx.Seconds(2.2);
  ASSERT_EQ(mining.Mode(), MiningMode::mining);
  DestructibleMine* interior = mining.DestructibleMinesController()->SpawnedMine(MineType::Mine1);
  ASSERT_NE(interior, nullptr);
  GroundBlockPart& a = *interior->GroundBlockParts()[10];
  GroundBlockPart& b = *interior->GroundBlockParts()[11];
  // The search takes in the free instances waiting in the pool too, so Activated is what picks out
  // the numbers in use.
  auto active = [] {
    std::vector<DamagingText*> out;
    for (auto* t : wc::FindObjectsOfType<DamagingText>(true))
      if (t->Activated()) out.push_back(t);
    return out;
  };
  ASSERT_TRUE(active().empty());
  auto* destroyer = mining.Manipulator()->GetComponent<BlockPartsDestroyer>();
  destroyer->PartDamaged.Invoke(a, 2.5f);
  // No frame has passed since the first hit, so this one must add nothing. The number stays over
  // part a and shows a's damage, 2.5 cut to 2.
  destroyer->PartDamaged.Invoke(b, 2.5f);  // the same tick
  auto shown = active();
  ASSERT_EQ(shown.size(), 1u);
  wc::Vec3 at = shown[0]->transform().position(), part = a.transform().position();
  // The tolerance leaves room for a shift to the side of the part.
  EXPECT_NEAR(at.x, part.x, 0.9f);
  EXPECT_LT(at.z, part.z) << "in front of the ground, toward the camera";
  auto* label = shown[0]->GetComponentInChildren<wc::Text>();
  EXPECT_EQ(label->text(), "\u20132");
  // One frame is enough for a new number to be allowed, while the first is still showing, hence
  // two.
  fx.Frames(1);
  destroyer->PartDamaged.Invoke(b, 1);
  EXPECT_EQ(active().size(), 2u) << "the next tick has its own";
  fx.Seconds(1);
  EXPECT_TRUE(active().empty()) << "each is gone within a second";
}

}  // namespace
}  // namespace wildcat
