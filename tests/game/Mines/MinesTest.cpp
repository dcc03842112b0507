// Mines on their real templates: throwing a visit's goods out of the mouth, the landing sides,
// only the mined mine spawning, the fuel intake and the fuel display, and the drill-force lock.
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/Data/PlayerProgress.h"
#include "game/FuelStationLogic/Barrel.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/MinesLogic/MineLockerController.h"
#include "game/MinesLogic/Mine.h"
#include "game/MinesLogic/MinesExitsObserver.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/Player/FuelLogic/FuelHolder.h"
#include "tests/support/TestEnv.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Puts mines built from their real templates through the end of a visit, a fuel delivery and
// upgrades, and checks which goods come out, what the label shows and whether the entrance is
// open. Make builds a mine on the fixture's config and progress, so a test steers it by changing
// the fuel record or an upgrade level in progress. Carrier supplies the car collider that is fed
// to the intake's observer by hand, and fx advances time for the delayed spawning.
class MinesTest : public ::testing::Test {
 protected:
  // Members are initialised in this order: the engine fixture before Resources::Current() is asked
  // for the config, and the config before progress dereferences it.
  test::EngineFixture fx;
  std::shared_ptr<UpgradesConfig> config = wc::Resources::Current().Load<UpgradesConfig>("Configs/UpgradesConfig");
  PlayerProgress progress{"Level1", *config};

  Mine& Make(const char* type, wc::Vec3 at = {0, 0, 0}) {
    wc::GameObject& g = *wc::TemplateRef<>(std::string("Mines/") + type).Instantiate(at);
    Mine& mine = *g.GetComponent<Mine>();
    // The mine gets its config before its readers load progress. The fuel record ends up capped by
    // this config, so a test that wants other values has to replace config before calling Make.
    mine.Construct(config);
    for (auto* r : g.GetComponentsInChildren<ISavedProgressReader>()) r->LoadProgress(progress);
    return mine;
  }
  static wc::Vec3 PointOf(Mine& m, const char* side) {
    return m.transform().Find(std::string("DropPoints/") + side)->position();
  }
  static std::string FuelLabel(Mine& m) {
    return m.transform().Find("FuelIntake/FuelSign/Plate/Value/Text")->gameObject().GetComponent<wc::Text>()->text();
  }
  // A car's barrel carrier, given a barrel by a real station when `withBarrel`.
  wc::Collider& Carrier(bool withBarrel) {
    wc::GameObject& car = *wc::TemplateRef<>("Hero/Hero").Instantiate({30, 0, 0});
    auto* holder = car.GetComponentInChildren<FuelHolder>();
    if (withBarrel) {
      wc::GameObject& station = *wc::TemplateRef<>("FuelStation/FuelStation").Instantiate({50, 0, 0});
      station.GetComponent<FuelStation>()->Construct(config);
      for (auto* r : station.GetComponentsInChildren<ISavedProgressReader>()) r->LoadProgress(progress);
      // Fuel is generated first so that the station has a barrel to give; the holder then takes it
      // through its own observer, fed the collider of the station's FuelGiver.
      station.GetComponent<FuelGenerator>()->GenerateFuel();
      holder->GetComponent<TriggerObserver>()->OnTriggerEnter(*station.GetComponent<FuelStation>()->FuelGiver()->GetComponent<wc::Collider>());
    }
    return *holder->GetComponent<wc::Collider>();
  }
};

TEST_F(MinesTest, AVisitsGoodsComeOutOneItemPerWeightWithTheRemainderDropped) {
  Mine& mine = Make("Mine1");
  ItemsSpawner& spawner = *mine.ItemsSpawner();
  int one = spawner.WeightOfOne(ItemType::Oil);
  ASSERT_GT(one, 1);
  // If one item weighed 10, this would be 59 of oil: five items and a rest of 9 that makes none. A
  // unit weight of 1 would leave no rest to drop, hence the assertion above.
  spawner.SpawnItems({{ItemType::Oil, 5 * one + one - 1}, {ItemType::RawGold, 0}});
  fx.Seconds(0.45);
  EXPECT_TRUE(spawner.SpawnedItems().empty()) << "the first waits the delay before spawning";
  fx.Seconds(0.1);
  ASSERT_EQ(spawner.SpawnedItems().size(), 1u);
  EXPECT_EQ(spawner.SpawnedItems()[0]->Item()->Weight, one);
  // The checks fall 0.45, 0.55, 0.67 and 2.67 s after SpawnItems, so the first item comes between
  // the first two and one more, not two, by the third.
  fx.Seconds(0.12);
  EXPECT_EQ(spawner.SpawnedItems().size(), 2u) << "then one every delay between spawns";
  fx.Seconds(2);
  EXPECT_EQ(spawner.SpawnedItems().size(), 5u) << "the remainder makes no item";
  for (auto* item : spawner.SpawnedItems()) EXPECT_EQ(item->Item()->ItemType, ItemType::Oil) << "no raw-gold routine";
}

