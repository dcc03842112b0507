// The car's collecting and giving on its real template: goods into the inventory up to the
// capacity, the full label, the load views, the barrel carrier, the items giver and the cash flight.
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "game/CashLogic/Cash.h"
#include "game/Data/PlayerProgress.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/ItemsLogic/ICollectableItem.h"
#include "game/Player/FuelLogic/FuelHolder.h"
#include "game/Player/Hero.h"
#include "game/Player/HeroCashCollector.h"
#include "game/Player/HeroSucker.h"
#include "game/Player/InventoryMaxViewer.h"
#include "game/Player/ItemsGiver.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

// Sets up the real car with a progress the test owns. inventory refers into that progress, so a
// test fills and reads the same data the car works on. The engine fixture comes first because the
// members after it load and create things through the engine.
class CollectingTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  std::shared_ptr<UpgradesConfig> config = wc::Resources::Current().Load<UpgradesConfig>("Configs/UpgradesConfig");
  PlayerProgress progress{"Level1", *config};
  InventoryData& inventory = progress.InventoryData;
  wc::GameObject& car = *wc::TemplateRef<>("Hero/Hero").Instantiate();
  Hero& hero = *car.GetComponent<Hero>();
  HeroSucker& sucker = *hero.GetHeroSucker();
  TriggerObserver& pickup = *sucker.GetComponent<TriggerObserver>();
  int fulled = 0;
  // Declared after the counter and the sucker, so it is dropped before either of them goes.
  wc::Subscription fulledSub = sucker.InventoryFulled.Subscribe([this] { ++fulled; });

  // As level assembly does it: Construct, then the readers (pass false to skip the capacity table).
  void Build(bool construct = true) {
    // Construct has to come before the readers: the sucker sets the inventory's capacity while
    // loading progress and needs the upgrade table for it. Without the table the capacity stays 0.
    if (construct) hero.Construct(config);
    for (auto* r : car.GetComponentsInChildren<ISavedProgressReader>()) r->LoadProgress(progress);
    fx.Frames(1);
  }
  // The capacity at level 0, cut to a whole number as the inventory's own limit is.
  int Capacity() const { return int(config->HeroCapacityLevelsData.Values[0]); }
  // The item must be the first component on the template's root, since that is the one cast and
  // used unchecked.
  ICollectableItem& Good(const char* path, int weight, wc::Vec3 at = {0, 0, 0}) {
    auto* item = dynamic_cast<ICollectableItem*>(wc::TemplateRef<>(path).Instantiate(at)->Components().front().get());
    item->SetWeight(weight);
    return *item;
  }
  // Calls the trigger handler directly with the good's collider. The pickup then happens at once
  // and does not depend on positions or a physics step.
  void Touch(ICollectableItem& item) { pickup.OnTriggerEnter(*item.transform().gameObject().GetComponent<wc::Collider>()); }
  // Reads the object's own flag, so a hidden parent does not affect the answer.
  bool Shown(const char* path) { return car.transform().Find(path)->gameObject().activeSelf(); }
};

// With a capacity of 0 the car is full from the start. The good is refused whole, not taken with a
// weight of 0.
TEST_F(CollectingTest, WithoutACapacityTheFirstGoodTouchedIsRefused) {
  Build(false);
  EXPECT_EQ(inventory.MaxItemsWeight, 0);
  auto& drop = Good("Items/Drop", 5);
  // Tells later whether the object still exists, which the plain reference to the good cannot do.
  wc::Ref<wc::GameObject> dropObject(&drop.transform().gameObject());
  Touch(drop);
  EXPECT_EQ(fulled, 1);
  EXPECT_EQ(inventory.GetCurrentWeight(), 0);
  fx.Seconds(1);
  EXPECT_TRUE(dropObject) << "the refused good stays where it is";
}

