// A mine interior: what loading takes out, what breaking and emptying write into the record, and
// the goods counted during a visit.
#include "tests/game/DestructibleMines/InteriorFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"

namespace wildcat::test {
namespace {

using DestructibleMineTest = InteriorFixture;

TEST_F(DestructibleMineTest, LoadingRemovesWhatIsGoneInOrderWithoutSkippingAndIgnoresUnknownIds) {
  // Ten parts with ids 0 to 9. Part 3 goes because it was switched off in the template, and 7, 8,
  // 0 and 1 go because the record names them, which leaves 2, 4, 5, 6 and 9. The ids 42 and 99
  // match nothing and must pass without effect.
  TinyInterior interior;
  interior.inactive = {3};
  interior.deposits = {R"({"Oil": 30})", R"({"Oil": 20})", R"({"Oil": 10, "RawGold": 5})"};
  Start({interior});
  MineData record(MineType::Mine1);
  // Neighbours in the list (7 and 8, 0 and 1) test that removing one does not skip the next.
  record.DestroyedGroundBlocksIds = {7, 8, 42, 0, 1};
  record.DestroyedOilDepositsIds = {1, 2, 99};
  auto& mine = Interior();
  // Taken before Construct, which shrinks the list. The fixture gives the part at index i the id
  // i, so this untouched copy can be indexed by id later on.
  std::vector<wc::Ref<wc::GameObject>> all;
  for (auto& p : mine.GroundBlockParts()) all.emplace_back(p->gameObject());
  mine.Construct(nullptr, record);

  EXPECT_EQ(PartIds(mine), (std::vector<int>{2, 4, 5, 6, 9}));
  EXPECT_EQ(DepositIds(mine), (std::vector<int>{0}));
  EXPECT_EQ(record.DestroyedGroundBlocksIds, (std::vector<int>{7, 8, 42, 0, 1})) << "loading writes nothing";
  EXPECT_EQ(record.DestroyedOilDepositsIds, (std::vector<int>{1, 2, 99}));
  fx->Frames(1);
  for (int id : {0, 1, 3, 7, 8}) EXPECT_FALSE(all[size_t(id)]) << "part " << id << " is destroyed";
  for (int id : {2, 4, 5, 6, 9}) EXPECT_TRUE(all[size_t(id)]) << "part " << id << " stays";
}

TEST_F(DestructibleMineTest, APartIsStoredAndLeavesTheListAtTheStartOfItsBreak) {
  Start({TinyInterior{}});
  MineData record(MineType::Mine1);
  auto& mine = Interior();
  mine.Construct(nullptr, record);
  // A Ref instead of a plain reference, because the part leaves the list during its break and the
  // test still has to ask whether the object exists.
  wc::Ref<GroundBlockPart> part(mine.GroundBlockParts()[7].get());
  std::vector<int> storedWhenBroken;
  size_t listWhenBroken = 0;
  // Copies the record and the list size while Broken is being raised. Looking only after
  // TakeDamage returned could not tell whether the storing came before or after the signal.
  auto sub = part->Broken.Subscribe([&](GroundBlockPart*) {
    storedWhenBroken = record.DestroyedGroundBlocksIds;
    listWhenBroken = mine.GroundBlockParts().size();
  });
  // The fixture's parts have a health of 2, so this one hit breaks the part. No frame runs before
  // the checks, so storing and removal must happen inside the call.
  part->TakeDamage(2);
  EXPECT_EQ(storedWhenBroken, (std::vector<int>{7})) << "stored before the break has even finished";
  EXPECT_EQ(listWhenBroken, 9u);
  EXPECT_TRUE(part) << "the part itself still tumbles for a while";
  // Index 0 is still part 0, since only an entry behind it was removed. The record keeps the order
  // of breaking, so 0 is added after 7 and the ids are not sorted.
  mine.GroundBlockParts()[0]->TakeDamage(2);
  EXPECT_EQ(record.DestroyedGroundBlocksIds, (std::vector<int>{7, 0}));
  EXPECT_EQ(PartIds(mine), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9}));
}

TEST_F(DestructibleMineTest, ABreakCrumblesAndBurstsDustWhereThePartWas) {
  TinyInterior interior;
  // Adds the Sound and Dust objects and the references to them; without it the interior has
  // neither. Both must be idle before the hit, or the checks after it would prove nothing.
  interior.effects = true;
  Start({interior});
  MineData record(MineType::Mine1);
  auto& mine = Interior();
  mine.Construct(nullptr, record);
  fx->Frames(1);
  auto* sound = engine().FindObjectByName("Sound")->GetComponent<wc::AudioSource>();
  auto* dust = engine().FindObjectByName("Dust")->GetComponent<wc::ParticleSystem>();
  ASSERT_FALSE(sound->IsPlaying());
  ASSERT_EQ(dust->particleCount(), 0);
  GroundBlockPart& part = *mine.GroundBlockParts()[6];
  // Read before the damage, because a broken part starts to tumble and its position is then no
  // longer where it stood.
  wc::Vec3 at = part.transform().position();
  part.TakeDamage(2);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(sound->clipName(), "crumble");
  // Five is the _breakDustCount that the fixture writes. The dust has a rate of 0 and does not
  // play on awake, so the particles can only come from the burst.
  EXPECT_EQ(dust->particleCount(), 5);
  EXPECT_EQ(dust->transform().position(), at);
}

