// Small trade fixtures with round numbers, so the tests state the rules and not the tuning: the
// real assets copied to a scratch folder plus a car, an oil factory, a gold works, their clients and
// a market written here. Triggers are entered by calling the zones' observers directly.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "game/Data/PlayerProgress.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Player/HeroCashCollector.h"
#include "game/Player/ItemsGiver.h"
#include "tests/support/TestEnv.h"

#include <filesystem>
#include <string>

namespace wildcat::test {

// A car: a solid box carrying a giver (whose views appear at the car) and a cash collector.
inline const char* kCar = R"({
  "name": "Car", "id": "root",
  "components": [ { "type": "BoxCollider", "size": [1.5, 1, 2.5] },
    { "type": "ItemsGiver", "_givePoint": "#root",
      "_itemsViewPrefabs": { "Oil": "Items/Views/OilView", "RawGold": "Items/Views/RawGoldView", "ProcessedGold": "Items/Views/ProcessedGoldView" } },
    { "type": "HeroCashCollector", "_cashMoveRange": [-0.5, 0.5], "_moveTime": 0.2 } ],
  "children": [ { "name": "Zone", "components": [ { "type": "SphereCollider", "radius": 2, "isTrigger": true } ] } ] })";

// An oil factory: intake of 5 per take every 0.5 s, one unit per 1 s into a tank of 10 (2 per
// unit); a cash stack of 3 x 2 slots a layer, 1 m apart along x, 0.5 m up, 2 m along z; the way in
// from (0, 0, 10) through (3, 0, 7) to (0, 0, 4) and the way out to (6, 0, 4).
inline const char* kFactory = R"({
  "name": "TestFactory", "id": "root",
  "components": [
    { "type": "Factory", "_factoryType": "Factory1", "_factoryOilKeeper": "#tank", "_cashCollector": "#cash", "_oilCollector": "#intake",
      "_visitPath": ["#in0", "#in1", "#in2"], "_exitPath": ["#out0", "#out1"] },
    { "type": "OilConverter", "_oilCollector": "#intake", "_factoryOilKeeper": "#tank", "_smokeParticles": "#smoke", "_delayForConvert": 1.0 } ],
  "children": [
    { "name": "Tank", "id": "tank", "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "shader": "liquid" },
      { "type": "FactoryOilKeeper", "_oilMeshRenderer": "#tank", "_maxCapacity": 10, "_deltaValue": 2, "_currentOil": 0 } ] },
    { "name": "Smoke", "id": "smoke", "components": [ { "type": "ParticleSystem", "playOnAwake": false, "duration": 100 } ] },
    { "name": "Intake", "id": "intake", "position": [-5, 0, 0],
      "components": [ { "type": "BoxCollider", "size": [3, 2, 3], "isTrigger": true }, { "type": "TriggerObserver" },
        { "type": "OilCollector", "_itemType": "Oil", "_collectOilCountPerOnce": 5, "_delayBetweenCollecting": 0.5, "_flyHeight": 1,
          "_countOfTrajectoryPoints": 6, "_movementTime": 0.3, "_triggerObserver": "#intake", "_collectPoints": ["#land"] } ] },
    { "name": "Land", "id": "land", "position": [-2, 1, 0] },
    { "name": "Cash", "id": "cash", "position": [5, 0, -5],
      "components": [ { "type": "BoxCollider", "size": [3, 2, 3], "isTrigger": true }, { "type": "TriggerObserver" },
        { "type": "CashCollector", "_cashSize": [1, 0.5, 2], "_collectorSize": [2, 1], "_collectedCashStartPoint": "#slot0",
          "_collectDelay": 0.2, "_collectCashTriggerObserver": "#cash" } ],
      "children": [ { "name": "Slot0", "id": "slot0" } ] },
    { "name": "In0", "id": "in0", "position": [0, 0, 10] }, { "name": "In1", "id": "in1", "position": [3, 0, 7] },
    { "name": "In2", "id": "in2", "position": [0, 0, 4] },
    { "name": "Out0", "id": "out0", "position": [0, 0, 4] }, { "name": "Out1", "id": "out1", "position": [6, 0, 4] } ] })";

// An oil client: 0.1 s a metre; three gulps of 1 at most, 0.5 s apart; notes of 7, 0.25 s apart.
inline const char* kClient = R"({
  "name": "TestClient", "id": "root",
  "components": [
    { "type": "Client", "_moveTimeToMeter": 0.1, "_clientOilCollector": "#root", "_clientCashGiver": "#root" },
    { "type": "ClientOilCollector", "_collectOilValue": 1, "_collectOilIterations": 3, "_delayBetweenCollecting": 0.5, "_pipeTransform": "#pipe" },
    { "type": "ClientCashGiver", "_cashGivePoint": "#root", "_cashPrefab": "Cash/Cash", "_giveDelay": 0.25, "_cashGivePart": 7 } ],
  "children": [ { "name": "Pipe", "id": "pipe" } ] })";