TEST_F(CollectingTest, TwoGoodsInOneFrameWithRoomForOneAndAHalfEndExactlyFull) {
  Build();
  ASSERT_EQ(inventory.MaxItemsWeight, Capacity());
  // Leaves room for 9. The first good of 6 brings that down to 3, and the second, also 6, is cut
  // to 3, so the load ends exactly at the capacity.
  inventory.AddItem(Item(ItemType::Oil, Capacity() - 9, true));
  auto& a = Good("Items/Drop", 6);
  auto& b = Good("Items/Drop", 6);
  wc::Ref<wc::GameObject> objA(&a.transform().gameObject()), objB(&b.transform().gameObject());
  Touch(a);
  Touch(b);
  EXPECT_EQ(inventory.GetItemWeight(ItemType::Oil), Capacity()) << "the second is cut to the room left";
  EXPECT_TRUE(inventory.IsFull());
  // A good that is cut to fit still counts as taken. Only one that finds no room at all raises the
  // event.
  EXPECT_EQ(fulled, 0);
  // The weight is booked at the touch, while the goods themselves are still flying in. Being full
  // and having flights under way can therefore be true together.
  EXPECT_EQ(sucker.CountOfSuckingObjects(), 2);
  auto* sparkles = car.transform().Find("SuckPoint")->gameObject().GetComponent<wc::ParticleSystem>();
  EXPECT_TRUE(sparkles->IsPlaying()) << "sparkles while goods fly in";
  fx.Seconds(0.5);
  EXPECT_FALSE(objA);
  EXPECT_FALSE(objB);
  EXPECT_EQ(sucker.CountOfSuckingObjects(), 0);
  fx.Seconds(0.5);
  EXPECT_FALSE(sparkles->IsPlaying()) << "and none once every flight has ended";
  auto& c = Good("Items/Gold", 5);
  Touch(c);
  EXPECT_EQ(fulled, 1) << "a full car refuses the next good";
}

TEST_F(CollectingTest, ACapacityUpgradeTakesGoodsRefusedAMomentAgo) {
  Build();
  inventory.AddItem(Item(ItemType::Oil, Capacity(), true));
  auto& gold = Good("Items/Gold", 5);
  Touch(gold);
  EXPECT_EQ(fulled, 1);
  // The limit follows the new level at once, without loading the progress again.
  progress.UpgradeLevelsData.HeroCarUpgradeData.CapacityData.IncreaseLevel();
  EXPECT_EQ(inventory.MaxItemsWeight, int(config->HeroCapacityLevelsData.Values[1]));
  // The refused good is still there and can be touched again; the refusal leaves no mark on it
  // that would block this.
  Touch(gold);
  EXPECT_EQ(inventory.GetItemWeight(ItemType::RawGold), 5);
}

// The label runs for 0.3 + 1.2 + 0.3 = 1.8 s. The second refusal comes at 1.0 s and the last check
// at 1.9 s. Had it started the label again, that would still be showing until about 2.8 s.
TEST_F(CollectingTest, TheFullLabelBlinksInOnARefusalAndGoesAgain) {
  Build();
  auto* viewer = car.GetComponent<InventoryMaxViewer>();
  fx.Frames(1);
  EXPECT_FALSE(viewer->IsShown()) << "hidden from the start";
  inventory.AddItem(Item(ItemType::Oil, Capacity(), true));
  auto& drop = Good("Items/Drop", 5);
  Touch(drop);
  EXPECT_TRUE(viewer->IsShown());
  fx.Seconds(1.0);
  Touch(drop);  // a second refusal while it shows does not start it again
  // The event is raised for the second refusal as well; it is the viewer that ignores it while its
  // label is up.
  EXPECT_EQ(fulled, 2);
  fx.Seconds(0.9);
  EXPECT_FALSE(viewer->IsShown()) << "gone after 0.3 s in, 1.2 s shown and 0.3 s out";
}

