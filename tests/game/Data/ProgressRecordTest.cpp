// The progress record's operations: clamping, events raised also when nothing changed, entries
// created on first request, and the inventory and cash rules.
#include "engine/platform/Analytics.h"
#include "game/Data/PlayerProgress.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

namespace wildcat {
namespace {

// One row holds the starting tank, a single operation and the values expected after it. The number
// of events is not part of the row because every operation must raise exactly one.
struct FuelCase {
  const char* name;
  float current, max;
  std::function<void(FuelData&)> op;
  float expectCurrent, expectMax;
};

// Each row works on a fresh tank with a counter subscribed before the operation. Adding 25 to 90
// of 100 gives 100 and not 115, and lowering the maximum to 50 pulls a current value of 80 down
// with it. Even AddFuel(0) on a full tank must count as one event, so listeners cannot take the
// event as proof of a change.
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
}

// 33.9 of 100 shows 33, since the fraction is dropped and not rounded. The row 0.7 of 1 depends on
// float arithmetic: 0.7f lies slightly below 0.7, and times 100 it rounds to 70 as a float, while
// the same product in double would truncate to 69. The last two rows have no capacity and must
// give 0 without dividing by it, even with 5 units of fuel.
TEST(FuelData, ShowsWholePercentsTruncatedAndZeroForATankWithoutCapacity) {
  struct Case {
    float current, max;
    int percent;
    float normalized;
  } cases[] = {
      {53, 100, 53, 0.53f}, {33.9f, 100, 33, 0.339f}, {0.7f, 1, 70, 0.7f}, {25, 50, 50, 0.5f},
      {1, 3, 33, 1.0f / 3}, {100, 100, 100, 1}, {0, 100, 0, 0}, {0, 0, 0, 0}, {5, 0, 0, 0},
  };
  for (auto& c : cases) {
    FuelData f(MineType::Mine1, c.current, c.max);
    EXPECT_EQ(f.PercentValue(), c.percent) << c.current << " of " << c.max;
    EXPECT_FLOAT_EQ(f.PercentNormalizeValue(), c.normalized) << c.current << " of " << c.max;
  }
}

TEST(FuelsData, CreatesAFullEntryOnFirstRequestAndKeepsReferencesStable) {
  FuelsData fuels;
  FuelData& mine1 = fuels.GetFuelData(MineType::Mine1);
  mine1.CurrentFuelCount = 12;
  // Fifty requests cycle through three mines, so entries for the other mines are appended while
  // mine1 is still held. Storage that moved its elements on growth would leave that reference
  // dangling, and a lookup that failed to find existing entries would leave more than three.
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

// Five table values give the levels 0 to 4, so four purchases reach the top. The loop asks six
// times: the first four cost 10 + 20 + 30 + 40 = 100, and the last two leave the level alone but
// still raise the event.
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
    // The price is read before the level goes up, so its index is the level being left: going from
    // 0 to 1 costs Prices[0]. At level 4 the guard stops payment, which is why the fifth price is
    // never charged.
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
  // The handler reads the flag while the event is being raised, so an event sent before the flag
  // was set would record false.
  auto s = w.WorkerBought.Subscribe([&] { seen = w.IsWorkerBought; });
  w.Buy();
  EXPECT_TRUE(seen);
}

// One scripted action on an inventory. A Capacity step uses only the amount, and a Remove step
// ignores the weighs flag.
struct InventoryStep {
  enum Op { Capacity, Add, Remove } op;
  ItemType type = ItemType::Oil;
  int amount = 0;
  bool weighs = true;
};
InventoryStep Cap(int n) { return {InventoryStep::Capacity, ItemType::Oil, n}; }
InventoryStep Add(ItemType t, int n, bool weighs = true) { return {InventoryStep::Add, t, n, weighs}; }
InventoryStep Take(ItemType t, int n) { return {InventoryStep::Remove, t, n}; }

// Free room is the capacity less the weight of the goods that weigh. With capacity 10 and 6
// RawGold, 9 weightless ProcessedGold are cut to 4 while the weight stays 6. Two weightless adds
// of 9 both fit, since neither uses up room, and taking 1 from the 18 leaves 17. With 8 held and
// the capacity cut to 5, the room is -3 and must count as 0, though a new kind still gets an entry
// holding 0.
TEST(InventoryData, FollowsTheCapacityRulesAndNeverLosesWhatItHolds) {
  using enum ItemType;
  struct Case {
    const char* name;
    std::vector<InventoryStep> steps;
    std::vector<Item> expectItems;
    // Sum over the entries that weigh, which can be less than the total amount held.
    int expectWeight;
  };
  Case cases[] = {
      {"an add is cut to the free capacity", {Cap(10), Add(Oil, 8), Add(Oil, 5)}, {{Oil, 10, true}}, 10},
      {"a good without weight does not count, but is cut too",
       {Cap(10), Add(RawGold, 6), Add(ProcessedGold, 9, false)},
       {{RawGold, 6, true}, {ProcessedGold, 4, false}},
       6},
      {"goods without weight held past the capacity survive a removal",
       {Cap(10), Add(ProcessedGold, 9, false), Add(ProcessedGold, 9, false), Take(ProcessedGold, 1)},
       {{ProcessedGold, 17, false}},
       0},
      {"an add after the capacity shrank below what is held adds nothing and takes nothing",
       {Cap(10), Add(Oil, 8), Cap(5), Add(Oil, 3), Add(RawGold, 2)},
       {{Oil, 8, true}, {RawGold, 0, true}},
       8},
      {"removing more than is held leaves an empty entry", {Cap(10), Add(RawGold, 2), Take(RawGold, 3)}, {{RawGold, 0, true}}, 0},
      {"adding to an entry keeps the flag it was first added with",
       {Cap(10), Add(ProcessedGold, 2, false), Add(ProcessedGold, 3, true)},
       {{ProcessedGold, 5, false}},
       0},
      {"kinds stay in the order they were first added", {Cap(10), Add(RawGold, 1), Add(Oil, 1), Add(RawGold, 1)},
       {{RawGold, 2, true}, {Oil, 1, true}},
       3},
  };
  for (auto& c : cases) {
    InventoryData inv;
    for (auto& s : c.steps) {
      if (s.op == InventoryStep::Capacity) inv.SetMaxValue(s.amount);
      else if (s.op == InventoryStep::Add) inv.AddItem(Item(s.type, s.amount, s.weighs));
      else inv.RemoveItem(s.type, s.amount);
    }
    // A fatal check, because the loop below indexes both lists by the same position and would run
    // past the shorter one.
    ASSERT_EQ(inv.Items.size(), c.expectItems.size()) << c.name;
    for (size_t i = 0; i < inv.Items.size(); ++i) {
      EXPECT_EQ(inv.Items[i].ItemType, c.expectItems[i].ItemType) << c.name;
      EXPECT_EQ(inv.Items[i].Weight, c.expectItems[i].Weight) << c.name << ": " << wc::EnumName(inv.Items[i].ItemType);
      EXPECT_EQ(inv.Items[i].IsThereWeight, c.expectItems[i].IsThereWeight) << c.name;
    }
    EXPECT_EQ(inv.GetCurrentWeight(), c.expectWeight) << c.name;
  }
}

TEST(InventoryData, RaisesTheChangeBeforeTheDecreaseAndNothingForAKindNeverAdded) {
  InventoryData raw;
  raw.SetMaxValue(10);
  raw.AddItem(Item(ItemType::RawGold, 2, true));
  // Both subscribers write to one list, so the order in which the two events arrive can be
  // compared.
  std::vector<std::string> events;
  auto a = raw.CurrentCountChanged.Subscribe([&] { events.push_back("changed"); });
  auto b = raw.DecreasedItem.Subscribe([&](ItemType t) { events.push_back(std::string("decreased ") + wc::EnumName(t)); });
  // Three are asked for and two are held, so the entry drops to 0, and each event is still raised
  // once.
  raw.RemoveItem(ItemType::RawGold, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"changed", "decreased RawGold"}));
  raw.RemoveItem(ItemType::Oil, 1);
  EXPECT_EQ(events.size(), 2u) << "removing a kind never added raises nothing";

  InventoryData empty;
  EXPECT_TRUE(empty.IsFull()) << "capacity 0 is full";
  int raised = 0;
  auto c = empty.CurrentCountChanged.Subscribe([&] { ++raised; });
  empty.SetMaxValue(0);
  EXPECT_EQ(raised, 1) << "raised even when the value is unchanged";
}

