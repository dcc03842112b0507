/*
 * Passes callers on to the gold works' parts, holding references to them but no state of its own.
 * Both points come back null when the part behind them is not set, so callers must check.
 */
#include "game/FactoryLogic/Gold/GoldFactory.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FactoryLogic/Gold/GoldCollector.h"
#include "game/FactoryLogic/Gold/GoldConverter.h"
#include "game/FactoryLogic/Gold/GoldKeeper.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GoldFactory);

void GoldFactory::VisitFields(wc::FieldVisitor& v) {
  v("_goldConverter", _goldConverter);
  v("_goldCollector", _goldCollector);
  v("_goldKeeper", _goldKeeper);
}

wc::Transform* GoldFactory::CollectPoint() const { return _goldCollector ? _goldCollector->CollectPoint() : nullptr; }

wc::Transform* GoldFactory::GoldKeepPoint() const { return _goldKeeper ? _goldKeeper->KeepPoint() : nullptr; }

}  // namespace wildcat
