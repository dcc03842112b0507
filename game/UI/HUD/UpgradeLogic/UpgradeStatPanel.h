// One row of the upgrade window: a stat's level as "LVL. n" and as cells, its value now and next
// as grey-to-green text, the price of the next level and a buy button that can be pressed only
// with enough cash (a badge replaces it at the last level). Buying takes the price and raises the
// stat's level; whatever uses the stat follows the level itself. The row reads the progress once
// per level load and from then on follows every cash and level change, shown or not.
//
// The seven concrete rows differ only in their table, their record and their analytics id.
#pragma once

#include "engine/core/PerInstance.h"
#include "game/ControlPanelLogic/PumpControlls.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/UI/HUD/UpgradeLogic/LevelCellsController.h"

#include <string>
#include <string_view>

namespace wildcat {

class UpgradeStatPanel : public wc::Component, public ISavedProgressReader {
 public:
  // The base keeps nothing; a row stores its table.
  virtual void Construct(const UpgradesConfig& upgradesConfig);
  // A row stores its record first, then runs this.
  void LoadProgress(PlayerProgress& progress) override;
  // Takes the price (truncated) and raises the level; a row then reports the upgrade.
  virtual void OnClickBuyButton();
  // The analytics id of the stat ("player_car_movement_speed", ...).
  virtual std::string_view ItemId() const = 0;

  // Refreshes the cells and the row.
  void Initialize();
  // Price, level, value change and availability, in that order.
  void InitializeBuyButton();

  // "{0}" of a float in the general format of the device's locale: no decimals for a whole number.
  static std::string FormatValue(float value);

  bool IsLoaded() const { return _upgradeData && _cashData; }
  float CurrentPrice() const { return _currentPrice; }
  int CurrentLevel() const { return _upgradeData ? _upgradeData.get()->CurrentLevel : 0; }
  // Shown and pressable now.
  bool CanBuy() const;
  wc::Button* BuyButton() const { return _buyButton.get(); }

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

 protected:
  // Sends the item-upgraded event with the level now.
  void ReportUpgrade();

  // Set by Construct and LoadProgress: a copy reads them afresh.
  wc::PerInstance<ValuePriceData> _valuePriceData;
  wc::PerInstance<UpgradeData*> _upgradeData;

 private:
  void OnUpgradeIncreased() { InitializeBuyButton(); }
  void OnCashDataChanged(int) { InitializeBuyButton(); }
  // A press on the greyed-out button: the price shakes and flashes red.
  void OnRefusedPress();

  wc::Ref<wc::Text> _currentLevelText;
  wc::Ref<wc::Text> _bonusTransitionText;
  wc::Ref<LevelCellsController> _levelCellsController;
  wc::Ref<wc::Button> _buyButton;
  wc::Ref<wc::Transform> _maxButtonTransform;
  wc::Ref<wc::Text> _priceText;
  wc::PerInstance<float> _currentPrice;
  wc::PerInstance<CashData*> _cashData;
  wc::PerInstance<wc::Color> _priceColor;
  wc::Subscription _increased, _cashIncreased, _cashDecreased, _click, _refused;
};

// --- the seven rows -----------------------------------------------------------------------------

class DrillPowerStatPanel final : public UpgradeStatPanel {
 public:
  void Construct(const UpgradesConfig& c) override { _valuePriceData = c.DrillForceLevelsData; }
  void LoadProgress(PlayerProgress& p) override {
    _upgradeData = &p.UpgradeLevelsData.ManipulatorUpgradeData.ForceData;
    UpgradeStatPanel::LoadProgress(p);
  }
  void OnClickBuyButton() override {
    UpgradeStatPanel::OnClickBuyButton();
    ReportUpgrade();
  }
  std::string_view ItemId() const override { return "manipulator_force"; }
};

class DrillSizeStatPanel final : public UpgradeStatPanel {
 public:
  void Construct(const UpgradesConfig& c) override { _valuePriceData = c.DrillSizeLevelsData; }
  void LoadProgress(PlayerProgress& p) override {
    _upgradeData = &p.UpgradeLevelsData.ManipulatorUpgradeData.SizeData;
    UpgradeStatPanel::LoadProgress(p);
  }
  void OnClickBuyButton() override {
    UpgradeStatPanel::OnClickBuyButton();
    ReportUpgrade();
  }
  std::string_view ItemId() const override { return "manipulator_size"; }
};

class ManipulatorFuelCapacityStatPanel final : public UpgradeStatPanel {
 public:
  void Construct(const UpgradesConfig& c) override { _valuePriceData = c.ManipulatorFuelCapacityData; }
  void LoadProgress(PlayerProgress& p) override {
    _upgradeData = &p.UpgradeLevelsData.ManipulatorUpgradeData.FuelCapacityData;
    UpgradeStatPanel::LoadProgress(p);
  }
  void OnClickBuyButton() override {
    UpgradeStatPanel::OnClickBuyButton();
    ReportUpgrade();
  }
  std::string_view ItemId() const override { return "manipulator_fuel_capacity"; }
};

class HeroMovementSpeedStatPanel final : public UpgradeStatPanel {
 public:
  void Construct(const UpgradesConfig& c) override { _valuePriceData = c.HeroMovementSpeedLevelsData; }
  void LoadProgress(PlayerProgress& p) override {
    _upgradeData = &p.UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData;
    UpgradeStatPanel::LoadProgress(p);
  }
  void OnClickBuyButton() override {
    UpgradeStatPanel::OnClickBuyButton();
    ReportUpgrade();
  }
  std::string_view ItemId() const override { return "player_car_movement_speed"; }
};

class HeroOilCapacityStatPanel final : public UpgradeStatPanel {
 public:
  void Construct(const UpgradesConfig& c) override { _valuePriceData = c.HeroCapacityLevelsData; }
  void LoadProgress(PlayerProgress& p) override {
    _upgradeData = &p.UpgradeLevelsData.HeroCarUpgradeData.CapacityData;
    UpgradeStatPanel::LoadProgress(p);
  }
  void OnClickBuyButton() override {
    UpgradeStatPanel::OnClickBuyButton();
    ReportUpgrade();
    // Nothing in the game listens; the event is there for whoever needs to hear of a bigger tank.
    PumpControlls::OnUpgrade().Invoke();
  }
  std::string_view ItemId() const override { return "player_car_capacity"; }
};

class CapacityFuelStationStatPanel final : public UpgradeStatPanel {
 public:
  void Construct(const UpgradesConfig& c) override { _valuePriceData = c.FuelStationCapacityLevelsData; }
  void LoadProgress(PlayerProgress& p) override {
    _upgradeData = &p.UpgradeLevelsData.FuelStationsUpgradeData.CapacityData;
    UpgradeStatPanel::LoadProgress(p);
  }
  void OnClickBuyButton() override {
    UpgradeStatPanel::OnClickBuyButton();
    ReportUpgrade();
  }
  std::string_view ItemId() const override { return "fuel_station_capacity"; }
};

class RespawnFuelStationStatPanel final : public UpgradeStatPanel {
 public:
  void Construct(const UpgradesConfig& c) override { _valuePriceData = c.FuelStationRespawnLevelsData; }
  void LoadProgress(PlayerProgress& p) override {
    _upgradeData = &p.UpgradeLevelsData.FuelStationsUpgradeData.RespawnTimeData;
    UpgradeStatPanel::LoadProgress(p);
  }
  void OnClickBuyButton() override {
    UpgradeStatPanel::OnClickBuyButton();
    ReportUpgrade();
  }
  std::string_view ItemId() const override { return "fuel_respawn_time"; }
};

}  // namespace wildcat
