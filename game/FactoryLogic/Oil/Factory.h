// An oil factory's face to the rest of the game: its type, the clients' ways in and out, whether a
// client is serving it, its tank, its intake and its cash stack.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/ClientsLogic/IVisited.h"
#include "game/TagsLogic/Tags.h"

#include <vector>

namespace wildcat {

class CashCollector;
class FactoryOilKeeper;
class OilCollector;

class Factory : public wc::Component, public IVisited {
 public:
  wildcat::FactoryType FactoryType() const { return _factoryType; }
  bool IsBusy() const override { return _isBusy; }
  void SetBusy() override { _isBusy = true; }
  void SetAvailable() override { _isBusy = false; }
  const std::vector<wc::Ref<wc::Transform>>& VisitPath() const override { return _visitPath; }
  const std::vector<wc::Vec3>& VisitPathPositions() const override { return _visitPositions; }
  const std::vector<wc::Ref<wc::Transform>>& ExitPath() const override { return _exitPath; }
  const std::vector<wc::Vec3>& ExitPathPositions() const override { return _exitPositions; }

  wildcat::CashCollector* CashCollector() const { return _cashCollector.get(); }
  FactoryOilKeeper* OilKeeper() const { return _factoryOilKeeper.get(); }
  wildcat::OilCollector* OilCollector() const { return _oilCollector.get(); }
  // The intake zone: where the worker and the tutorial steer to.
  wc::Transform* CollectOilPoint() const;
  // The tank holds more than 0.
  bool ExistOil() const;
  void DecreaseOil(float value);

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;

 private:
  wildcat::FactoryType _factoryType = wildcat::FactoryType::Factory1;
  std::vector<wc::Ref<wc::Transform>> _visitPath;
  std::vector<wc::Ref<wc::Transform>> _exitPath;
  wc::Ref<FactoryOilKeeper> _factoryOilKeeper;
  wc::Ref<wildcat::CashCollector> _cashCollector;
  wc::Ref<wildcat::OilCollector> _oilCollector;
  wc::PerInstance<bool> _isBusy;
  wc::PerInstance<std::vector<wc::Vec3>> _visitPositions;
  wc::PerInstance<std::vector<wc::Vec3>> _exitPositions;
};

}  // namespace wildcat
