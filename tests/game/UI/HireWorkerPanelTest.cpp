// The hire panel on its real template: it opens with the worker zone's entry, sets its buy button
// only then, and a purchase pays, records the worker and saves, in that order.
#include "engine/audio/AudioSource.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/UI/HUD/Workers/HireWorkerPanel.h"
#include "game/WorkersLogic/WorkersSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wildcat {
namespace {

// Records what the progress looked like at each save.
class SaveProbe : public ISaveLoadService {
 public:
  explicit SaveProbe(PlayerProgress& p) : _p(p) {}
  bool SaveProgress(std::string*) override {
    // _p refers to the live progress, so each entry holds the values at the moment of that save
    // and later changes do not alter it.
    saves.push_back({_p.CashData.CashCount, _p.WorkersData.IsWorkerBought});
    return true;
  }
  std::shared_ptr<PlayerProgress> LoadProgress() override { return nullptr; }
  struct Saved {
    int cash;
    bool bought;
  };
  std::vector<Saved> saves;

 private:
  PlayerProgress& _p;
};

class HireWorkerPanelTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  // Members are initialised in the order they are declared, so fx has to stay first: the engine,
  // the config, the progress and the scene objects below are all built from it.
  wc::Engine& e = fx.engine();
  std::shared_ptr<UpgradesConfig> config = e.resources().Load<UpgradesConfig>("Configs/UpgradesConfig");
  PlayerProgress progress{"Level1", *config};
  std::shared_ptr<SaveProbe> save = std::make_shared<SaveProbe>(progress);
  WorkersSystem& system = e.CreateObject("workers").AddComponent<WorkersSystem>();
  wc::GameObject& canvas = MakeCanvas();
  // Instantiated under the canvas, which must therefore be declared above it.
  HireWorkerPanel& panel = *wc::TemplateRef<HireWorkerPanel>("HUD/HireWorkerPanel").InstantiateUnder(canvas.transform());

  static wc::GameObject& MakeCanvas() {
    auto& g = wc::Engine::Get().CreateObject("HUD");
    g.AddComponent<wc::Canvas>();
    return g;
  }
  void SetUp() override {
    // Registered before the panel is constructed and started, so the probe is already there
    // whichever step looks the service up.
    AllServices::Container().RegisterSingle<ISaveLoadService>(save);
    panel.Construct(&system);
    panel.LoadProgress(progress);
    // This frame lets the panel start, which is when it hides itself; the tests begin from that
    // hidden state.
    fx.Frames(1);
  }
  // The container is shared by the whole process and holds the probe, which refers to this
  // fixture's progress, so it is emptied before the fixture goes.
  void TearDown() override { AllServices::Container().Reset(); }
  std::string Price() { return panel.transform().Find("Panel/Buy/Price")->gameObject().GetComponent<wc::Text>()->text(); }
};

TEST_F(HireWorkerPanelTest, TheButtonIsSetWhenThePanelOpensAndNotAfter) {
  EXPECT_FALSE(panel.IsShown()) << "hidden once it has started";
  // One short of the price. The single coin added below makes the cash exactly equal to it, so the
  // last opening also shows that the exact amount is enough.
  progress.CashData.CashCount = panel.WorkerPrice() - 1;
  system.Entered.Invoke();
  EXPECT_TRUE(panel.IsShown());
  EXPECT_EQ(Price(), std::to_string(panel.WorkerPrice()));
  EXPECT_FALSE(panel.BuyButton()->interactable());
  progress.CashData.AddCash(1);
  EXPECT_FALSE(panel.BuyButton()->interactable()) << "earning while it is open changes nothing";
  system.Exited.Invoke();
  EXPECT_FALSE(panel.IsShown());
  system.Entered.Invoke();
  EXPECT_TRUE(panel.BuyButton()->interactable()) << "the next opening sees the cash";
  panel.transform().Find("Panel/Close")->gameObject().GetComponent<wc::Button>()->onClick.Invoke();
  EXPECT_FALSE(panel.IsShown()) << "closed by its button";
}

TEST_F(HireWorkerPanelTest, BuyingPaysRecordsTheWorkerHidesAndSavesInThatOrder) {
  // The extra 40 is what has to be left after paying, and the figure the probe must see at the
  // save.
  progress.CashData.CashCount = panel.WorkerPrice() + 40;
  std::vector<std::string> order;
  // The event carries the amount taken, not the amount left.
  auto a = progress.CashData.Decreased.Subscribe([&](int n) { order.push_back("paid " + std::to_string(n)); });
  auto b = progress.WorkersData.WorkerBought.Subscribe([&] {
    // Reading the button inside the event shows it was switched off before the worker was
    // recorded; a check after the click could not tell.
    order.push_back(std::string("bought, button ") + (panel.BuyButton()->interactable() ? "on" : "off"));
  });
  system.Entered.Invoke();
  panel.BuyButton()->onClick.Invoke();
  // The whole list is compared, so a second payment or a repeated event would fail as well as a
  // wrong order.
  EXPECT_EQ(order, (std::vector<std::string>{"paid " + std::to_string(panel.WorkerPrice()), "bought, button off"}));
  EXPECT_EQ(progress.CashData.CashCount, 40);
  EXPECT_TRUE(progress.WorkersData.IsWorkerBought);
  EXPECT_FALSE(panel.IsShown());
  EXPECT_TRUE(panel.transform().Find("HireSound")->gameObject().GetComponent<wc::AudioSource>()->IsPlaying())
      << "a fanfare for the new hand, heard after the panel is gone";
  // Exactly one save per purchase, and asserted because the entry is indexed below.
  ASSERT_EQ(save->saves.size(), 1u);
  EXPECT_EQ(save->saves[0].cash, 40) << "saved after paying";
  EXPECT_TRUE(save->saves[0].bought) << "saved after the worker was recorded";
}

TEST(HireWorkerPanelWithoutWorker, ALevelWithoutAWorkerNeverOpensIt) {
  test::EngineFixture fx;
  auto& canvas = fx.engine().CreateObject("HUD");
  canvas.AddComponent<wc::Canvas>();
  auto* panel = wc::TemplateRef<HireWorkerPanel>("HUD/HireWorkerPanel").InstantiateUnder(canvas.transform());
  // With no system there are no zone events to listen to, and no progress is loaded either; the
  // panel must still get through its start and the following frames.
  panel->Construct(nullptr);
  fx.Frames(3);
  EXPECT_FALSE(panel->IsShown());
}

}  // namespace
}  // namespace wildcat
