// A small manipulator rig for the arm's tests: the arm at rest 12 units above its working point,
// looking down, with a drill, a pump, a tool-head trigger and dust, and round numbers for every
// timing (lowering 1 s, tool swaps 0.5 s, damage every 0.5 s, 10 fuel per second of drilling).
// No physics world is installed: contacts are fed to the arm's collision observer by hand.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "game/Data/PlayerProgress.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/ItemsLogic/CollisionObserver.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorBlockPartsCollisionsObserver.h"
#include "game/MiningLogic/FuelDecreaseController.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorToolsToggleController.h"
#include "game/MiningLogic/MiningSystemActivationHandler.h"
#include "game/UI/HUD/Control/ControlPanelUI.h"
#include "game/UI/HUD/Control/JoystickHandler.h"
#include "tests/support/TestEnv.h"

#include <memory>
#include <string>

namespace wildcat::test {

inline const char* kArmRig = R"({
  "name": "Rig",
  "children": [
    { "name": "Point", "id": "point", "position": [0, -2, 0] },
    { "name": "Arm", "id": "arm", "position": [0, 10, 0], "rotation": [90, 0, 0],
      "components": [
        { "type": "Rigidbody", "useGravity": false, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true },
        { "type": "Manipulator", "_manipulatorMovement": "#arm", "_blockPartsCollisionsObserver": "#arm",
          "_drillParticlesController": "#arm", "_blockPartsDestroyer": "#arm", "_manipulatorActivationHandler": "#arm",
          "_drillAnimatorController": "#arm", "_fuelDecreaseController": "#arm", "_manipulatorSizeController": "#arm",
          "_manipulatorToolsToggleController": "#arm", "_manipulatorCollider": "#head" },
        { "type": "ManipulatorActivationHandler", "_pointToActivateManipulator": "#point", "_timeToActivate": 1 },
        { "type": "ManipulatorMovement", "_rigidbody": "#arm" },
        { "type": "ManipulatorToolsToggleController", "_drillHolder": "#drill", "_pumpHolder": "#pump",
          "_collisionCollider": "#drillCollider", "_triggerObserver": "#trigger", "_toggleTime": 0.5 },
        { "type": "CollisionObserver" },
        { "type": "ManipulatorBlockPartsCollisionsObserver", "_collisionObserver": "#arm" },
        { "type": "BlockPartsDestroyer", "_manipulatorToolsToggleController": "#arm", "_delayBetweenDamage": 0.5 },
        { "type": "FuelDecreaseController", "_manipulatorToolsToggleController": "#arm", "_decreaseDelay": 1, "_decreaseValue": 10 },
        { "type": "DrillParticlesController", "_manipulatorToolsToggleController": "#arm",
          "_timeToDeactivateAfterLastDrillCollision": 0.3, "_particlesEffect": "#dust" },
        { "type": "DrillAnimatorController", "_animator": "#drill" },
        { "type": "ManipulatorSizeController", "_drillTransform": "#drillSize", "_drillCollider": "#drillCollider" }
      ],
      "children": [
        { "name": "Head", "id": "head", "components": [ { "type": "SphereCollider", "radius": 0.6 } ] },
        { "name": "DrillSize", "id": "drillSize", "children": [
          { "name": "Drill", "id": "drill", "scale": [0, 0, 0], "active": false,
            "components": [ { "type": "DrillHolder" },
                            { "type": "Animator", "clips": [ { "kind": "spin", "axis": [0, 0, 1] } ] } ] } ] },
        { "name": "DrillCollider", "id": "drillCollider",
          "components": [ { "type": "CapsuleCollider", "center": [0, 0, 1], "radius": 0.4, "height": 2, "direction": 2 } ] },
        { "name": "Pump", "id": "pump", "components": [ { "type": "PumpHolder", "_suckTargetPoint": "#intake" } ],
          "children": [ { "name": "Intake", "id": "intake", "position": [0, 0, 1.5] } ] },
        { "name": "ToolTrigger", "id": "trigger",
          "components": [ { "type": "SphereCollider", "radius": 1, "isTrigger": true }, { "type": "TriggerObserver" } ] },
        { "name": "Dust", "id": "dust", "components": [ { "type": "ParticleSystem", "playOnAwake": false } ] }
      ] }
  ]
})";

