// Mines and the level-wide observers of their entries and exits. The mining behaviour (entry zone,
// item spawner, fuel intake) grows here as the mining loop is built.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Mines/MineData.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"

#include <memory>
#include <vector>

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

class MinesEntersObserver : public wc::Component {
 public:
  void Construct(const std::vector<Mine*>& mines);
  wc::Event<wildcat::MineType> MineEntered;

 private:
  std::vector<wc::Ref<Mine>> _mines;
  wc::SubscriptionSet _subscriptions;
};

class MinesExitsObserver : public wc::Component {
 public:
  void Construct(MiningSystem* miningSystem);
  wc::Event<MiningSystem*> MineExited;

 private:
  wc::Ref<MiningSystem> _miningSystem;
  wc::Subscription _subscription;
};

class MinesOilDepositsObserver : public wc::Component {
 public:
  void Construct(MiningSystem* miningSystem);
  wc::Event<> AllOilDepositsEnded;
  void VisitFields(wc::FieldVisitor& v) override { v.Optional("_canToSendEvent", _canToSendEvent); }

 private:
  bool _canToSendEvent = true;
  wc::Ref<MiningSystem> _miningSystem;
};

}  // namespace wildcat
