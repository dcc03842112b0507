// The progress record's operations: clamping, events raised also when nothing changed, entries
// created on first request, and the inventory and cash rules.
#include "engine/platform/Analytics.h"
#include "game/Data/PlayerProgress.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include <gtest/gtest.h>

#include <functional>

namespace wildcat {
namespace {

struct FuelCase {
  const char* name;
  float current, max;
  std::function<void(FuelData&)> op;
  float expectCurrent, expectMax;
};

TEST(FuelData, ClampsToItsRangeAndAlwaysRaisesTheEvent) {
  FuelCase cases[] = {
      {"add beyond the maximum", 90, 100, [](FuelData& f) { f.AddFuel(25); }, 100, 100},
      {"decrease below zero", 10, 100, [](FuelData& f) { f.DecreaseFuel(25); }, 0, 100},
      {"lower maximum lowers current", 80, 100, [](FuelData& f) { f.SetMaxFuelValue(50); }, 50, 50},
      {"higher maximum keeps current", 40, 50, [](FuelData& f) { f.SetMaxFuelValue(130); }, 40, 130},
      {"set above maximum", 0, 100, [](FuelData& f) { f.SetCurrentFuelCount(300); }, 100, 100},
      {"set below zero", 50, 100, [](FuelData& f) { f.SetCurrentFuelCount(-1); }, 0, 100},
      {"no change still raises", 100, 100, [](FuelData& f) { f.AddFuel(0); }, 100, 100},
  };
  for (auto& c : cases) {
    FuelData f(MineType::Mine1, c.current, c.max);
    int raised = 0;
    auto s = f.FuelCountChanged.Subscribe([&] { ++raised; });
    c.op(f);
    EXPECT_EQ(f.CurrentFuelCount, c.expectCurrent) << c.name;
    EXPECT_EQ(f.MaxFuelCount, c.expectMax) << c.name;
    EXPECT_EQ(raised, 1) << c.name;
  }
  EXPECT_EQ(FuelData(MineType::Mine1, 33.9f, 100).PercentValue(), 33);
  EXPECT_FLOAT_EQ(FuelData(MineType::Mine1, 25, 50).PercentNormalizeValue(), 0.5f);
}

TEST(FuelsData, CreatesAFullEntryOnFirstRequestAndKeepsReferencesStable) {
  FuelsData fuels;
  FuelData& mine1 = fuels.GetFuelData(MineType::Mine1);
  mine1.CurrentFuelCount = 12;
  for (int i = 0; i < 50; ++i) fuels.GetFuelData(MineType(i % 3));
  FuelData& mine2 = fuels.GetFuelData(MineType::Mine2);
  EXPECT_EQ(fuels.FuelDatas.size(), 3u);
  EXPECT_EQ(&fuels.GetFuelData(MineType::Mine1), &mine1) << "appending never moves an entry";
  EXPECT_EQ(mine1.CurrentFuelCount, 12);
  EXPECT_EQ(mine2.CurrentFuelCount, 100);
  EXPECT_EQ(mine2.MaxFuelCount, 100);

  MinesData mines;
  MineData& m = mines.GetData(MineType::Mine3);
  EXPECT_EQ(m.MineType, MineType::Mine3);
  EXPECT_TRUE(m.DestroyedGroundBlocksIds.empty());
  EXPECT_EQ(&mines.GetData(MineType::Mine3), &m);
}

TEST(UpgradeData, TakesOneLessThanTheTableAndStopsAtItsMaximumStillRaising) {
  UpgradesConfig config;
  config.HeroCapacityLevelsData.Values = {1, 2, 3, 4, 5};
  config.HeroCapacityLevelsData.Prices = {10, 20, 30, 40, 40};
  EXPECT_EQ(config.HeroCapacityLevelsData.MaxLevel(), 5);
  HeroCarUpgradeData hero(config);
  UpgradeData& u = hero.CapacityData;
  EXPECT_EQ(u.CurrentLevel, 0);
  EXPECT_EQ(u.MaxLevel, 4);
  int raised = 0;
  auto s = u.Increased.Subscribe([&] { ++raised; });
  float paid = 0;
  for (int i = 0; i < 6; ++i) {
    if (u.CurrentLevel < u.MaxLevel) paid += config.HeroCapacityLevelsData.Prices[size_t(u.CurrentLevel)];
    u.IncreaseLevel();
  }
  EXPECT_EQ(u.CurrentLevel, 4);
  EXPECT_EQ(raised, 6) << "raised also at the maximum";
  EXPECT_EQ(paid, 10 + 20 + 30 + 40) << "four purchases cost Prices[0] to Prices[3]";
  EXPECT_EQ(config.HeroCapacityLevelsData.Values[size_t(u.CurrentLevel)], 5);
}

TEST(WorkersData, BuySetsTheFlagBeforeRaising) {
  WorkersData w;
  bool seen = false;
  auto s = w.WorkerBought.Subscribe([&] { seen = w.IsWorkerBought; });
  w.Buy();
  EXPECT_TRUE(seen);
}

TEST(InventoryData, CutsAddsToTheFreeCapacityAndKeepsEmptiedEntries) {
  InventoryData inv;
  inv.SetMaxValue(10);
  inv.AddItem(Item(ItemType::Oil, 8, true));
  inv.AddItem(Item(ItemType::Oil, 5, true));
  EXPECT_EQ(inv.GetItemWeight(ItemType::Oil), 10);
  EXPECT_TRUE(inv.IsFull());

  InventoryData gold;
  gold.SetMaxValue(10);
  gold.AddItem(Item(ItemType::RawGold, 6, true));
  gold.AddItem(Item(ItemType::ProcessedGold, 9, false));
  EXPECT_EQ(gold.GetCurrentWeight(), 6) << "a good without weight does not count";
  EXPECT_EQ(gold.GetItemWeight(ItemType::ProcessedGold), 4) << "but its amount is cut to the free capacity";

  InventoryData raw;
  raw.SetMaxValue(10);
  raw.AddItem(Item(ItemType::RawGold, 2, true));
  int changed = 0;
  std::vector<ItemType> decreased;
  auto a = raw.CurrentCountChanged.Subscribe([&] { ++changed; });
  auto b = raw.DecreasedItem.Subscribe([&](ItemType t) { decreased.push_back(t); });
  raw.RemoveItem(ItemType::RawGold, 3);
  EXPECT_EQ(raw.GetItemWeight(ItemType::RawGold), 0);
  EXPECT_EQ(raw.Items.size(), 1u);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(decreased, std::vector<ItemType>{ItemType::RawGold});
  raw.RemoveItem(ItemType::Oil, 1);
  EXPECT_EQ(changed, 1) << "removing a kind never added raises nothing";

  InventoryData empty;
  EXPECT_TRUE(empty.IsFull()) << "capacity 0 is full";
  int raised = 0;
  auto c = empty.CurrentCountChanged.Subscribe([&] { ++raised; });
  empty.SetMaxValue(0);
  EXPECT_EQ(raised, 1) << "raised even when the value is unchanged";
}

TEST(CashData, NeverGoesNegativeAndReportsEveryMovement) {
  std::vector<std::string> lines;
  wc::Analytics::SetObserver([&](const std::string& l) { lines.push_back(l); });
  CashData cash;
  std::vector<int> up, down;
  auto a = cash.Increased.Subscribe([&](int n) { up.push_back(n); });
  auto b = cash.Decreased.Subscribe([&](int n) { down.push_back(n); });
  cash.AddCash(100);
  EXPECT_EQ(cash.TakeCash(150), 100);
  EXPECT_EQ(cash.CashCount, 0);
  cash.AddCash(-5);
  EXPECT_EQ(cash.CashCount, 0);
  wc::Analytics::SetObserver(nullptr);
  EXPECT_EQ(up, (std::vector<int>{100, 0}));
  EXPECT_EQ(down, (std::vector<int>{100}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("\"flow_type\":\"sink\""), std::string::npos);
  EXPECT_NE(lines[1].find("\"amount\":100"), std::string::npos);
  EXPECT_NE(lines[1].find("\"final_amount\":0"), std::string::npos);
  EXPECT_NE(lines[1].find("\"item_type\":\"upgrade\""), std::string::npos);
  EXPECT_NE(lines[2].find("\"amount\":0"), std::string::npos);
}

}  // namespace
}  // namespace wildcat