TEST(CashData, NeverGoesNegativeOrWrapsAndReportsEveryMovement) {
  std::vector<nlohmann::json> lines;
  // The observer captures the local list by reference, so it has to be removed before the test
  // returns.
  wc::Analytics::SetObserver([&](const std::string& l) {
    auto j = nlohmann::json::parse(l);
    // The time differs from run to run and would spoil the comparison of whole lines.
    j.erase("time");
    // Amounts are floats written in their shortest form; compare them as floats.
    for (const char* k : {"amount", "final_amount"})
      if (j.contains(k)) j[k] = double(float(j[k].get<double>()));
    lines.push_back(j);
  });
  CashData cash;
  std::vector<int> up, down;
  auto a = cash.Increased.Subscribe([&](int n) { up.push_back(n); });
  auto b = cash.Decreased.Subscribe([&](int n) { down.push_back(n); });
  cash.AddCash(100);
  // TakeCash returns what it really took: 150 asked of a balance of 100 yields 100, and the event
  // and the analytics line carry that same 100.
  EXPECT_EQ(cash.TakeCash(150), 100);
  EXPECT_EQ(cash.CashCount, 0);
  // A negative add counts as 0, yet it still raises Increased with 0 and writes a line with the
  // amount 0.
  cash.AddCash(-5);
  EXPECT_EQ(cash.CashCount, 0);
  cash.CashCount = std::numeric_limits<int32_t>::max() - 5;
  // Plain 32-bit addition would overflow here, as only 5 units fit. The balance stops at the
  // limit, while the event and the line report the 10 that were asked for.
  cash.AddCash(10);
  EXPECT_EQ(cash.CashCount, std::numeric_limits<int32_t>::max()) << "a full balance stays full";
  wc::Analytics::SetObserver(nullptr);
  EXPECT_EQ(up, (std::vector<int>{100, 0, 10}));
  EXPECT_EQ(down, (std::vector<int>{100}));

  auto flow = [](const char* type, double amount, double final, const char* item) {
    return nlohmann::json{{"event", "resource_flow"}, {"flow_type", type},   {"currency", "soft"},
                          {"amount", amount},         {"final_amount", final}, {"item_type", item},
                          {"item_id", "0"},           {"reason", "progression"}};
  };
  // Four lines are expected because assigning CashCount directly reports nothing. The final
  // balance of 2147483647 has no exact float form and becomes 2147483648, so the expected value
  // goes through the same conversion.
  std::vector<nlohmann::json> expected = {flow("source", 100, 100, "collect"), flow("sink", 100, 0, "upgrade"),
                                          flow("source", 0, 0, "collect"),
                                          flow("source", 10, double(float(std::numeric_limits<int32_t>::max())), "collect")};
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "movement " << i;
}

}  // namespace
}  // namespace wildcat