inline const char* kClientsController = R"({
  "name": "TestClients",
  "components": [ { "type": "ClientsController", "_checkDelay": 1.0, "_clientPrefab": "Test/Client", "_clientPointSpawn": "#spawn" } ],
  "children": [ { "name": "Spawn", "id": "spawn", "position": [0, 0, 30] } ] })";

// A gold works: intake of 5 per take every 0.5 s; a unit onto the line every 1 s, 2.5 s to ride it
// from (10, 0, 0) to (14, 0, 0); a pile of 2 x 2 slots, 1 m apart, from (20, 0, 0).
inline const char* kGoldFactory = R"({
  "name": "TestGoldFactory", "id": "root",
  "components": [
    { "type": "GoldFactory", "_goldConverter": "#root", "_goldCollector": "#intake", "_goldKeeper": "#pile" },
    { "type": "GoldConverter", "_rawGoldPrefab": "GoldFactory/MoltenGold", "_processedGoldPrefab": "Items/ProcessedGold", "_goldKeeper": "#pile",
      "_goldCollector": "#intake", "_goldFactoryActivationHandler": "#root", "_linePointsPath": ["#line0", "#line1"],
      "_timeBetweenConvert": 1.0, "_timeToConvert": 2.5 },
    { "type": "GoldFactoryActivationHandler", "_animators": ["#press"], "_particles": ["#sparks"], "_assemblyLineMeshRenderer": "#belt", "_lineSpeed": 0.5 } ],
  "children": [
    { "name": "Intake", "id": "intake", "position": [-5, 0, 0],
      "components": [ { "type": "BoxCollider", "size": [3, 2, 3], "isTrigger": true }, { "type": "TriggerObserver" },
        { "type": "GoldCollector", "_itemType": "RawGold", "_collectItemCountPerOnce": 5, "_delayBetweenCollecting": 0.5, "_flyHeight": 1,
          "_countOfTrajectoryPoints": 6, "_movementTime": 0.3, "_triggerObserver": "#intake", "_collectPoints": ["#land"] } ] },
    { "name": "Land", "id": "land", "position": [-2, 1, 0] },
    { "name": "Line0", "id": "line0", "position": [10, 0, 0] }, { "name": "Line1", "id": "line1", "position": [14, 0, 0] },
    { "name": "Belt", "id": "belt", "components": [ { "type": "MeshRenderer", "mesh": "box", "texture": "stripes" } ] },
    { "name": "Press", "id": "press", "components": [ { "type": "Animator", "clips": [ { "kind": "spin", "target": "" } ] } ] },
    { "name": "Sparks", "id": "sparks", "components": [ { "type": "ParticleSystem", "playOnAwake": false } ] },
    { "name": "Pile", "id": "pile", "components": [ { "type": "GoldKeeper", "_cashSize": [1, 1, 1], "_collectorSize": [1, 1], "_collectedCashStartPoint": "#pileStart" } ] },
    { "name": "PileStart", "id": "pileStart", "position": [20, 0, 0] } ] })";

