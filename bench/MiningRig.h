// Mining mode's objects as level assembly wires them, for the benchmarks that run mining frames:
// the HUD, the mining system (the arm, its camera and the interiors controller) and the control
// desk from their templates, and the observer that announces a mine's entrance.
#pragma once

#include "engine/scene/Engine.h"
#include "game/ControlPanelLogic/ControlPanel.h"
#include "game/Data/PlayerProgress.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/MinesLogic/MinesEntersObserver.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/Control/JoystickHandler.h"
#include "game/UI/HUD/HeadUpDisplay.h"

#include <memory>

struct MiningRig {
  // Builds the objects and loads `progress` into them (its tank made bottomless: the benchmarks
  // drill for as long as they measure).
  void BuildRig(wc::Engine& engine, const std::shared_ptr<wildcat::UpgradesConfig>& config,
                wildcat::PlayerProgress& progress, wildcat::MineType type) {
    wildcat::FuelData& fuel = progress.FuelsData.GetFuelData(type);
    fuel.MaxFuelCount = fuel.CurrentFuelCount = 1e9f;
    auto* h = wc::TemplateRef<wildcat::HeadUpDisplay>("HUD/HUD").Instantiate();
    auto* ms = wc::TemplateRef<wildcat::MiningSystem>("MiningSystem/MiningSystem").Instantiate();
    auto* d = wc::TemplateRef<wildcat::ControlPanel>("ControlPanel/ControlPanel").Instantiate();
    observer = &engine.CreateObject("MinesEntersObserver").AddComponent<wildcat::MinesEntersObserver>();
    hud = &h->gameObject(), mining = &ms->gameObject(), desk = &d->gameObject(), enters = &observer->gameObject();
    h->Construct(nullptr, nullptr, config, nullptr);
    ms->Construct(h, observer, config);
    d->Construct(h->ControlPanelUI(), ms);
    h->SetMiningSystem(ms);
    for (wc::GameObject* root : {hud, mining})
      for (auto* reader : root->GetComponentsInChildren<wildcat::ISavedProgressReader>(true))
        reader->LoadProgress(progress);
    system = ms;
    arm = ms->Manipulator();
    stick = h->ControlPanelUI()->JoystickHandler();
  }

  void ClearRig(wc::Engine& engine) {
    for (wc::GameObject* root : {hud, mining, desk, enters})
      if (root) engine.DestroyImmediate(*root);
    hud = mining = desk = enters = nullptr;
    system = nullptr;
    arm = nullptr;
    stick = nullptr;
    observer = nullptr;
  }

  wc::GameObject *hud = nullptr, *mining = nullptr, *desk = nullptr, *enters = nullptr;
  wildcat::MiningSystem* system = nullptr;
  wildcat::Manipulator* arm = nullptr;
  wildcat::JoystickHandler* stick = nullptr;
  wildcat::MinesEntersObserver* observer = nullptr;
};
