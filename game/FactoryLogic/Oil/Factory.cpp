/*
 * Gathers an oil factory's parts behind one component and forwards calls to its tank and intake. A
 * missing tank reads as no oil, and drawing from it does nothing.
 */
#include "game/FactoryLogic/Oil/Factory.h"

#include "engine/scene/TypeRegistry.h"
#include "game/CashLogic/CashCollector.h"
#include "game/FactoryLogic/Oil/FactoryOilKeeper.h"
#include "game/FactoryLogic/Oil/OilCollector.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Factory);

void Factory::VisitFields(wc::FieldVisitor& v) {
  v("_factoryType", _factoryType);
  v("_visitPath", _visitPath);
  v("_exitPath", _exitPath);
  v("_factoryOilKeeper", _factoryOilKeeper);
  v("_cashCollector", _cashCollector);
  v("_oilCollector", _oilCollector);
}

void Factory::Start() {
  // Visitors' paths are turned into positions once; before Start both lists are empty, and later
  // moves of the points are not followed.
  _visitPositions = WorldPositions(_visitPath);
  _exitPositions = WorldPositions(_exitPath);
}

wc::Transform* Factory::CollectOilPoint() const { return _oilCollector ? _oilCollector->CollectPoint() : nullptr; }

bool Factory::ExistOil() const { return _factoryOilKeeper && _factoryOilKeeper->OilCount() > 0; }

void Factory::DecreaseOil(float value) {
  if (_factoryOilKeeper) _factoryOilKeeper->DecreaseOil(value);
}

}  // namespace wildcat
