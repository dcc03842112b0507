// Entering and leaving mining mode on the real templates: the order of the steps, the guards
// against a second transition, the save on leaving.
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/MinesLogic/MinesExitsObserver.h"
#include "game/MiningLogic/FuelDecreaseController.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorSizeController.h"
#include "game/UI/HUD/Transition/TransitionPanel.h"
#include "tests/game/Mining/MiningFixture.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Puts the mining events and the saves into one log, so a test can compare their order as a single
// list. SetUp subscribes after the fixture has been built, which keeps anything raised during
// start-up out of the log.
class MiningSystemTest : public ::testing::Test, public test::MiningFixture {
 protected:
  std::vector<std::string> log;
  // Belongs to the derived class, so it is destroyed before the fixture base that holds the engine
  // and the mining system, and the handlers are gone by then.
  wc::SubscriptionSet subs;
  void SetUp() override {
    subs += mining.ActivationStarted.Subscribe([this] { log.push_back("ActivationStarted"); });
    subs += mining.DeactivationStarted.Subscribe([this] { log.push_back("DeactivationStarted"); });
    // The holder's state is read inside the handler. The entry therefore proves that the holder
    // was already switched when listeners were told, not merely some time later.
    subs += mining.Activated.Subscribe([this] {
      log.push_back(std::string("Activated, holder ") + (mining.MiningHolder()->activeSelf() ? "shown" : "hidden"));
    });
    subs += mining.Deactivated.Subscribe([this] {
      log.push_back(std::string("Deactivated, holder ") + (mining.MiningHolder()->activeSelf() ? "shown" : "hidden"));
    });
    // Writes to the same log as the events, which is what lets a test see that the save comes
    // after Deactivated.
    save->onSave = [this] { log.push_back("saved"); };
  }
};

TEST_F(MiningSystemTest, EnteringSwitchesBehindTheCoverAndLeavingSavesAfterDeactivated) {
  EXPECT_FALSE(mining.MiningHolder()->activeSelf()) << "hidden by the start-up step";
  EXPECT_EQ(mining.CurrentFuelData(), nullptr);
  // No frame runs between this and the next checks, so the first event, the mode, the mine type
  // and the fuel record are all set within the call itself.
  enters.MineEntered.Invoke(MineType::Mine2);
  EXPECT_EQ(log, (std::vector<std::string>{"ActivationStarted"}));
  EXPECT_EQ(mining.Mode(), MiningMode::entering);
  EXPECT_EQ(mining.CurrentActivatedMineType(), MineType::Mine2);
  // A fatal check, because the lines below dereference the record.
  ASSERT_NE(mining.CurrentFuelData(), nullptr);
  EXPECT_EQ(mining.CurrentFuelData()->MineType, MineType::Mine2) << "a mine without a record gets one";
  EXPECT_EQ(mining.CurrentFuelData()->CurrentFuelCount, 100);
  EXPECT_EQ(arm.GetFuelDecreaseController()->CurrentFuelData(), mining.CurrentFuelData())
      << "the arm burns that record";
  // The two waits straddle the moment of full cover at 0.4 s: the first stops at 0.35 s, the
  // second at 0.45 s.
  fx.Seconds(kToCover - 0.05);
  EXPECT_EQ(log.size(), 1u) << "nothing switches before the screen is covered";
  fx.Seconds(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"ActivationStarted", "Activated, holder shown"}));
  EXPECT_EQ(mining.Mode(), MiningMode::mining);
  // Brings the time since entry to 1.45 s, past the whole 1.15 s transition, before the exit is
  // pressed.
  fx.Seconds(1);
  controls.OnClickExitFromManipulatorButton();
  EXPECT_EQ(mining.Mode(), MiningMode::leaving);
  // Leaving uses the same cover time, so 0.45 s is enough for the switch and the save. The mode is
  // back to driving while the screen is still uncovering.
  fx.Seconds(kToCover + 0.05);
  EXPECT_EQ(log, (std::vector<std::string>{"ActivationStarted", "Activated, holder shown", "DeactivationStarted",
                                           "Deactivated, holder hidden", "saved"}));
  EXPECT_EQ(mining.Mode(), MiningMode::driving);
  EXPECT_EQ(mining.CurrentActivatedMineType(), MineType::Mine2) << "the last mine is remembered after leaving";
  EXPECT_EQ(mining.CurrentFuelData()->MineType, MineType::Mine2);
}

