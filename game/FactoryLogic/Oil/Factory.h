// An oil factory's face to the rest of the game. Its intake, converter, tank and cash stack grow
// here as the trade loop is built.
#pragma once

#include "engine/scene/Ref.h"
#include "game/TagsLogic/Tags.h"

namespace wildcat {

class Factory : public wc::Component {
 public:
  wildcat::FactoryType FactoryType() const { return _factoryType; }
  bool IsBusy() const { return _isBusy; }
  void SetBusy() { _isBusy = true; }
  void SetAvailable() { _isBusy = false; }
  void VisitFields(wc::FieldVisitor& v) override { v("_factoryType", _factoryType); }

 private:
  wildcat::FactoryType _factoryType = wildcat::FactoryType::Factory1;
  bool _isBusy = false;
};

}  // namespace wildcat
