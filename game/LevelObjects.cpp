// The level objects' construction steps and their registrations. Each object's behaviour lives with
// its own group; this file holds what level assembly calls on them.
#include "engine/scene/TypeRegistry.h"
#include "game/ClientsLogic/Gold/GoldClientsController.h"
#include "game/ClientsLogic/Oil/ClientsController.h"
#include "game/ControlPanelLogic/ControlPanel.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/FactoryLogic/Gold/GoldFactory.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/MinesLogic/Mine.h"
#include "game/Player/Hero.h"
#include "game/Tutorial/TutorialHandler.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "game/UpgradeLogic/UpgradePoint.h"
#include "game/WorkersLogic/WorkersSystem.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Mine);
WC_REGISTER_COMPONENT(MinesEntersObserver);
WC_REGISTER_COMPONENT(MinesExitsObserver);
WC_REGISTER_COMPONENT(MinesOilDepositsObserver);
WC_REGISTER_COMPONENT(MiningSystem);
WC_REGISTER_COMPONENT(HeadUpDisplay);
WC_REGISTER_COMPONENT(ControlPanelUI);
WC_REGISTER_COMPONENT(ChangeLocationPanel);
WC_REGISTER_COMPONENT(TransitionPanel);
WC_REGISTER_COMPONENT(Factory);
WC_REGISTER_COMPONENT(GoldFactory);
WC_REGISTER_COMPONENT(FuelStation);
WC_REGISTER_COMPONENT(UpgradePoint);
WC_REGISTER_COMPONENT(UpgradesPointsEntersObserver);
WC_REGISTER_COMPONENT(WorkersSystem);
WC_REGISTER_COMPONENT(ControlPanel);
WC_REGISTER_COMPONENT(ClientsController);
WC_REGISTER_COMPONENT(GoldClientsController);
WC_REGISTER_COMPONENT(TutorialHandler);

// --- Mines ---------------------------------------------------------------------------------------

void Mine::SetMinesExitObserver(MinesExitsObserver* observer) {
  _minesExitsObserver = observer;
  // A null observer leaves the mine with an empty subscription, and a repeated call replaces the
  // one held before.
  _exitSubscription = observer ? observer->MineExited.Subscribe([this](MiningSystem* ms) { OnMineExited(ms); })
                               : wc::Subscription{};
}

void Mine::OnMineExited(MiningSystem*) {}

// Null when the mine has no entrance zone, so callers must check the result.
wc::Transform* Mine::EnterPointTransform() const {
  return _enterObserver ? _enterObserver->EnterPointTransform() : nullptr;
}

void Mine::OnEnable() {
  // The zone's event carries no argument; the mine adds itself so that one listener can serve
  // several mines and still tell them apart.
  if (_enterObserver) _enterSubscription = _enterObserver->Entered.Subscribe([this] { Entered.Invoke(this); });
}

// A second call starts over: the list is replaced and the old subscriptions are cleared, so a mine
// passed in twice over two calls is not reported twice. The pointers must not be null, since each
// one is dereferenced to subscribe.
void MinesEntersObserver::Construct(const std::vector<Mine*>& mines) {
  _mines.assign(mines.begin(), mines.end());
  _subscriptions.Clear();
  // What goes out is the mine's type, not the mine itself.
  for (Mine* m : mines) _subscriptions += m->Entered.Subscribe([this](Mine* mine) { MineEntered.Invoke(mine->MineType()); });
}

// The mining system must not be null here, because its Deactivated event is subscribed to at once.
void MinesExitsObserver::Construct(MiningSystem* miningSystem) {
  _miningSystem = miningSystem;
  // Deactivated has no argument either, so the handler passes the stored mining system along, and
  // listeners can ask it about the visit that has just ended.
  _subscription = miningSystem->Deactivated.Subscribe([this] { MineExited.Invoke(_miningSystem.get()); });
}

void MinesOilDepositsObserver::Construct(MiningSystem* miningSystem) { _miningSystem = miningSystem; }

