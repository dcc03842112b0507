// The level's interiors: created on a mine's first visit, shown again in their shape on later
// visits, hidden between them; the goods of a finished visit handed on before the mine exits.
#include "tests/game/DestructibleMines/InteriorFixture.h"

#include "engine/core/Log.h"

namespace wildcat::test {
namespace {

// A level with two interiors: Mine1 with the default ten parts and two deposits, Mine2 with four
// parts and one deposit. Mine3 is left without one on purpose, for the test of a kind that cannot
// be mined.
class DestructibleMinesControllerTest : public InteriorFixture {
 protected:
  // Writes the files, starts the engine, and only then makes the mining system, whose template
  // lists the interiors by path. LoadProgress has to come before the first Enter, because the
  // interiors are built from the records in that progress.
  void StartLevel() {
    TinyInterior mine1;
    mine1.deposits = {R"({"Oil": 30})", R"({"Oil": 20, "RawGold": 5})"};
    TinyInterior mine2;
    mine2.path = "Interiors/Mine2";
    mine2.mineType = MineType::Mine2;
    mine2.parts = 4;
    mine2.deposits = {R"({"RawGold": 8})"};
    Start({mine1, mine2});
    ms = wc::TemplateRef<MiningSystem>("MiningSystem/Test").Instantiate();
    controller = ms->DestructibleMinesController();
    ASSERT_NE(controller, nullptr);
    controller->LoadProgress(progress);
    fx->Frames(1);
  }
  // The type is set first because Activated carries no argument: a listener has to ask the system
  // which mine was entered.
  void Enter(MineType type) {
    ms->SetCurrentActivatedMineType(type);
    ms->Activated.Invoke();
  }
  void Leave() { ms->Deactivated.Invoke(); }
  // The index is a place in the list of deposits still left, not an id. After deposit 0 is
  // emptied, index 0 means deposit 1.
  static void Empty(DestructibleMine& mine, size_t index) {
    OilDeposit* d = mine.OilDeposits()[index].get();
    d->AllParticlesSucked.Invoke(d);
  }

  MiningSystem* ms = nullptr;
  DestructibleMinesController* controller = nullptr;
};

TEST_F(DestructibleMinesControllerTest, TheFirstVisitBuildsTheInteriorAndLaterVisitsShowItInItsShape) {
  StartLevel();
  // Changed after LoadProgress and still respected by the first visit, so the interior is built
  // from the live record and not from a copy made at loading.
  progress.MinesData.GetData(MineType::Mine1).DestroyedGroundBlocksIds = {5};
  Enter(MineType::Mine1);
  DestructibleMine* mine = controller->SpawnedMine(MineType::Mine1);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->transform().parent()->gameObject().name(), "MiningHolder");
  EXPECT_EQ(PartIds(*mine), (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9})) << "built without the stored part";
  // Ten damage against a health of 2 breaks part 0 at once. Together with the emptied deposit it
  // gives the interior a shape that the second visit must show again.
  mine->GroundBlockParts()[0]->TakeDamage(10);
  Empty(*mine, 0);
  Leave();
  EXPECT_FALSE(mine->gameObject().activeSelf());
  EXPECT_EQ(controller->CollectedItemsWeights(), (GoodsTable{{ItemType::Oil, 30}}));
  EXPECT_EQ(ms->CollectedItemsWeights(), (GoodsTable{{ItemType::Oil, 30}}));

  fx->Frames(3);
  Enter(MineType::Mine1);
  EXPECT_EQ(controller->SpawnedMine(MineType::Mine1), mine) << "the same interior, not a new one";
  EXPECT_TRUE(mine->gameObject().activeSelf());
  EXPECT_EQ(controller->SpawnedMines().size(), 1u);
  EXPECT_EQ(PartIds(*mine), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9})) << "the broken part stays broken";
  EXPECT_EQ(DepositIds(*mine), (std::vector<int>{1}));
  EXPECT_TRUE(mine->CollectedItemsWeights()->empty()) << "the counter starts afresh";
  // Deposit 1 is the one left at index 0, so this visit gathers 20 oil and 5 raw gold.
  Empty(*mine, 0);
  EXPECT_EQ(controller->CollectedItemsWeights(), (GoodsTable{{ItemType::Oil, 30}}))
      << "the last visit's table is left as it was until this visit ends";
  Leave();
  // The finished visit replaces the table and does not add to it: 20 oil, not 50.
  EXPECT_EQ(controller->CollectedItemsWeights(), (GoodsTable{{ItemType::Oil, 20}, {ItemType::RawGold, 5}}));
  // The 5 was in the record before the visit and the 0 is appended behind it, so breaking extends
  // the stored list and does not rewrite it.
  EXPECT_EQ(progress.MinesData.GetData(MineType::Mine1).DestroyedGroundBlocksIds, (std::vector<int>{5, 0}));
  EXPECT_EQ(progress.MinesData.GetData(MineType::Mine1).DestroyedOilDepositsIds, (std::vector<int>{0, 1}));
}

