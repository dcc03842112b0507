// The tutorial in the real levels: which step runs, what it points at, what completes it, what
// analytics hears, what is saved, and what a restart does. Game events a step waits for are raised
// by hand, so each step is checked on its own condition.
#include "engine/platform/Analytics.h"
#include "engine/scene/Engine.h"
#include "game/Data/Inventory/InventoryData.h"
#include "game/CashLogic/CashCollector.h"
#include "game/ClientsLogic/Gold/GoldClientsController.h"
#include "game/FactoryLogic/Gold/GoldFactory.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/MinesLogic/Mine.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/Tutorial/TutorialPointers.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "game/Player/Hero.h"
#include "game/Tutorial/TutorialArrows/NavigationArrow.h"
#include "game/Tutorial/TutorialHandler.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace wildcat {
namespace {

// Boots the real game, raises the events that steps wait for and compares the active step, the
// arrow and the analytics heard. The accessors search for their object on each call, so after
// Restart they have to be called again; a reference kept from before belongs to the earlier
// session.
class TutorialFlowTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  std::vector<std::string> events;  // "progression_started 1", "tutorial_step_started 3", ...

  void SetUp() override {
    // Keeps only events whose name begins with "tutorial" or "progression" (rfind at position 0 is
    // a prefix test). Level and step numbers are appended to the two started events only, so a
    // completed step is recorded without its number.
    wc::Analytics::SetObserver([this](const std::string& line) {
      auto j = nlohmann::json::parse(line);
      std::string e = j["event"];
      if (e == "progression_started") e += " " + std::to_string(int(j["level_id"]));
      if (e == "tutorial_step_started") e += " " + std::to_string(int(j["step"]));
      if (e.rfind("tutorial", 0) == 0 || e.rfind("progression", 0) == 0) events.push_back(e);
    });
  }
  // The observer captures this, and events is destroyed before fx. Without the reset, an event
  // sent while the engine shuts down would be pushed into a dead vector.
  void TearDown() override { wc::Analytics::SetObserver(nullptr); }

