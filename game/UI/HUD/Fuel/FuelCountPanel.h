// The fuel gauge of the mine being mined: shown in mining mode only, bound to that mine's fuel
// record. The label reads the whole percentage ("{0}%", truncated) and the bar glides to the
// fraction left over 0.1 s.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

class MiningSystem;

class FuelCountPanel : public wc::Component, public ISavedProgressReader {
 public:
  static constexpr float kFillTime = 0.1f;

  void LoadProgress(PlayerProgress& progress) override { _fuelsData = &progress.FuelsData; }
  void SetMiningSystem(MiningSystem* miningSystem);
  FuelData* BoundFuelData() const { return _currentFuelData; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;

 private:
  void OnActivated();
  void OnDeactivated();
  void Refresh();

  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Text> _fuelCountText;
  wc::Ref<wc::Image> _fillSliderImage;
  wc::Ref<MiningSystem> _miningSystem;
  FuelsData* _fuelsData = nullptr;
  FuelData* _currentFuelData = nullptr;
  wc::Subscription _activated, _deactivated, _fuelCountChanged;
};

}  // namespace wildcat
