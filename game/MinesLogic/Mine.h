// A mine of the level. The mining behaviour (entry zone, item spawner, fuel intake) grows here as
// the mining loop is built.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Mines/MineData.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include <memory>

namespace wildcat {

class MinesExitsObserver;
class MiningSystem;

class Mine : public wc::Component {
 public:
  void Construct(std::shared_ptr<UpgradesConfig> upgradesConfig) { _upgradesConfig = std::move(upgradesConfig); }
  void SetMinesExitObserver(MinesExitsObserver* observer);

  wildcat::MineType MineType() const { return _mineType; }
  EnterObserver* GetEnterObserver() const { return _enterObserver.get(); }
  MinesExitsObserver* ExitsObserver() const { return _minesExitsObserver.get(); }
  // The entrance zone's entry point (the tutorial's pointers aim at it).
  wc::Transform* EnterPointTransform() const;
  wc::Event<Mine*> Entered;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_mineType", _mineType);
    v.Optional("_enterObserver", _enterObserver);
  }
  void OnEnable() override;
  void OnDisable() override { _enterSubscription.Reset(); }

 private:
  void OnMineExited(MiningSystem* miningSystem);

  wildcat::MineType _mineType = wildcat::MineType::Mine1;
  wc::Ref<EnterObserver> _enterObserver;
  std::shared_ptr<UpgradesConfig> _upgradesConfig;
  wc::Ref<MinesExitsObserver> _minesExitsObserver;
  wc::Subscription _exitSubscription;
  wc::Subscription _enterSubscription;
};

}  // namespace wildcat