TEST_F(CollectingTest, TheLoadViewsFollowTheInventoryFromTheFirstChange) {
  // Before any change after reading the progress, nothing is touched.
  inventory.Items.push_back(Item(ItemType::ProcessedGold, 3, false));
  // The sucker is left out because its loading sets the capacity, and that would already be a
  // change the views react to.
  for (auto* r : car.GetComponentsInChildren<ISavedProgressReader>())
    if (!dynamic_cast<HeroSucker*>(r)) r->LoadProgress(progress);
  EXPECT_FALSE(Shown("Body/Shell/Bars/Bar1"));
  hero.Construct(config);
  sucker.LoadProgress(progress);  // setting the capacity is the first change
  // Three bars are held, so the first change brings up the third as well, not just one more than
  // before.
  EXPECT_TRUE(Shown("Body/Shell/Bars/Bar3"));
  auto* tank = car.transform().Find("Body/Shell/Tank")->gameObject().GetComponent<wc::MeshRenderer>();

  struct BarsCase {
    int amount;
    int shown;
  };
  // The body has five bars but shows at most four, so amounts of 4, 5 and 40 look the same.
  for (auto c : {BarsCase{0, 0}, BarsCase{1, 1}, BarsCase{4, 4}, BarsCase{5, 4}, BarsCase{40, 4}}) {
    inventory.Items.clear();
    // The list is emptied directly, and AddItem then brings the change that the views follow. The
    // case with 0 shows that bars from before are hidden again.
    inventory.AddItem(Item(ItemType::ProcessedGold, c.amount, false));
    int shown = 0;
    for (const char* bar : {"Bar1", "Bar2", "Bar3", "Bar4", "Bar5"})
      shown += Shown((std::string("Body/Shell/Bars/") + bar).c_str());
    EXPECT_EQ(shown, c.shown) << c.amount << " bars: all but the last at most";
    // Together with the count this checks which bars are lit: for 4, Bar4 has to be among them.
    EXPECT_TRUE(c.shown == 0 || Shown(("Body/Shell/Bars/Bar" + std::to_string(c.shown)).c_str())) << "the first ones, in order";
  }

  // Nugget thresholds 0.05, 0.3, 0.55, 0.8 of the capacity; one exactly at its threshold shows.
  struct GoldCase {
    float fraction;
    int shown;
  };
  // At 0.5 the thresholds 0.05 and 0.3 are reached and 0.55 is not, so two nuggets show. 0.3 and
  // 0.8 lie exactly on a threshold.
  for (auto c : {GoldCase{0, 0}, GoldCase{0.3f, 2}, GoldCase{0.5f, 2}, GoldCase{0.8f, 4}, GoldCase{1, 4}}) {
    inventory.Items.clear();
    // The added 0.5 rounds to the nearest whole weight. A bare cast could turn a product just
    // under a whole number into one unit less, and the load would miss its threshold.
    inventory.AddItem(Item(ItemType::RawGold, int(c.fraction * float(Capacity()) + 0.5f), true));
    int shown = 0;
    for (const char* n : {"Nugget1", "Nugget2", "Nugget3", "Nugget4"}) shown += Shown((std::string("Body/Shell/Nuggets/") + n).c_str());
    EXPECT_EQ(shown, c.shown) << c.fraction;
  }

  inventory.Items.clear();
  // A whole-number division, so the expected 0.25 holds because the capacity at level 0 divides by
  // 4.
  inventory.AddItem(Item(ItemType::Oil, Capacity() / 4, true));
  EXPECT_FLOAT_EQ(tank->material().GetFloat("_HeightNormalValue"), 0.25f) << "the tank shows oil over the capacity";
}