  // The three seconds let the Initial scene hand over to the level. A failed ASSERT in here ends
  // only this helper, not the test that called it.
  void Boot() {
    ASSERT_TRUE(fx.engine().LoadSceneNow("Initial"));
    fx.Seconds(3);
    ASSERT_TRUE(fx.engine().FatalError().empty()) << fx.engine().FatalError();
  }
  // Leaves the recorded events alone, so a test that wants only those of the new session must
  // empty the list first.
  void Restart() {
    fx.Restart();
    Boot();
  }
  PlayerProgress& Progress() { return *AllServices::Container().Single<IPersistentProgressService>()->Progress(); }
  TutorialHandler& Handler() { return *wc::FindObjectOfType<TutorialHandler>(); }
  // "none" means that no step is active at all. That differs from "EmptyState", which is a step of
  // its own and is reported by name.
  std::string State() {
    ITutorialStep* step = Handler().StateMachine()->ActiveStep();
    return step ? step->Name() : "none";
  }
  NavigationArrow& Arrow() { return *Handler().Arrow(); }
  // Null stands for a hidden arrow as well as for a visible one without a target. Where the
  // difference matters, ask Arrow() itself.
  wc::Transform* ArrowTarget() { return Arrow().gameObject().activeInHierarchy() ? Arrow().Target() : nullptr; }
  Mine& Mine1() {
    for (auto* m : wc::FindObjectsOfType<Mine>())
      if (m->MineType() == MineType::Mine1) return *m;
    throw std::runtime_error("no Mine1");
  }
  Factory& Refinery() {
    for (auto* f : wc::FindObjectsOfType<Factory>())
      if (f->FactoryType() == FactoryType::Factory1) return *f;
    throw std::runtime_error("no Factory1");
  }
  FuelStation& Station() { return *wc::FindObjectOfType<FuelStation>(); }
  InventoryData& Inventory() { return Progress().InventoryData; }
  // Offers a whole carload whatever is in the car already, so it serves both to fill an empty car
  // and to top up one that lacks a single unit.
  void Fill() { Inventory().AddItem(Item(ItemType::Oil, Inventory().MaxItemsWeight, true)); }
  Manipulator& Arm() { return *wc::FindObjectOfType<MiningSystem>()->Manipulator(); }
  ControlPanelUI& Controls() { return *wc::FindObjectOfType<HeadUpDisplay>()->ControlPanelUI(); }
  wc::GameObject& ClickingHand() { return Handler().ClickingHand()->gameObject(); }
  wc::GameObject& DraggingHand() { return Handler().DraggingHand()->gameObject(); }
  // Null while the hand is hidden, so one comparison checks both that it shows and that it is in
  // the right place.
  wc::Transform* HandOver(wc::GameObject& hand) {
    return hand.activeSelf() ? hand.GetComponent<HandPlacement>()->Over() : nullptr;
  }
  // From the mine's entrance through the switch-on and the steering hint to the oil step.
  void EnterMineAndWorkIt() {
    Mine1().Entered.Invoke(&Mine1());
    // Just past the two seconds in which a switch-on does not count; raised earlier, the event
    // below would be ignored and the step would stay.
    fx.Seconds(2.1);
    Arm().ManipulatorActivated.Invoke();
    // Just past the four seconds of the steering hint, which ends by time and needs no event.
    fx.Seconds(4.1);
    ASSERT_EQ(State(), "FirstCollectOilState");
  }
  // Hands over the list and leaves it empty, so each comparison sees only what came since the
  // previous call.
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

// Each block raises the one event its step waits for, then checks the new step, the arrow and the
// analytics. The completion of the old step has to come before the start of the next one.
TEST_F(TutorialFlowTest, ANewGameWalksTheMainTutorialInOrderAndStoresItsEndAtOnce) {
  Boot();
  ASSERT_EQ(fx.engine().ActiveSceneName(), "Level1");
  EXPECT_EQ(State(), "FirstMoveToMineEnterState");
  EXPECT_EQ(TakeEvents(), (Events{"progression_started 1", "tutorial_step_started 0"}));
  EXPECT_EQ(ArrowTarget(), Mine1().EnterPointTransform());
  EXPECT_EQ(Arrow().StartPoint(), &wc::FindObjectOfType<Hero>()->transform());
  FuelData* fuel = Mine1().MineFuelViewController()->GetFuelData();
  // The tank is already below full when the first step runs: with a maximum of 100 it would hold
  // 70.
  EXPECT_FLOAT_EQ(fuel->CurrentFuelCount, fuel->MaxFuelCount * 0.7f);

  Mine1().Entered.Invoke(&Mine1());
  EXPECT_EQ(State(), "ActivateMiningSystemState");
  EXPECT_FALSE(Arrow().gameObject().activeSelf());
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed", "tutorial_step_started 1"}));
  fx.Seconds(2.1);
  Arm().ManipulatorActivated.Invoke();
  EXPECT_EQ(State(), "FirstDrillMovementState");
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed", "tutorial_step_started 2"}));
  fx.Seconds(4.1);
  EXPECT_EQ(State(), "FirstCollectOilState");
  EXPECT_FALSE(Arrow().gameObject().activeSelf()) << "no item is lying out of the mine yet";
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed", "tutorial_step_started 3"}));

  // No frame runs between this change and the checks, here and in the blocks below, so the step
  // has to switch within the call that changes the inventory or raises the event.
  Fill();
  EXPECT_EQ(State(), "FirstGiveCollectedOilToFactoryState");
  EXPECT_EQ(ArrowTarget(), Refinery().CollectOilPoint());
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed", "tutorial_step_started 4"}));

  // Takes out the full capacity, which leaves the car empty; that is what this step waits for.
  Inventory().RemoveItem(ItemType::Oil, Inventory().MaxItemsWeight);
  EXPECT_EQ(State(), "FirstCollectCashState");
  EXPECT_EQ(ArrowTarget(), &Refinery().CashCollector()->transform());
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed", "tutorial_step_started 5"}));

  // The smallest gain is enough, as the step asks for no particular sum.
  Progress().CashData.AddCash(1);
  EXPECT_EQ(State(), "FirstGetFuelBarrelState");
  EXPECT_EQ(ArrowTarget(), &Station().transform());
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed", "tutorial_step_started 6"}));

  Station().FuelGiver()->FuelGave.Invoke();
  EXPECT_EQ(State(), "FirstGiveFuelBarrelState");
  EXPECT_EQ(ArrowTarget(), &Mine1().FuelCollector()->transform()) << "the mine's fuel intake";
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed", "tutorial_step_started 7"}));

  Mine1().FuelCollector()->CollectedFuel.Invoke(25.0f);
  EXPECT_EQ(State(), "EmptyState");
  EXPECT_FALSE(Arrow().gameObject().activeSelf());
  // Read before the restart to show that the flag is set in memory; the restart below then shows
  // that it was stored too.
  EXPECT_TRUE(Progress().TutorialData.IsMainTutorialCompleted);
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed"})) << "the empty step starts nothing";

  // Closed right away: no periodic save has run, and still the tutorial does not come back.
  Restart();
  EXPECT_EQ(State(), "none");
  EXPECT_EQ(TakeEvents(), Events{});
  // Time for anything delayed to bring the arrow back, which a check right after the boot would
  // miss.
  fx.Seconds(2);
  EXPECT_FALSE(Arrow().gameObject().activeSelf());
}

TEST_F(TutorialFlowTest, AConditionAlreadyTrueWhenAStepStartsWaitsForTheNextEventOfItsKind) {
  Boot();
  Fill();  // full before step 3 starts
  EnterMineAndWorkIt();
  // A step that polled its condition each frame would move on here, because the car is still full.
  fx.Frames(5);
  EXPECT_EQ(State(), "FirstCollectOilState");
  // This is an inventory event too, but it leaves the car one unit short, so the step stays. Only
  // the refill brings the event and a full car together.
  Inventory().RemoveItem(ItemType::Oil, 1);
  EXPECT_EQ(State(), "FirstCollectOilState");
  Fill();
  EXPECT_EQ(State(), "FirstGiveCollectedOilToFactoryState");

  // Oil and raw gold in the car: handing over all the oil is not enough, the car must be empty.
  Inventory().RemoveItem(ItemType::Oil, 5);
  // The raw gold takes the room that the 5 units of oil have just freed.
  Inventory().AddItem(Item(ItemType::RawGold, 5, true));
  // Asks for more oil than is left, since 5 units are gone already. The amount stops at 0, as the
  // next check shows.
  Inventory().RemoveItem(ItemType::Oil, Inventory().MaxItemsWeight);
  EXPECT_EQ(Inventory().GetItemWeight(ItemType::Oil), 0);
  EXPECT_EQ(State(), "FirstGiveCollectedOilToFactoryState");
  Inventory().RemoveItem(ItemType::RawGold, 5);
  EXPECT_EQ(State(), "FirstCollectCashState");

  // A second Entered after its step is over changes nothing.
  Mine1().Entered.Invoke(&Mine1());
  EXPECT_EQ(State(), "FirstCollectCashState");
}

TEST_F(TutorialFlowTest, TheOilStepFollowsItemsAndFreezesTheArrowWhenItsItemArrives) {
  Boot();
  EnterMineAndWorkIt();
  ItemsSpawner* spawner = Mine1().ItemsSpawner();
  // Asks for three times the weight of one oil item, which comes out as three items: at 10 each,
  // the request would be 30.
  spawner->SpawnItems({{ItemType::Oil, spawner->WeightOfOne(ItemType::Oil) * 3}});
  // Items appear over several frames, so this waits for the third, giving up after 300 frames.
  for (int i = 0; i < 300 && spawner->SpawnedItems().size() < 3; ++i) fx.Frames(1);
  ASSERT_EQ(spawner->SpawnedItems().size(), 3u);
  // Reads the spawner's list anew on each call, so a target counts only if its item is on the list
  // at that moment.
  auto listed = [&](wc::Transform* t) {
    for (auto* item : spawner->SpawnedItems())
      if (&item->transform() == t) return true;
    return false;
  };
  wc::Transform* first = ArrowTarget();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(listed(first));

  // The item reported collected: the arrow stops following and stays; no new target is chosen
  // by the frame updates.
  ICollectableItem* target = nullptr;
  for (auto* item : spawner->SpawnedItems())
    if (&item->transform() == first) target = item;
  // Raises only the item's own event and leaves the inventory untouched; an inventory change would
  // make the step choose a new target.
  target->Collected.Invoke(target);
  EXPECT_TRUE(Arrow().gameObject().activeSelf());
  EXPECT_EQ(Arrow().Target(), nullptr);
  fx.Frames(10);
  EXPECT_EQ(Arrow().Target(), nullptr);

  // The next pick-up chooses again among the items lying there.
  Inventory().AddItem(Item(ItemType::Oil, 1, true));
  // One unit does not fill the car, so the step is still the same and only its target changes.
  ASSERT_NE(Arrow().Target(), nullptr);
  EXPECT_TRUE(listed(Arrow().Target()));
  Fill();
  EXPECT_EQ(ArrowTarget(), Refinery().CollectOilPoint()) << "the next step has the arrow";
}

TEST_F(TutorialFlowTest, ARestartMidTutorialBeginsAgainAtTheFirstStep) {
  Boot();
  EnterMineAndWorkIt();
  Fill();
  Inventory().RemoveItem(ItemType::Oil, Inventory().MaxItemsWeight);
  ASSERT_EQ(State(), "FirstCollectCashState") << "closed during step 5";
  // Moves the tank away from 70% before saving. Otherwise the check after the restart could pass
  // on the old value without the first step having set it again.
  Mine1().MineFuelViewController()->SetPercentValue(10);
  // Saved by hand, so that the restart loads the emptied car and the low tank rather than some
  // earlier state.
  ASSERT_TRUE(AllServices::Container().Single<ISaveLoadService>()->SaveProgress());
  TakeEvents();

  Restart();
  EXPECT_EQ(State(), "FirstMoveToMineEnterState");
  EXPECT_EQ(TakeEvents(), (Events{"progression_started 1", "tutorial_step_started 0"}));
  FuelData* fuel = Mine1().MineFuelViewController()->GetFuelData();
  EXPECT_FLOAT_EQ(fuel->CurrentFuelCount, fuel->MaxFuelCount * 0.7f) << "70% again";
  EXPECT_FALSE(Progress().TutorialData.IsMainTutorialCompleted);
  EXPECT_EQ(Inventory().GetCurrentWeight(), 0) << "the world as the saved progress left it";
}

TEST_F(TutorialFlowTest, TheSwitchHandShowsAfterTwoSecondsAndOnlyALaterSwitchOnCounts) {
  Boot();
  Mine1().Entered.Invoke(&Mine1());
  ASSERT_EQ(State(), "ActivateMiningSystemState");
  EXPECT_FALSE(Controls().ExitFromManipulatorButtonTransform()->gameObject().activeSelf()) << "no way out yet";
  fx.Seconds(1);
  // Raised without effect and not remembered either: the step is still waiting more than four
  // seconds later.
  Arm().ManipulatorActivated.Invoke();  // switched on 1 s in: too early to count
  EXPECT_EQ(State(), "ActivateMiningSystemState");
  EXPECT_FALSE(ClickingHand().activeSelf());
  // Brings the time to 1.95 s, just before the hand is due; the next 0.1 s carries it to 2.05 s.
  fx.Seconds(0.95);
  EXPECT_FALSE(ClickingHand().activeSelf());
  fx.Seconds(0.1);
  EXPECT_EQ(HandOver(ClickingHand()), Controls().ToggleMiningButtonTransform()) << "at 2 s the hand is on the switch";
  fx.Seconds(3);
  EXPECT_EQ(State(), "ActivateMiningSystemState") << "waits for the next switch-on";
  Arm().ManipulatorActivated.Invoke();
  EXPECT_EQ(State(), "FirstDrillMovementState");
  EXPECT_FALSE(ClickingHand().activeSelf());
  EXPECT_EQ(HandOver(DraggingHand()), Controls().DragAreaTransform());
}

TEST_F(TutorialFlowTest, TheSteeringHintEndsFourSecondsAfterItBeganWhateverThePlayerDoes) {
  Boot();
  Mine1().Entered.Invoke(&Mine1());
  fx.Seconds(2.1);
  Arm().ManipulatorActivated.Invoke();
  ASSERT_EQ(State(), "FirstDrillMovementState");
  // Together with the 0.1 s below, this brackets the limit: at 3.95 s the hint is still up, at
  // 4.05 s it is gone. No event is raised in between.
  fx.Seconds(3.95);
  EXPECT_EQ(State(), "FirstDrillMovementState");
  EXPECT_TRUE(DraggingHand().activeSelf());
  fx.Seconds(0.1);
  EXPECT_EQ(State(), "FirstCollectOilState");
  EXPECT_FALSE(DraggingHand().activeSelf());
}

TEST_F(TutorialFlowTest, TheSecondLocationWalksTheGoldTutorialAndStoresItsEnd) {
  Boot();
  // Writes the progress of a player who has finished the first location, then saves and restarts,
  // so that the game itself opens Level2 and picks the gold tutorial.
  Progress().LevelData.CurrentLevel = "Level2";
  Progress().TutorialData.IsMainTutorialCompleted = true;
  ASSERT_TRUE(AllServices::Container().Single<ISaveLoadService>()->SaveProgress());
  TakeEvents();
  Restart();
  ASSERT_EQ(fx.engine().ActiveSceneName(), "Level2");
  EXPECT_EQ(State(), "FirstCollectGoldItemsState");
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_started 8"})) << "no level start for the gold tutorial";
  // The arrow is aimed during a frame update, so one frame has to pass before its target is read;
  // the same holds after the items spawn and after the client arrives.
  fx.Frames(1);
  EXPECT_EQ(ArrowTarget(), Mine1().EnterPointTransform()) << "no gold lying about: the way to it is the open mine";
  ItemsSpawner* spawner = Mine1().ItemsSpawner();
  spawner->SpawnItems({{ItemType::Oil, spawner->WeightOfOne(ItemType::Oil)}, {ItemType::RawGold, spawner->WeightOfOne(ItemType::RawGold)}});
  for (int i = 0; i < 300 && spawner->SpawnedItems().size() < 2; ++i) fx.Frames(1);
  ASSERT_EQ(spawner->SpawnedItems().size(), 2u);
  fx.Frames(1);
  ICollectableItem* gold = nullptr;
  for (auto* item : spawner->SpawnedItems())
    if (item->Item()->ItemType == ItemType::RawGold) gold = item;
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(ArrowTarget(), &gold->transform()) << "the gold, not the oil beside it";
  Inventory().AddItem(Item(ItemType::Oil, 2, true));
  EXPECT_EQ(State(), "FirstCollectGoldItemsState") << "oil is not gold";
  // Three units let the hand-over below be split: after 2 are removed, 1 remains and the step
  // stays; removing the last one completes it.
  Inventory().AddItem(Item(ItemType::RawGold, 3, true));
  EXPECT_EQ(State(), "FirstGiveCollectedRawGoldToGoldFactoryState");
  auto* works = wc::FindObjectOfType<GoldFactory>();
  EXPECT_EQ(ArrowTarget(), works->CollectPoint());

  Inventory().RemoveItem(ItemType::RawGold, 2);
  EXPECT_EQ(State(), "FirstGiveCollectedRawGoldToGoldFactoryState");
  Inventory().RemoveItem(ItemType::RawGold, 1);
  EXPECT_EQ(State(), "FirstCollectProcessedGoldState");
  EXPECT_EQ(ArrowTarget(), works->GoldKeepPoint());

  // Two bars, so that selling one still leaves one in the car when the last step ends.
  Inventory().AddItem(Item(ItemType::ProcessedGold, 2, true));
  EXPECT_EQ(State(), "FirstGiveProcessedGoldForGoldClientState");
  auto* market = wc::FindObjectOfType<GoldClientsController>();
  ASSERT_NE(ArrowTarget(), nullptr) << "something to drive to, client or not";
  // A client may or may not have arrived by now, so the exact target is checked only while there
  // is none.
  if (market->Clients().empty()) {
    EXPECT_EQ(ArrowTarget(), market->Platforms().front()->VisitPath().back().get()) << "where the first client will stand";
  }
  // Waits at most 1800 frames, a minute at 30 frames a second, for the first client.
  for (int i = 0; i < 60 * 30 && market->Clients().empty(); ++i) fx.Frames(1);
  ASSERT_FALSE(market->Clients().empty());
  fx.Frames(1);
  EXPECT_EQ(ArrowTarget(), market->Clients().front()->CollectedPoint()) << "the first client, once it has come";
  // Drops the events of the steps in between, so the last comparison holds only what the sale
  // itself sends.
  TakeEvents();

  Inventory().RemoveItem(ItemType::Oil, 2);
  EXPECT_EQ(State(), "FirstGiveProcessedGoldForGoldClientState") << "oil handed away is not gold sold";
  // Unlike the raw gold step, which waits until none is left, this one ends with the first bar
  // that leaves the car.
  Inventory().RemoveItem(ItemType::ProcessedGold, 1);
  EXPECT_EQ(State(), "EmptyState") << "the first bar handed over, though the car holds another";
  EXPECT_TRUE(Progress().TutorialData.IsGoldCollectingTutorialCompleted);
  EXPECT_FALSE(Arrow().gameObject().activeSelf());
  EXPECT_EQ(TakeEvents(), (Events{"tutorial_step_completed"}));

  Restart();
  EXPECT_EQ(State(), "none");
  EXPECT_EQ(TakeEvents(), Events{});
}

}  // namespace
}  // namespace wildcat
