// A mine of the level: its entrance zone reports an entry, its fuel intake and fuel label keep
// its tank, and when a visit ends the mine that was mined throws the visit's goods out of its mouth.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Mines/MineData.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/MinesLogic/FuelCollector.h"
#include "game/MinesLogic/ItemsSpawner.h"
#include "game/MiningLogic/MineFuelViewController.h"

#include <memory>

namespace wildcat {

class MinesExitsObserver;
class MiningSystem;

class Mine : public wc::Component {
 public:
  // Keeps the tables and hands the fuel display its fuel-capacity table.
  void Construct(std::shared_ptr<UpgradesConfig> upgradesConfig);
  void SetMinesExitObserver(MinesExitsObserver* observer);
  void ActivateSide(SideType side);
  void ActivateAllSides();

  wildcat::MineType MineType() const { return _mineType; }
  EnterObserver* GetEnterObserver() const { return _enterObserver.get(); }
  MinesExitsObserver* ExitsObserver() const { return _minesExitsObserver.get(); }
  // The entrance zone's entry point (the tutorial's pointers aim at it).
  wc::Transform* EnterPointTransform() const;
  wildcat::ItemsSpawner* ItemsSpawner() const { return _itemsSpawner.get(); }
  wildcat::FuelCollector* FuelCollector() const { return _fuelCollector.get(); }
  wildcat::MineFuelViewController* MineFuelViewController() const { return _mineFuelViewController.get(); }
  wc::Event<Mine*> Entered;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_mineType", _mineType);
    v("_enterObserver", _enterObserver);
    v("_itemsSpawner", _itemsSpawner);
    v("_fuelCollector", _fuelCollector);
    v("_mineFuelViewController", _mineFuelViewController);
  }
  void OnEnable() override;
  void OnDisable() override { _enterSubscription.Reset(); }

 private:
  void OnMineExited(MiningSystem* miningSystem);

  wildcat::MineType _mineType = wildcat::MineType::Mine1;
  wc::Ref<EnterObserver> _enterObserver;
  wc::Ref<wildcat::ItemsSpawner> _itemsSpawner;
  wc::Ref<wildcat::FuelCollector> _fuelCollector;
  wc::Ref<wildcat::MineFuelViewController> _mineFuelViewController;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  wc::Ref<MinesExitsObserver> _minesExitsObserver;
  wc::Subscription _exitSubscription;
  wc::Subscription _enterSubscription;
};

}  // namespace wildcat