// Tries requests that do not fit the mode: an exit while driving, an entry and an exit while
// entering, and an exit while leaving. Each must be dropped, not queued for later.
TEST_F(MiningSystemTest, ASecondEntryOrAnExitOutOfTurnStartsNoSecondTransition) {
  controls.OnClickExitFromManipulatorButton();
  EXPECT_TRUE(log.empty()) << "no exit while driving";
  enters.MineEntered.Invoke(MineType::Mine1);
  // Arrives while the entry to Mine1 is under way. Were it accepted, the mine type checked below
  // would be Mine2 and the log would hold a second ActivationStarted.
  enters.MineEntered.Invoke(MineType::Mine2);
  controls.OnClickExitFromManipulatorButton();
  fx.Seconds(kWholeTransition);
  EXPECT_EQ(mining.CurrentActivatedMineType(), MineType::Mine1);
  EXPECT_EQ(log, (std::vector<std::string>{"ActivationStarted", "Activated, holder shown"}));
  // The first press moves the mode to leaving, so the second finds it no longer mining and does
  // nothing.
  controls.OnClickExitFromManipulatorButton();
  controls.OnClickExitFromManipulatorButton();
  fx.Seconds(kWholeTransition);
  EXPECT_EQ(save->saves, 1) << "one leaving, one save";
  EXPECT_EQ(std::count(log.begin(), log.end(), "DeactivationStarted"), 1);
}

TEST_F(MiningSystemTest, TheExitsObserverHearsDeactivatedAfterTheInteriorsHandedOverTheVisitsGoods) {
  // Subscribed after the mining system was built, as level assembly does it.
  auto& exits = e.CreateObject("MinesExitsObserver").AddComponent<MinesExitsObserver>();
  exits.Construct(&mining);
  // Filled beforehand with a weight of -1, so that an event that never came could not pass for a
  // match with the goods.
  GoodsTable seen{{ItemType::RawGold, -1}};
  // The handler copies the table as it stands when the event arrives, so the check after Leave
  // does not depend on what becomes of the system's own table. The subscription is declared after
  // seen and is therefore dropped before it.
  wc::Subscription s = exits.MineExited.Subscribe([&](MiningSystem* ms) { seen = ms->CollectedItemsWeights(); });
  fx.engine().AddModule(std::make_unique<wc::FluidModule>());  // the deposits' oil moves
  Enter();
  DestructibleMine* interior = mining.DestructibleMinesController()->SpawnedMine(MineType::Mine1);
  ASSERT_NE(interior, nullptr) << "the interior is built on the first visit";
  EXPECT_TRUE(interior->transform().IsChildOf(mining.MiningHolder()->transform())) << "inside the mining scene";
  OilDeposit* deposit = interior->OilDeposits().front().get();
  // Copied now, because the deposit no longer exists once its oil is gone.
  GoodsTable goods = deposit->ItemsWeights();
  // The pocket's oil is pulled into an intake at its docking point until none is left.
  wc::Transform& intake = e.CreateObject("Intake").transform();
  intake.SetPosition(deposit->OilBottomPosition());
  arm.transform().SetPosition(deposit->transform().position());  // docked: the pocket is shown
  // The reference turns false when the deposit is destroyed, which the raw pointer cannot show.
  wc::Ref<OilDeposit> pocket(deposit);
  deposit->SuckOut(&intake);
  // Waits up to 60 times half a second, 30 s, and stops early once the pocket is gone. The
  // assertion after it tells the two endings apart.
  for (int i = 0; i < 60 && pocket; ++i) fx.Seconds(0.5);
  ASSERT_FALSE(pocket) << "the pocket was sucked empty";
  Leave();
  EXPECT_EQ(seen, goods) << "the mine that throws the goods out sees this visit's table";
  EXPECT_FALSE(interior->gameObject().activeSelf()) << "hidden with the visit's end";
}

// The level is an index into the size table, so level 2 means Values[2]. The factor is taken on
// entry and kept for the visit; a level bought meanwhile counts from the next entry on.
TEST_F(MiningSystemTest, TheSizeUpgradeAppliesAtEachEntry) {
  progress.UpgradeLevelsData.ManipulatorUpgradeData.SizeData.CurrentLevel = 2;
  float expected = config->DrillSizeLevelsData.Values[2];
  Enter();
  EXPECT_FLOAT_EQ(arm.SizeController()->CurrentScaleFactor(), expected);
  // Written straight to the progress the arm was loaded with, so the checks show both that the arm
  // holds its factor now and that it reads the new level when it enters again.
  progress.UpgradeLevelsData.ManipulatorUpgradeData.SizeData.CurrentLevel = 3;
  EXPECT_FLOAT_EQ(arm.SizeController()->CurrentScaleFactor(), expected) << "bought while mining";
  Leave();
  Enter();
  EXPECT_FLOAT_EQ(arm.SizeController()->CurrentScaleFactor(), config->DrillSizeLevelsData.Values[3]);
}

}  // namespace
}  // namespace wildcat