TEST_F(MinesTest, KindsComeOutSideBySideAndCollectedItemsLeaveTheList) {
  Mine& mine = Make("Mine1");
  ItemsSpawner& spawner = *mine.ItemsSpawner();
  spawner.SpawnItems({{ItemType::Oil, 2 * spawner.WeightOfOne(ItemType::Oil)},
                      {ItemType::RawGold, 2 * spawner.WeightOfOne(ItemType::RawGold)}});
  fx.Seconds(0.55);
  auto items = spawner.SpawnedItems();
  ASSERT_EQ(items.size(), 2u) << "one of each kind at the same moment";
  EXPECT_NE(items[0]->Item()->ItemType, items[1]->Item()->ItemType);
  fx.Seconds(1.5);
  ASSERT_EQ(spawner.SpawnedItems().size(), 4u);
  ICollectableItem* first = spawner.SpawnedItems()[0];
  first->Suck({0, 5, 0}, nullptr);
  fx.Seconds(0.5);
  EXPECT_EQ(spawner.SpawnedItems().size(), 3u);
}

TEST_F(MinesTest, ConfinedToOneSideGoodsLandOnlyThereUntilAllSidesOpen) {
  Mine& mine = Make("Mine1");
  mine.ActivateSide(SideType::Left);
  EXPECT_FALSE(mine.transform().Find("DropPoints/Bottom")->gameObject().activeSelf());
  EXPECT_TRUE(mine.transform().Find("DropPoints/Left")->gameObject().activeSelf());
  ItemsSpawner& spawner = *mine.ItemsSpawner();
  spawner.SpawnItems({{ItemType::Oil, 12 * spawner.WeightOfOne(ItemType::Oil)}});
  fx.Seconds(3);
  wc::Vec3 left = PointOf(mine, "Left");
  for (auto* item : spawner.SpawnedItems()) {
    wc::Vec3 d = item->transform().position() - left;
    // Landing may scatter up to 1 unit from the point along x and z; the extra 0.0001 absorbs
    // float rounding, and height is not compared.
    EXPECT_LE(std::abs(d.x), 1.0001f);
    EXPECT_LE(std::abs(d.z), 1.0001f);
  }
  mine.ActivateAllSides();
  EXPECT_TRUE(mine.transform().Find("DropPoints/Bottom")->gameObject().activeSelf());
}

TEST_F(MinesTest, OnlyTheMineThatWasMinedSpawnsWhenTheVisitEnds) {
  Mine& mine1 = Make("Mine1", {0, 0, 0});
  Mine& mine2 = Make("Mine2", {30, 0, 0});
  wc::GameObject& systems = wc::Engine::Get().CreateObject("systems");
  auto& mining = systems.AddComponent<MiningSystem>();
  auto& exits = systems.AddComponent<MinesExitsObserver>();
  exits.Construct(&mining);
  // Both mines share one observer, so the visit's mine type is what decides which of them spawns.
  mine1.SetMinesExitObserver(&exits);
  mine2.SetMinesExitObserver(&exits);
  // The result has to be in place before Deactivated is raised, since that event ends the visit
  // and sets the goods off.
  mining.SetVisitResult(MineType::Mine2, {{ItemType::Oil, 3 * mine2.ItemsSpawner()->WeightOfOne(ItemType::Oil)}});
  mining.Deactivated.Invoke();
  fx.Seconds(2);
  EXPECT_TRUE(mine1.ItemsSpawner()->SpawnedItems().empty());
  EXPECT_EQ(mine2.ItemsSpawner()->SpawnedItems().size(), 3u);
  mining.SetVisitResult(MineType::Mine1, {});
  mining.Deactivated.Invoke();  // a visit that gathered nothing
  fx.Seconds(2);
  EXPECT_TRUE(mine1.ItemsSpawner()->SpawnedItems().empty());
}

