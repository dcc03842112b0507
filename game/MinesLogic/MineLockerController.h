// A mine behind an upgrade: its entrance stays hidden and a sign explains what opens it, until the
// upgrade reaches the needed level (once per level load, never back).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

class MineLockerController : public wc::Component, public ISavedProgressReader {
 public:
  void LoadProgress(PlayerProgress& progress) override;
  bool IsLocked() const { return _isLocked; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_mineEnterTransform", _mineEnterTransform);
    v("_lockDescriptionHolder", _lockDescriptionHolder);
    v("_neededLevel", _neededLevel);
  }
  void OnDestroy() override { _subscription.Reset(); }

 protected:
  // The upgrade record whose level is compared.
  virtual UpgradeData& BindUpgradeData(PlayerProgress& progress) = 0;

 private:
  void OnIncreased();
  void SetLocked(bool locked);

  wc::Ref<wc::GameObject> _mineEnterTransform;
  wc::Ref<wc::GameObject> _lockDescriptionHolder;
  float _neededLevel = 0;
  UpgradeData* _upgradeData = nullptr;
  bool _isLocked = false;
  wc::Subscription _subscription;
};

// Locked until the drill force is strong enough for the mine's ground.
class MineLockerControllerOnDrillForce : public MineLockerController {
 protected:
  UpgradeData& BindUpgradeData(PlayerProgress& progress) override {
    return progress.UpgradeLevelsData.ManipulatorUpgradeData.ForceData;
  }
};

}  // namespace wildcat
