// A mine's fuel: its cap from the fuel-capacity upgrade, refills from barrels delivered at the
// intake, the percentage label at the mine, and the entrance locked while the tank is empty.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/StaticData/ValuePriceData.h"

namespace wildcat {

class EnterObserver;
class FuelCollector;
class Mine;

class MineFuelViewController : public wc::Component, public ISavedProgressReader {
 public:
  void SetManipulatorFuelCapacityData(const ValuePriceData& data) { _manipulatorFuelCapacityData = data; }
  void LoadProgress(PlayerProgress& progress) override;
  // Sets the fuel to `percent` of the tank.
  void SetPercentValue(float percent);
  FuelData* GetFuelData() const { return _fuelData; }

  void VisitFields(wc::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override { _collectedSubscription.Reset(); }
  void Start() override { OnFuelCountChanged(); }
  void OnDestroy() override;

 private:
  void OnUpgradedFuelCapacity();
  void OnFuelCountChanged();

  wc::Ref<Mine> _mine;
  wc::Ref<FuelCollector> _fuelCollector;
  wc::Ref<EnterObserver> _enterObserver;
  wc::Ref<wc::Text> _fuelCountText;
  ValuePriceData _manipulatorFuelCapacityData;
  UpgradeData* _fuelCapacityUpgradeData = nullptr;
  FuelData* _fuelData = nullptr;
  wc::Subscription _capacitySubscription, _fuelSubscription, _collectedSubscription;
};

}  // namespace wildcat