TEST_F(CollectingTest, TheBarrelCarrierTakesOneBarrelAndIgnoresASecondStation) {
  Build();
  auto* holder = car.GetComponentInChildren<FuelHolder>();
  auto* holderTrigger = holder->GetComponent<TriggerObserver>();
  // Sets up a station the way the car is set up: Construct first, then the readers. They stand
  // apart from each other and from the car, so the only contacts are those the test makes by hand.
  auto make = [&](wc::Vec3 at) {
    wc::GameObject& g = *wc::TemplateRef<>("FuelStation/FuelStation").Instantiate(at);
    auto* station = g.GetComponent<FuelStation>();
    station->Construct(config);
    for (auto* r : g.GetComponentsInChildren<ISavedProgressReader>()) r->LoadProgress(progress);
    return station;
  };
  FuelStation* first = make({10, 0, 0});
  FuelStation* second = make({20, 0, 0});
  // After these frames the stations have a barrel ready to give.
  fx.Frames(2);
  auto& firstGiver = *first->FuelGiver()->GetComponent<wc::Collider>();
  auto& secondGiver = *second->FuelGiver()->GetComponent<wc::Collider>();
  holderTrigger->OnTriggerEnter(*car.GetComponent<wc::Collider>());  // not a giver
  EXPECT_FALSE(holder->ExistFuel());
  holderTrigger->OnTriggerEnter(firstGiver);
  ASSERT_TRUE(holder->ExistFuel());
  Barrel* barrel = holder->CurrentBarrel();
  EXPECT_TRUE(barrel->transform().IsChildOf(*car.transform().Find("BarrelHolderPoint"))) << "it rides with the car";
  holderTrigger->OnTriggerEnter(secondGiver);
  EXPECT_EQ(holder->CurrentBarrel(), barrel) << "a second giver is ignored while a barrel is carried";
  EXPECT_TRUE(second->FuelGiver()->GetComponent<wc::Collider>()->enabled()) << "and keeps its barrel";
  // Hands the barrel over and clears the carrier in one step, so a caller gets it once.
  EXPECT_EQ(holder->GetBarrel(), barrel);
  EXPECT_FALSE(holder->ExistFuel()) << "taking the barrel empties the carrier";
  // The first giver gave its barrel away earlier in this test and no time has passed since, so an
  // empty carrier stays empty.
  holderTrigger->OnTriggerEnter(firstGiver);  // the first station has nothing ready
  EXPECT_FALSE(holder->ExistFuel());
}

TEST_F(CollectingTest, TheItemsGiverHandsOutOnlyWhatIsHeld) {
  Build();
  ItemsGiver& giver = *hero.GetItemsGiver();
  EXPECT_FALSE(giver.CheckItemExist(ItemType::Oil));
  int changes = 0;
  auto sub = inventory.CurrentCountChanged.Subscribe([&] { ++changes; });
  // Null is the answer when nothing of that type is held, and callers must be ready for it.
  EXPECT_EQ(giver.GiveItem(ItemType::Oil, 5), nullptr);
  EXPECT_EQ(changes, 0) << "nothing held, nothing changed";
  inventory.AddItem(Item(ItemType::Oil, 3, true));
  ASSERT_TRUE(giver.CheckItemExist(ItemType::Oil));
  // Asks for 5 while 3 are held. The giver hands over what there is and returns a view, rather
  // than refusing or leaving -2 behind.
  wc::Transform* view = giver.GiveItem(ItemType::Oil, 5);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(inventory.GetItemWeight(ItemType::Oil), 0) << "never below 0";
  wc::Vec3 d = view->position() - car.transform().Find("SuckPoint")->position();
  EXPECT_LT(glm::length(d), 1e-4f) << "the view appears at the give point";
  EXPECT_EQ(giver.GiveItem(ItemType::Oil, 1), nullptr);
}

// The value is paid when the note reaches the car, not when it is taken. The checks at 0.3 s and
// 1.8 s fall on either side of that moment.
TEST_F(CollectingTest, ACashNoteHopsUpChasesTheCarAndPaysOnArrival) {
  Build();
  auto* collector = car.GetComponent<HeroCashCollector>();
  wc::GameObject& note = wc::Engine::Get().CreateObject("note");
  note.transform().SetPosition({6, 0, 6});
  auto& cash = note.AddComponent<Cash>();
  cash.SetValue(5);
  // Made before the flight, because the note is destroyed at its end and a plain reference could
  // not tell.
  wc::Ref<wc::GameObject> ref(&note);
  collector->TakeCash(&cash);
  fx.Seconds(0.3);
  EXPECT_EQ(progress.CashData.CashCount, 0) << "still on its way";
  fx.Seconds(1.5);
  EXPECT_EQ(progress.CashData.CashCount, 5);
  EXPECT_FALSE(ref) << "the note is gone once counted";
}

}  // namespace
}  // namespace wildcat