TEST_F(DestructibleMinesControllerTest, ListenersOfTheExitThatCameLaterSeeThisVisitsGoods) {
  StartLevel();
  // The mines' exit observer subscribes during level assembly, after the mining system was made.
  GoodsTable seenByTheMine;
  // Subscribed after StartLevel, so it runs behind the listeners made there. The goods must be
  // handed on by one of those, or this observer would copy a table without them.
  auto exitObserver = ms->Deactivated.Subscribe([&] { seenByTheMine = ms->CollectedItemsWeights(); });
  Enter(MineType::Mine1);
  Empty(*controller->SpawnedMine(MineType::Mine1), 1);
  Leave();
  EXPECT_EQ(seenByTheMine, (GoodsTable{{ItemType::Oil, 20}, {ItemType::RawGold, 5}}));
}

TEST_F(DestructibleMinesControllerTest, OtherKindsStayHiddenAndAKindWithoutAnInteriorCannotBeMined) {
  StartLevel();
  Enter(MineType::Mine1);
  Leave();
  Enter(MineType::Mine2);
  DestructibleMine* one = controller->SpawnedMine(MineType::Mine1);
  DestructibleMine* two = controller->SpawnedMine(MineType::Mine2);
  ASSERT_NE(two, nullptr);
  EXPECT_FALSE(one->gameObject().activeSelf());
  EXPECT_TRUE(two->gameObject().activeSelf());
  EXPECT_EQ(PartIds(*two), (std::vector<int>{0, 1, 2, 3}));
  Leave();

  // Has to exist before Enter, since it is the entry into a mine without an interior that makes
  // the report.
  wc::ScopedReportCapture reports;
  Enter(MineType::Mine3);
  EXPECT_TRUE(reports.Has("mines.no_interior"));
  // Still the interiors of Mine1 and Mine2: the failed entry adds no entry for Mine3.
  EXPECT_EQ(controller->SpawnedMines().size(), 2u);
  Leave();
  EXPECT_FALSE(two->gameObject().activeSelf());
  EXPECT_EQ(controller->CollectedItemsWeights(), GoodsTable{}) << "the Mine2 visit gathered nothing";
}

TEST_F(DestructibleMinesControllerTest, RelaysEachInteriorsLastDepositAndListensOnlyWhileEnabled) {
  StartLevel();
  int ended = 0;
  auto sub = controller->AllOilDepositsEnded.Subscribe([&] { ++ended; });
  Enter(MineType::Mine2);
  // Mine2 has a single deposit, so emptying it is enough for the report.
  Empty(*controller->SpawnedMine(MineType::Mine2), 0);
  EXPECT_EQ(ended, 1);
  Leave();

  // While disabled the controller misses Activated, so no interior is built. Enabling it does not
  // make up for that; the mine has to be entered again.
  controller->SetEnabled(false);
  Enter(MineType::Mine1);
  EXPECT_EQ(controller->SpawnedMine(MineType::Mine1), nullptr);
  controller->SetEnabled(true);
  Enter(MineType::Mine1);
  DestructibleMine* one = controller->SpawnedMine(MineType::Mine1);
  ASSERT_NE(one, nullptr);
  // Index 0 twice, as the list moves up after the first. Only the second call empties Mine1, which
  // brings the total over both interiors to 2.
  Empty(*one, 0);
  Empty(*one, 0);
  EXPECT_EQ(ended, 2);
}

// The emptied-mine signal lives only while the level runs, so a mine emptied before a restart
// must tell it again on its first visit, or the next location is never offered.
TEST_F(DestructibleMinesControllerTest, AMineUsedUpBeforeARestartTellsItOnItsFirstVisit) {
  struct Case {
    const char* name;
    std::vector<int32_t> savedEmpty;  // Mine1 has deposits 0 and 1
    int expected;
  };
  const Case cases[] = {
      {"nothing emptied yet", {}, 0},
      {"one of two emptied", {1}, 0},
      {"both emptied", {0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The progress belongs to the fixture and outlives each engine, so every case sets its own
    // saved deposits instead of keeping those of the case before.
    progress.MinesData.GetData(MineType::Mine1).DestroyedOilDepositsIds = c.savedEmpty;
    StartLevel();
    int ended = 0;
    {
      // Subscribed before Enter, because a mine with nothing left reports during the entry itself.
      // The block ends the subscription before fx.reset() tears down the controller it listens to.
      auto sub = controller->AllOilDepositsEnded.Subscribe([&] { ++ended; });
      Enter(MineType::Mine1);
      EXPECT_EQ(ended, c.expected);
      Leave();
      Enter(MineType::Mine1);
      EXPECT_EQ(ended, c.expected) << "a later visit in the same run tells nothing new";
      Leave();
    }
    // Stands for the restart: the next case starts with a new engine and a new controller, and
    // StartLevel can write its files again.
    fx.reset();
  }
}

}  // namespace
}  // namespace wildcat::test
