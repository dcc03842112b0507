/*
 * Builds a level's objects from templates, wires them to each other and lists the ones that read
 * or write the player's progress. Nearly every creation method takes the same path:
 * InstantiateRegistered makes the object and registers its progress readers, MainComponent picks
 * the root component or reports a fatal error, and Construct and MoveTo then hand over
 * dependencies and a position. Objects are passed between methods as raw pointers, so what a
 * method takes as an argument has to be created first: mines before their observer, the HUD before
 * the mining system, the mining system before the control panel. The reader and writer lists grow
 * with every creation until CleanUp empties them.
 */
#include "game/Infrastructure/GameFactoryLogic/GameFactory.h"

#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ClientsLogic/Gold/GoldClientsController.h"
#include "game/ClientsLogic/Oil/ClientsController.h"
#include "game/ControlPanelLogic/ControlPanel.h"
#include "game/FactoryLogic/Gold/GoldFactory.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/Infrastructure/CameraLogic/RootCamera.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/MinesLogic/Mine.h"
#include "game/MinesLogic/MinesEntersObserver.h"
#include "game/MinesLogic/MinesExitsObserver.h"
#include "game/MinesLogic/MinesOilDepositsObserver.h"
#include "game/Player/Hero.h"
#include "game/TagsLogic/Tags.h"
#include "game/Tutorial/TutorialHandler.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "game/UpgradeLogic/UpgradePoint.h"
#include "game/UpgradeLogic/UpgradesPointsEntersObserver.h"
#include "game/WorkersLogic/WorkersSystem.h"

namespace wildcat {

// Empties the lists only; the objects behind the entries are not destroyed. Entries otherwise pile
// up, since registration only appends.
void GameFactory::CleanUp() {
  _progressReaders.clear();
  _progressWriters.clear();
}

// A writer is a reader too, so it lands in both lists. The cast has to be dynamic: ISavedProgress
// inherits the reader interface virtually, and C++ allows no static downcast from a virtual base.
// Nothing filters duplicates, so registering the same reader twice would load it twice.
void GameFactory::Register(ISavedProgressReader* reader) {
  if (auto* writer = dynamic_cast<ISavedProgress*>(reader)) _progressWriters.emplace_back(writer);
  _progressReaders.emplace_back(reader);
}

// The false argument leaves inactive children out, so a reader that is inactive at this moment
// stays unregistered unless it is registered again later.
void GameFactory::RegisterProgressWatchers(wc::GameObject& obj) {
  for (auto* reader : obj.GetComponentsInChildren<ISavedProgressReader>(false)) Register(reader);
}

// Registration comes before the caller runs Construct, so the lists briefly hold objects without
// their dependencies. Progress must therefore not be loaded or saved in the middle of a creation
// method.
wc::GameObject* GameFactory::InstantiateRegistered(const std::string& path) {
  wc::GameObject* obj = _assets->Instantiate(path);
  if (obj) RegisterProgressWatchers(*obj);
  return obj;
}

}  // namespace wildcat

// --- Creation operations ------------------------------------------------------------------------