void ControlPanel::Construct(ControlPanelUI* controlPanelUI, MiningSystem* miningSystem) {
  _controlPanelUI = controlPanelUI;
  _miningSystem = miningSystem;
}

void ClientsController::Construct(const std::vector<Factory*>& oilFactories) {
  // The pointers are copied out of the caller's vector, which may go away after the call.
  _oilFactories.assign(oilFactories.begin(), oilFactories.end());
}

// --- Mining system and HUD ----------------------------------------------------------------------

void MiningSystem::Construct(HeadUpDisplay* headUpDisplay, MinesEntersObserver* minesEntersObserver,
                             std::shared_ptr<UpgradesConfig> upgradesConfig) {
  _headUpDisplay = headUpDisplay;
  _minesEntersObserver = minesEntersObserver;
  // The config is shared, so the tables stay alive for as long as this system holds them.
  _upgradesConfig = std::move(upgradesConfig);
}

// Keeps a pointer into the progress, not a copy: the progress must outlive its use here, and
// whatever is written through the pointer lands in the progress itself.
void MiningSystem::LoadProgress(PlayerProgress& progress) { _fuelsData = &progress.FuelsData; }

void ChangeLocationPanel::Construct(MinesOilDepositsObserver* observer) { _minesOilDepositsObserver = observer; }

void HeadUpDisplay::Construct(UpgradesPointsEntersObserver*, MinesOilDepositsObserver* minesOilDepositsObserver,
                              std::shared_ptr<UpgradesConfig> upgradesConfig, WorkersSystem*) {
  _upgradesConfig = std::move(upgradesConfig);
  // The HUD does not keep the observer but hands it straight to the panel; without a panel it goes
  // nowhere.
  if (_changeLocationPanel) _changeLocationPanel->Construct(minesOilDepositsObserver);
}

// The counterpart of MiningSystem::Construct, which receives the HUD: the link between the two is
// made in two calls. The HUD stores nothing here, so a different mining system has to be passed in
// again to reach the panels.
void HeadUpDisplay::SetMiningSystem(MiningSystem* miningSystem) {
  if (_controlPanelUI) _controlPanelUI->SetMiningSystem(miningSystem);
  if (_transitionPanel) _transitionPanel->SetMiningSystem(miningSystem);
}

// --- Upgrade points, workers, tutorial ----------------------------------------------------------

void UpgradesPointsEntersObserver::Construct(const std::vector<UpgradePoint*>& upgradePoints) {
  _upgradePoints.assign(upgradePoints.begin(), upgradePoints.end());
  // Cleared before subscribing again, or a repeated call would raise each event twice.
  _subscriptions.Clear();
  // Two subscriptions per point, so three points give six. The type that the point reports is
  // passed on unchanged.
  for (UpgradePoint* p : upgradePoints) {
    _subscriptions += p->Entered.Subscribe([this](UpgradeType t) { HeroEnteredToUpgradePoint.Invoke(t); });
    _subscriptions += p->Exited.Subscribe([this](UpgradeType t) { HeroExitedToUpgradePoint.Invoke(t); });
  }
}

void WorkersSystem::Construct(const std::vector<Mine*>& mines, const std::vector<Factory*>& factories) {
  _mines.assign(mines.begin(), mines.end());
  _factories.assign(factories.begin(), factories.end());
}

void TutorialHandler::Construct(PlayerProgress& playerProgress, Hero* hero, const std::vector<Mine*>& mines,
                                HeadUpDisplay*, MiningSystem*, const std::vector<Factory*>&,
                                const std::vector<FuelStation*>&, const std::vector<GoldFactory*>&,
                                GoldClientsController*) {
  // Points into the caller's progress, which must therefore outlive the handler's use of it.
  _tutorialData = &playerProgress.TutorialData;
  _hero = hero;
  _mines.assign(mines.begin(), mines.end());
}

}  // namespace wildcat