// A gold client: orders of 2 to 4 pieces, a take of 2 bars every 0.5 s, notes of 9 every 0.25 s; its zone
// 2 m in front of it.
inline const char* kGoldClient = R"({
  "name": "TestGoldClient", "id": "root",
  "components": [
    { "type": "GoldClient", "_moveTimeToMeter": 0.1, "_clientGoldCollector": "#root", "_clientCashGiver": "#root" },
    { "type": "ClientGoldCollector", "_itemType": "ProcessedGold", "_collectorUI": "#counter", "_randomVectorValue": [2, 5], "_collectDelay": 0.5,
      "_collectItemCountPerOnce": 2, "_collectPoint": "#arms", "_flyHeight": 1, "_collectMovementTime": 0.3, "_triggerObserver": "#zone" },
    { "type": "ClientCashGiver", "_cashGivePoint": "#root", "_cashPrefab": "Cash/Cash", "_giveDelay": 0.25, "_cashGivePart": 9 } ],
  "children": [
    { "name": "Arms", "id": "arms", "position": [0, 1, 0.3] },
    { "name": "Zone", "id": "zone", "position": [0, 0, 2], "components": [ { "type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true }, { "type": "TriggerObserver" } ] },
    { "name": "Counter", "id": "counter", "components": [ { "type": "Canvas", "renderMode": "world" }, { "type": "CollectorUI", "_textCount": "#count" } ],
      "children": [ { "name": "Count", "id": "count", "components": [ { "type": "Text", "text": "" } ] } ] } ] })";

// A market of two platforms 6 m apart, each walked to from 5 m north and left 5 m north again, and
// its cash stack.
inline const char* kMarket = R"({
  "name": "TestMarket",
  "components": [ { "type": "GoldClientsController", "_checkDelay": 1.0, "_clientPrefab": "Test/GoldClient", "_clientPointSpawn": "#spawn",
                    "_cashCollector": "#cash", "_platforms": ["#p1", "#p2"] } ],
  "children": [
    { "name": "Spawn", "id": "spawn", "position": [0, 0, 30] },
    { "name": "P1", "id": "p1", "components": [ { "type": "Platform", "_visitPath": ["#p1a", "#p1b"], "_exitPath": ["#p1b", "#p1a"] } ],
      "children": [ { "name": "A", "id": "p1a", "position": [0, 0, 5] }, { "name": "B", "id": "p1b" } ] },
    { "name": "P2", "id": "p2", "position": [6, 0, 0], "components": [ { "type": "Platform", "_visitPath": ["#p2a", "#p2b"], "_exitPath": ["#p2b", "#p2a"] } ],
      "children": [ { "name": "A", "id": "p2a", "position": [0, 0, 5] }, { "name": "B", "id": "p2b" } ] },
    { "name": "Cash", "id": "cash", "position": [0, 0, -8],
      "components": [ { "type": "BoxCollider", "size": [3, 2, 3], "isTrigger": true }, { "type": "TriggerObserver" },
        { "type": "CashCollector", "_cashSize": [1, 0.5, 1], "_collectorSize": [2, 2], "_collectedCashStartPoint": "#cash", "_collectDelay": 0.2,
          "_collectCashTriggerObserver": "#cash" } ] } ] })";

// The real assets plus the fixtures above under "Test/".
class TradeAssets {
 public:
  TradeAssets() {
    std::filesystem::copy(RealAssets(), _dir.Path(), std::filesystem::copy_options::recursive);
    Add("Test/Car", kCar);
    Add("Test/Factory", kFactory);
    Add("Test/Client", kClient);
    Add("Test/ClientsController", kClientsController);
    Add("Test/GoldFactory", kGoldFactory);
    Add("Test/GoldClient", kGoldClient);
    Add("Test/Market", kMarket);
  }
  void Add(const std::string& path, const std::string& json) const { _dir.Write("Resources/" + path + ".json", json); }
  const std::filesystem::path& Path() const { return _dir.Path(); }

 private:
  TempDir _dir;
};

// A fixture engine on those assets, with a progress whose inventory and cash the car uses.
class TradeWorld {
 public:
  TradeAssets assets;
  EngineFixture fx{assets.Path()};
  PlayerProgress progress;

  template <class T = wc::GameObject>
  T& Make(const char* path, wc::Vec3 at = {0, 0, 0}) {
    T* made = wc::TemplateRef<T>(path).Instantiate(at);
    return *made;
  }
  // A car holding `oil` weight of oil and `raw` of raw gold (and as many bars), its giver and cash
  // collector wired to this progress.
  wc::GameObject& Car(wc::Vec3 at = {0, 0, 0}) {
    wc::GameObject& car = Make("Test/Car", at);
    progress.InventoryData.SetMaxValue(1000);
    car.GetComponent<ItemsGiver>()->Initialize(progress.InventoryData);
    car.GetComponent<HeroCashCollector>()->LoadProgress(progress);
    return car;
  }
  void Hold(ItemType type, int weight) { progress.InventoryData.AddItem(Item(type, weight, type != ItemType::ProcessedGold)); }
  int Held(ItemType type) const { return progress.InventoryData.GetItemWeight(type); }
  static wc::Collider& Body(wc::GameObject& car) { return *car.GetComponent<wc::Collider>(); }
  // The trigger observer on the object at `path` below `root` (or on root itself for "").
  static TriggerObserver& ZoneOf(wc::GameObject& root, const char* path) {
    wc::Transform* t = *path ? root.transform().Find(path) : &root.transform();
    return *t->gameObject().GetComponent<TriggerObserver>();
  }
  void Enter(TriggerObserver& zone, wc::GameObject& car) { zone.OnTriggerEnter(Body(car)); }
  void Leave(TriggerObserver& zone, wc::GameObject& car) { zone.OnTriggerExit(Body(car)); }
};

}  // namespace wildcat::test