namespace wildcat {

namespace {
// The main component of a freshly made object. A template without it is an authoring error that
// stops the run with a message naming the template, rather than a crash later on.
template <class T>
T* MainComponent(wc::GameObject* obj, const std::string& path) {
  // A null object from the provider ends here: for the path "Hero/Hero" the message names
  // assets/Resources/Hero/Hero.json.
  if (!obj) {
    wc::Engine::Get().SetFatalError("the level needs the template assets/Resources/" + path + ".json");
    return nullptr;
  }
  // Only the root object is searched, so a component that sits on a child counts as missing. The
  // error message reads the type's name from the registry, so T has to be a registered component
  // type.
  T* c = obj->GetComponent<T>();
  if (!c)
    wc::Engine::Get().SetFatalError("the template assets/Resources/" + path + ".json has no " +
                                    wc::TypeRegistry::Get().FindComponent(typeid(T))->name + " on its root");
  return c;
}

// Accepts a null component, so callers that only place an object need no check of their own. Only
// the position is copied; rotation and scale stay as the template has them.
void MoveTo(wc::Component* c, const wc::Component& tag) {
  if (c) c->transform().SetPosition(tag.transform().position());
}
}  // namespace

// Checks for null before Construct, because the fatal error is only recorded: control comes back
// here with a null pointer.
Hero* GameFactory::CreateHero(HeroPointTag& tag) {
  auto* hero = MainComponent<Hero>(InstantiateRegistered(AssetPath::HeroPath), AssetPath::HeroPath);
  if (!hero) return nullptr;
  hero->Construct(_upgradesConfig);
  MoveTo(hero, tag);
  return hero;
}

Mine* GameFactory::CreateMine(MineTag& tag) {
  // The enum name completes the path, so each mine type in use needs a template of exactly that
  // name under Mines/. Renaming an enumerator means renaming its template.
  std::string path = AssetPath::MinesPath + wc::EnumName(tag.MineType());
  auto* mine = MainComponent<Mine>(InstantiateRegistered(path), path);
  if (!mine) return nullptr;
  mine->Construct(_upgradesConfig);
  MoveTo(mine, tag);
  return mine;
}

// Chooses the template by enum name as CreateMine does. There is no Construct step, so a null
// result can run through MoveTo and be returned as it is.
Factory* GameFactory::CreateFactory(FactoryTag& tag) {
  std::string path = AssetPath::FactoriesPath + wc::EnumName(tag.FactoryType());
  auto* f = MainComponent<Factory>(InstantiateRegistered(path), path);
  MoveTo(f, tag);
  return f;
}

GoldFactory* GameFactory::CreateGoldFactory(GoldFactoryTag& tag) {
  auto* f = MainComponent<GoldFactory>(InstantiateRegistered(AssetPath::GoldFactoryPath), AssetPath::GoldFactoryPath);
  MoveTo(f, tag);
  return f;
}

// The station gets the shared upgrades configuration before it is moved to its tag.
FuelStation* GameFactory::CreateFuelStation(FuelStationTag& tag) {
  auto* s = MainComponent<FuelStation>(InstantiateRegistered(AssetPath::FuelStationPath), AssetPath::FuelStationPath);
  if (!s) return nullptr;
  s->Construct(_upgradesConfig);
  MoveTo(s, tag);
  return s;
}

// The mines must exist already; a mine created after this call is not in the list given to the
// observer.
MinesEntersObserver* GameFactory::CreateMinesEntersObserver(const std::vector<Mine*>& mines) {
  auto* o = MainComponent<MinesEntersObserver>(InstantiateRegistered(AssetPath::MinesEntersObserverPath),
                                               AssetPath::MinesEntersObserverPath);
  if (o) o->Construct(mines);
  return o;
}

UpgradesPointsEntersObserver* GameFactory::CreateUpgradesPointsEntersObserver(const std::vector<UpgradePoint*>& points) {
  auto* o = MainComponent<UpgradesPointsEntersObserver>(InstantiateRegistered(AssetPath::UpgradesPointsEntersObserverPath),
                                                        AssetPath::UpgradesPointsEntersObserverPath);
  if (o) o->Construct(points);
  return o;
}

WorkersSystem* GameFactory::CreateWorkersSystem(WorkersSystemTag& tag, const std::vector<Mine*>& mines,
                                                const std::vector<Factory*>& factories) {
  auto* w = MainComponent<WorkersSystem>(InstantiateRegistered(AssetPath::WorkersSystemPath), AssetPath::WorkersSystemPath);
  if (!w) return nullptr;
  // Placed before Construct, unlike the hero and the mines, so Construct already finds the system
  // at its tag's position.
  MoveTo(w, tag);
  w->Construct(mines, factories);
  return w;
}

// The pointers go to Construct unchecked, even when an earlier creation failed and returned null.
HeadUpDisplay* GameFactory::CreateHUD(UpgradesPointsEntersObserver* upgradesPointsEntersObserver,
                                      MinesOilDepositsObserver* minesOilDepositsObserver, WorkersSystem* workersSystem) {
  auto* h = MainComponent<HeadUpDisplay>(InstantiateRegistered(AssetPath::HUDPath), AssetPath::HUDPath);
  if (h) h->Construct(upgradesPointsEntersObserver, minesOilDepositsObserver, _upgradesConfig, workersSystem);
  return h;
}

// Needs the HUD and the enters observer, and is itself an argument of the control panel, the exits
// observer, the root camera and the tutorial.
MiningSystem* GameFactory::CreateMiningSystem(HeadUpDisplay* headUpDisplay, MinesEntersObserver* minesEntersObserver) {
  auto* m = MainComponent<MiningSystem>(InstantiateRegistered(AssetPath::MiningSystemPath), AssetPath::MiningSystemPath);
  if (m) m->Construct(headUpDisplay, minesEntersObserver, _upgradesConfig);
  return m;
}

ControlPanel* GameFactory::CreateControlPanel(ControlPanelUI* controlPanelUI, MiningSystem* miningSystem) {
  auto* c = MainComponent<ControlPanel>(InstantiateRegistered(AssetPath::ControlPanelPath), AssetPath::ControlPanelPath);
  if (c) c->Construct(controlPanelUI, miningSystem);
  return c;
}

MinesExitsObserver* GameFactory::CreateMinesExitsObserver(MiningSystem* miningSystem) {
  auto* o = MainComponent<MinesExitsObserver>(InstantiateRegistered(AssetPath::MinesExitsObserverPath),
                                              AssetPath::MinesExitsObserverPath);
  // Without a mining system the observer is still returned, but Construct has not run on it.
  if (o && miningSystem) o->Construct(miningSystem);
  return o;
}

RootCamera* GameFactory::CreateRootCamera(wc::Transform& heroTransform, MiningSystem* miningSystem,
                                          ChangeLocationPanel* changeLocationPanel) {
  auto* r = MainComponent<RootCamera>(InstantiateRegistered(AssetPath::RootCameraPath), AssetPath::RootCameraPath);
  if (!r) return nullptr;
  r->Construct(miningSystem, changeLocationPanel);
  // Follow comes after Construct, so the camera has its dependencies before it gets a target.
  r->Follow(&heroTransform);
  return r;
}

ClientsController* GameFactory::CreateClientsController(const std::vector<Factory*>& oilFactories) {
  auto* c = MainComponent<ClientsController>(InstantiateRegistered(AssetPath::ClientsControllerPath),
                                             AssetPath::ClientsControllerPath);
  if (c) c->Construct(oilFactories);
  return c;
}

// Placed by its tag and given no list, whereas CreateClientsController gets the oil factories and
// no position.
GoldClientsController* GameFactory::CreateGoldClientsController(GoldClientsControllerTag& tag) {
  auto* c = MainComponent<GoldClientsController>(InstantiateRegistered(AssetPath::GoldClientsControllerPath),
                                                 AssetPath::GoldClientsControllerPath);
  MoveTo(c, tag);
  return c;
}

TutorialHandler* GameFactory::CreateTutorial(Hero* hero, const std::vector<Mine*>& mines, HeadUpDisplay* headUpDisplay,
                                             MiningSystem* miningSystem, const std::vector<Factory*>& factories,
                                             const std::vector<FuelStation*>& fuelStations,
                                             const std::vector<GoldFactory*>& goldFactories,
                                             GoldClientsController* goldClientsController) {
  auto* t = MainComponent<TutorialHandler>(InstantiateRegistered(AssetPath::TutorialPath), AssetPath::TutorialPath);
  // Construct takes the progress by reference, so a record must have been set on the progress
  // service beforehand. Without one the handler is returned unconstructed.
  if (t && _progressService && _progressService->Progress())
    t->Construct(*_progressService->Progress(), hero, mines, headUpDisplay, miningSystem, factories, fuelStations,
                 goldFactories, goldClientsController);
  return t;
}

}  // namespace wildcat
