// Mining mode on the real templates: the HUD, the mining system and the control desk as level
// assembly wires them, a mines-enters observer to enter through, the progress, and a save service
// that counts its saves.
#pragma once

#include "engine/render/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "game/ControlPanelLogic/ControlPanel.h"
#include "game/Data/PlayerProgress.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/Infrastructure/Services/VibrationService.h"
#include "game/MinesLogic/MinesEntersObserver.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "tests/support/TestEnv.h"

#include <memory>
#include <string>
#include <vector>

namespace wildcat::test {

class CountingSave : public ISaveLoadService {
 public:
  // The count rises before the hook runs, so a hook that reads saves finds the current call
  // included. The check matters because calling an empty std::function throws.
  bool SaveProgress(std::string* = nullptr) override {
    ++saves;
    if (onSave) onSave();
    return true;
  }
  std::shared_ptr<PlayerProgress> LoadProgress() override { return nullptr; }
  int saves = 0;
  std::function<void()> onSave;
};

// Members are initialised in the order they are declared, and that order matters here: the engine
// fixture first, then what is loaded or created through it, and controls and arm last because they
// are taken from hud and mining. The references own nothing, so they are valid only as long as the
// objects in the engine live.
class MiningFixture {
 public:
  EngineFixture fx{RealAssets(), false};
  wc::Engine& e = fx.engine();
  std::shared_ptr<UpgradesConfig> config = e.resources().Load<UpgradesConfig>("Configs/UpgradesConfig");
  PlayerProgress progress{"Level1", *config};
  std::shared_ptr<CountingSave> save = std::make_shared<CountingSave>();
  MinesEntersObserver& enters = e.CreateObject("MinesEntersObserver").AddComponent<MinesEntersObserver>();
  HeadUpDisplay& hud = *wc::TemplateRef<HeadUpDisplay>("HUD/HUD").Instantiate();
  MiningSystem& mining = *wc::TemplateRef<MiningSystem>("MiningSystem/MiningSystem").Instantiate();
  ControlPanel& desk = *wc::TemplateRef<ControlPanel>("ControlPanel/ControlPanel").Instantiate();
  ControlPanelUI& controls = *hud.ControlPanelUI();
  Manipulator& arm = *mining.Manipulator();

  // Wiring runs in a fixed order: services into the container, Construct on the parts, progress
  // into the readers, then one frame so that the start-up steps are done before a test begins.
  MiningFixture() {
    AllServices::Container().RegisterSingle<ISaveLoadService>(save);
    AllServices::Container().RegisterSingle<IVibrationService>(std::make_shared<VibrationService>());
    hud.Construct(nullptr, nullptr, config, nullptr);
    mining.Construct(&hud, &enters, config);
    desk.Construct(&controls, &mining);
    // The HUD and the mining system need each other. The HUD is constructed first, without it, and
    // gets the mining system here.
    hud.SetMiningSystem(&mining);
    LoadAll(hud.gameObject());
    LoadAll(mining.gameObject());
    fx.Frames(1);
  }
  void LoadAll(wc::GameObject& root) {
    // Readers are found by interface and handed the same progress object, so a test that later
    // edits progress changes what they work from.
    for (auto* reader : root.GetComponentsInChildren<ISavedProgressReader>(true)) reader->LoadProgress(progress);
  }

  // The HUD template's transition: 0.8 s, covered after 0.4 s, held 0.35 s.
  static constexpr double kToCover = 0.4;
  // 0.4 s to cover, 0.35 s held and 0.4 s to uncover make 1.15 s.
  static constexpr double kWholeTransition = 1.15;

  // Returns with the transition over: 1.15 s plus 0.05 s to spare, which is more than one frame of
  // 1/30 s.
  void Enter(MineType type = MineType::Mine1) {
    enters.MineEntered.Invoke(type);
    fx.Seconds(kWholeTransition + 0.05);
  }
  // Works only from mining mode, since the exit button is ignored while driving or while a
  // transition runs.
  void Leave() {
    controls.OnClickExitFromManipulatorButton();
    fx.Seconds(kWholeTransition + 0.05);
  }
  void PressToggle() { Button("Toggle").onClick.Invoke(); }
  // The name must be that of a child of MiningControls that carries a button, as the result is
  // dereferenced unchecked.
  wc::Button& Button(const std::string& name) {
    return *hud.transform().Find("ControlPanelUI/MiningControls/" + name)->gameObject().GetComponent<wc::Button>();
  }
  bool Shown(const std::string& path) { return hud.transform().Find(path)->gameObject().activeInHierarchy(); }
  bool DeskShown() { return desk.PanelHolder()->activeInHierarchy(); }
  bool DeskLeverOn() { return desk.GetComponentInChildren<wc::Animator>(true)->GetBool("is_activated"); }
  // Until the arm has stopped moving (lowered or raised).
  void UntilArmStill() {
    // The cap of 300 frames, 10 s, ends the loop even if the arm never comes to rest, so a caller
    // still has to check the state it expects.
    for (int i = 0; i < 300 && arm.IsActivationProcess(); ++i) fx.Frames(1);
  }
};

}  // namespace wildcat::test
