/*
 * Binds the fuel gauge to one mine's record while mining is on. Activated looks the record up by
 * mine type, subscribes to its changes and draws it at once; Deactivated hides the panel and drops
 * the binding. LoadProgress has to run before an activation, or the panel opens with no record
 * bound.
 */
#include "game/UI/HUD/Fuel/FuelCountPanel.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTweens.h"
#include "game/MiningLogic/MiningSystem.h"

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(FuelCountPanel);

void FuelCountPanel::VisitFields(wc::FieldVisitor& v) {
  v("_panelHolder", _panelHolder);
  v("_fuelCountText", _fuelCountText);
  v("_fillSliderImage", _fillSliderImage);
}

void FuelCountPanel::Start() {
  // An activation may have bound a record before Start; the panel then stays open.
  if (!_currentFuelData && _panelHolder) _panelHolder->SetActive(false);
}

void FuelCountPanel::SetMiningSystem(MiningSystem* miningSystem) {
  _miningSystem = miningSystem;
  _activated.Reset();
  _deactivated.Reset();
  if (!miningSystem) return;
  _activated = miningSystem->Activated.Subscribe([this] { OnActivated(); });
  _deactivated = miningSystem->Deactivated.Subscribe([this] { OnDeactivated(); });
}

void FuelCountPanel::OnActivated() {
  if (_panelHolder) _panelHolder->SetActive(true);
  _fuelCountChanged.Reset();
  _currentFuelData = nullptr;
  if (!_fuelsData || !_miningSystem) return;
  _currentFuelData = &_fuelsData->GetFuelData(_miningSystem->CurrentActivatedMineType());
  _fuelCountChanged = _currentFuelData->FuelCountChanged.Subscribe([this] { Refresh(); });
  Refresh();
}

void FuelCountPanel::OnDeactivated() {
  if (_panelHolder) _panelHolder->SetActive(false);
  _fuelCountChanged.Reset();
  _currentFuelData = nullptr;
}

void FuelCountPanel::Refresh() {
  if (!_currentFuelData) return;
  if (_fuelCountText) _fuelCountText->SetText(fmt::format("{0}%", _currentFuelData->PercentValue()));
  if (_fillSliderImage) {
    // Ends a glide still running, so two tweens do not drive the bar when fuel changes again
    // within 0.1 s.
    wc::Tweens::Kill(*_fillSliderImage);
    wc::Tweens::FillAmount(*_fillSliderImage, _currentFuelData->PercentNormalizeValue(), kFillTime)
        .SetEase(wc::kDefaultEase);
  }
}

}  // namespace wildcat