TEST_F(DestructibleMineTest, EmptiedDepositsAreCountedAndTheLastIsReportedOnceAfterItsGoods) {
  TinyInterior interior;
  interior.deposits = {R"({"Oil": 30})", R"({"Oil": 20, "RawGold": 5})"};
  Start({interior});
  MineData record(MineType::Mine1);
  auto& mine = Interior();
  mine.Construct(nullptr, record);
  mine.Initialize();
  std::vector<GoodsTable> whenEnded;
  // Copies the table at the moment of the report. Were the report raised before the last deposit
  // was counted, the copy would hold 30 oil and no gold.
  auto sub = mine.AllOilDepositsEnded.Subscribe([&] { whenEnded.push_back(*mine.CollectedItemsWeights()); });

  // Both pointers are fetched up front, because emptying a deposit takes it out of the list and
  // moves the later ones forward.
  OilDeposit* first = mine.OilDeposits()[0].get();
  OilDeposit* second = mine.OilDeposits()[1].get();
  first->AllParticlesSucked.Invoke(first);
  EXPECT_TRUE(whenEnded.empty());
  first->AllParticlesSucked.Invoke(first);  // no longer listened to: counted once
  second->AllParticlesSucked.Invoke(second);
  // 30 + 20 oil and 5 raw gold. Counting the first deposit's second signal as well would give 80
  // oil.
  GoodsTable expected{{ItemType::Oil, 50}, {ItemType::RawGold, 5}};
  EXPECT_EQ(*mine.CollectedItemsWeights(), expected);
  ASSERT_EQ(whenEnded.size(), 1u);
  EXPECT_EQ(whenEnded[0], expected) << "the last deposit's goods are counted before the report";
  EXPECT_EQ(record.DestroyedOilDepositsIds, (std::vector<int>{0, 1}));
  EXPECT_TRUE(mine.OilDeposits().empty());
}

TEST_F(DestructibleMineTest, EachVisitCountsInANewTableAndLeavesTheLastOneAsItWas) {
  TinyInterior interior;
  interior.deposits = {R"({"Oil": 30})", R"({"RawGold": 4})"};
  Start({interior});
  MineData record(MineType::Mine1);
  auto& mine = Interior();
  mine.Construct(nullptr, record);
  mine.Initialize();
  OilDeposit* first = mine.OilDeposits()[0].get();
  first->AllParticlesSucked.Invoke(first);
  std::shared_ptr<GoodsTable> lastVisit = mine.CollectedItemsWeights();

  mine.Initialize();
  // Compares the pointers, not the contents: a table that was merely cleared would also be empty,
  // but lastVisit would have lost its goods with it.
  EXPECT_NE(mine.CollectedItemsWeights(), lastVisit);
  EXPECT_TRUE(mine.CollectedItemsWeights()->empty());
  // Index 0 now holds deposit 1, since deposit 0 left the list on the first visit.
  OilDeposit* second = mine.OilDeposits()[0].get();
  second->AllParticlesSucked.Invoke(second);
  EXPECT_EQ(*lastVisit, (GoodsTable{{ItemType::Oil, 30}}));
  EXPECT_EQ(*mine.CollectedItemsWeights(), (GoodsTable{{ItemType::RawGold, 4}}));
}

TEST_F(DestructibleMineTest, LoadedDepositsAreHandedTheArm) {
  TinyInterior interior;
  interior.deposits = {R"({"Oil": 30})", R"({"Oil": 5})"};
  Start({interior});
  auto& arm = engine().CreateObject("Manipulator").AddComponent<Manipulator>();
  MineData record(MineType::Mine1);
  record.DestroyedOilDepositsIds = {0};
  auto& mine = Interior();
  // Fetched before Construct, as the list no longer holds this deposit afterwards.
  OilDeposit* gone = mine.OilDeposits()[0].get();
  mine.Construct(&arm, record);
  ASSERT_EQ(mine.OilDeposits().size(), 1u);
  EXPECT_EQ(mine.OilDeposits()[0]->GetManipulator(), &arm);
  EXPECT_EQ(gone->GetManipulator(), nullptr) << "a deposit taken out is not initialised";
}

}  // namespace
}  // namespace wildcat::test