inline const char* kUpgrades = R"({ "type": "UpgradesConfig",
  "FuelStationRespawnLevelsData": { "Values": [20], "Prices": [0] },
  "FuelStationCapacityLevelsData": { "Values": [25], "Prices": [0] },
  "HeroCapacityLevelsData": { "Values": [20], "Prices": [0] },
  "HeroMovementSpeedLevelsData": { "Values": [6], "Prices": [0] },
  "DrillForceLevelsData": { "Values": [1, 2, 3], "Prices": [10, 20, 0] },
  "DrillSizeLevelsData": { "Values": [1, 1.2, 1.5], "Prices": [10, 20, 0] },
  "ManipulatorFuelCapacityData": { "Values": [100, 150], "Prices": [10, 0] } })";

// A ground part; HEALTH is filled in per template.
inline const char* kPart = R"({ "name": "Part", "id": "part",
  "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false }, { "type": "BoxCollider" },
                  { "type": "GroundBlockPart", "_currentId": 0, "_breakForce": 1, "_rigidbody": "#part", "_collider": "#part",
                    "_blockHealth": HEALTH } ] })";

// Scratch assets holding the rig, a ground part and a small upgrade table.
inline std::filesystem::path ArmAssets(const TempDir& dir) {
  dir.Write("Resources/Test/ArmRig.json", kArmRig);
  for (int health = 1; health <= 3; ++health) {
    std::string text = kPart;
    text.replace(text.find("HEALTH"), 6, std::to_string(health));
    dir.Write("Resources/Test/Part" + std::to_string(health) + ".json", text);
  }
  dir.Write("Resources/Test/Upgrades.json", kUpgrades);
  return dir.Path();
}

class ArmFixture {
 public:
  TempDir dir;
  EngineFixture fx{ArmAssets(dir), false};
  wc::Engine& e = fx.engine();
  std::shared_ptr<UpgradesConfig> config = e.resources().Load<UpgradesConfig>("Test/Upgrades");
  PlayerProgress progress{"Level1", *config};
  wc::GameObject& rig = *wc::TemplateRef<>("Test/ArmRig").Instantiate();
  wc::GameObject& armObject = rig.transform().Find("Arm")->gameObject();
  Manipulator& arm = *armObject.GetComponent<Manipulator>();
  ManipulatorToolsToggleController& tools = *armObject.GetComponent<ManipulatorToolsToggleController>();
  wc::Rigidbody& body = *armObject.GetComponent<wc::Rigidbody>();
  CollisionObserver& contacts = *armObject.GetComponent<CollisionObserver>();
  ControlPanelUI& panel = e.CreateObject("ControlPanelUI").AddComponent<ControlPanelUI>();
  JoystickHandler& stick = e.CreateObject("DragArea").AddComponent<JoystickHandler>();
  MiningSystemActivationHandler& working = e.CreateObject("Working").AddComponent<MiningSystemActivationHandler>();
  FuelData& fuel = progress.FuelsData.GetFuelData(MineType::Mine1);

  ArmFixture() {
    working.Initialize(&panel);
    arm.Initialize(&stick, &working, &progress.UpgradeLevelsData.ManipulatorUpgradeData, config.get());
    arm.GetFuelDecreaseController()->SetFuelData(&fuel);
  }
  wc::Vec3 ArmPosition() const { return armObject.transform().position(); }
  // The mining switch as the control panel flips it (without its guards).
  void SwitchOn() { panel.MiningSystemActivated.Invoke(); }
  void SwitchOff() { panel.MiningSystemDeactivated.Invoke(); }
  // Lets the drill grow out (the arm starts with it put away) and the arm reach its working point.
  // Stops in the frame the arm arrives, so the next frame is the first one under control.
  void Lower() {
    fx.Seconds(1.1);
    SwitchOn();
    for (int i = 0; i < 100 && !arm.CanToControl(); ++i) fx.Frames(1);
  }
  // A contact of the arm with an object, as the physics world would report it.
  wc::Collision ContactWith(wc::GameObject& other) {
    wc::Collision c;
    c.gameObject = &other;
    c.collider = other.GetComponent<wc::Collider>();
    return c;
  }
  // A part of health 1, 2 or 3.
  GroundBlockPart& Part(int health) {
    return *wc::TemplateRef<GroundBlockPart>("Test/Part" + std::to_string(health)).Instantiate();
  }
  void Touch(GroundBlockPart& part) { contacts.OnCollisionEnter(ContactWith(part.gameObject())); }
  void Untouch(GroundBlockPart& part) { contacts.OnCollisionExit(ContactWith(part.gameObject())); }
  size_t ContactCount() { return arm.BlockPartsCollisionsObserver()->CollisionedBlockParts().size(); }
  // The finger on the drag area, pulled along `direction`.
  void Steer(wc::Vec2 direction) {
    stick.PointerDownAt({100, 100});
    stick.DragTo(wc::Vec2(100, 100) + direction * 50.0f);
  }
};

}  // namespace wildcat::test