TEST_F(MinesTest, ABarrelAtTheIntakeFillsTheTankUpToItsCapAndUnlocksAnEmptyMine) {
  Mine& mine = Make("Mine1");
  fx.Frames(2);
  // This is a reference to the record the mine itself uses, so a SetCurrentFuelCount here reaches
  // its label and lock without reloading.
  FuelData& fuel = progress.FuelsData.GetFuelData(MineType::Mine1);
  EXPECT_EQ(FuelLabel(mine), "100%");
  auto* intake = mine.transform().Find("FuelIntake/Trigger")->gameObject().GetComponent<TriggerObserver>();
  float delivered = -1;
  auto sub = mine.FuelCollector()->CollectedFuel.Subscribe([&](float f) { delivered = f; });

  fuel.SetCurrentFuelCount(0);
  EXPECT_EQ(FuelLabel(mine), "0%");
  EXPECT_TRUE(mine.GetEnterObserver()->IsLocked()) << "an empty tank locks the entrance";

  wc::Collider& empty = Carrier(false);
  intake->OnTriggerEnter(empty);
  EXPECT_EQ(delivered, -1) << "a carrier without a barrel is ignored";

  wc::Collider& carrier = Carrier(true);
  FuelHolder& holder = *carrier.GetComponent<FuelHolder>();
  ASSERT_TRUE(holder.ExistFuel());
  // A Ref turns false once its object is destroyed, which the check after the next frame depends
  // on. The litres are read now because the barrel will be gone by then.
  wc::Ref<Barrel> barrel(holder.CurrentBarrel());
  float litres = barrel->FuelValue();
  intake->OnTriggerEnter(carrier);
  EXPECT_FLOAT_EQ(delivered, litres);
  EXPECT_FALSE(holder.ExistFuel()) << "the carrier is empty";
  fx.Frames(1);
  EXPECT_FALSE(barrel) << "and the barrel is gone";
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, litres);
  // The cast cuts the fraction off, as the label does: 20 litres in a tank of 150 are 13.33
  // percent and read 13%.
  EXPECT_EQ(FuelLabel(mine), fmt::format("{}%", int(litres / fuel.MaxFuelCount * 100)));
  EXPECT_FALSE(mine.GetEnterObserver()->IsLocked());

  fuel.SetCurrentFuelCount(fuel.MaxFuelCount - 1);
  wc::Collider& another = Carrier(true);
  intake->OnTriggerEnter(another);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, fuel.MaxFuelCount) << "fuel beyond the cap is lost";
}

TEST_F(MinesTest, TheFuelCapFollowsTheUpgradeAndOnlyAnEmptyTankLocks) {
  // A cap below a new mine's 100: the record is created full and capped at once.
  config = std::make_shared<UpgradesConfig>(*config);
  // The edit goes to a copy, so the loaded config keeps its values. Progress was built from the
  // old one, so the cap of 50 has to reach the fuel record through Make.
  config->ManipulatorFuelCapacityData.Values = {50, 80};
  Mine& mine = Make("Mine1");
  fx.Frames(2);
  FuelData& fuel = progress.FuelsData.GetFuelData(MineType::Mine1);
  EXPECT_FLOAT_EQ(fuel.MaxFuelCount, 50);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 50);
  fuel.SetCurrentFuelCount(40);
  // The level goes from 0 to 1, which moves the cap from 50 to 80 without a reload; 40 of 80 then
  // reads 50%.
  progress.UpgradeLevelsData.ManipulatorUpgradeData.FuelCapacityData.IncreaseLevel();
  EXPECT_FLOAT_EQ(fuel.MaxFuelCount, 80);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 40) << "a larger tank is not filled up";
  EXPECT_EQ(FuelLabel(mine), "50%");
  // 0.3 of 80 is 0.375 percent, which is cut to 0 on the label although the tank is not empty.
  fuel.SetCurrentFuelCount(0.3f);
  EXPECT_EQ(FuelLabel(mine), "0%");
  EXPECT_FALSE(mine.GetEnterObserver()->IsLocked()) << "only exactly 0 locks";
  mine.MineFuelViewController()->SetPercentValue(70);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 56);
}

TEST_F(MinesTest, Mine2OpensWhenTheDrillForceReachesItsLevel) {
  auto& force = progress.UpgradeLevelsData.ManipulatorUpgradeData.ForceData;
  Mine& mine = Make("Mine2");
  auto* locker = mine.GetComponent<MineLockerController>();
  ASSERT_NE(locker, nullptr);
  EXPECT_TRUE(locker->IsLocked());
  EXPECT_FALSE(mine.transform().Find("Entrance")->gameObject().activeSelf()) << "no entrance while locked";
  EXPECT_TRUE(mine.transform().Find("LockSign")->gameObject().activeSelf()) << "the sign says what opens it";
  force.IncreaseLevel();
  EXPECT_TRUE(locker->IsLocked()) << "level 1 is not enough";
  force.IncreaseLevel();
  EXPECT_FALSE(locker->IsLocked()) << "opens at once while playing";
  EXPECT_TRUE(mine.transform().Find("Entrance")->gameObject().activeSelf());
  EXPECT_FALSE(mine.transform().Find("LockSign")->gameObject().activeSelf());

  // A level high enough at load opens it straight away.
  Mine& again = Make("Mine2", {40, 0, 0});
  // The force is already at level 2 in the shared progress, so loading alone has to unlock this
  // second mine.
  EXPECT_FALSE(again.GetComponent<MineLockerController>()->IsLocked());
  EXPECT_TRUE(again.transform().Find("Entrance")->gameObject().activeSelf());
}

}  // namespace
}  // namespace wildcat
