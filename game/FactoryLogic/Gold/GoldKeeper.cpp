/*
 * Lays bars out on a grid by advancing a slot cursor, and keeps references to them so those still
 * lying can be counted. The cursor moves with each request and never looks at which slots are
 * occupied.
 */
#include "game/FactoryLogic/Gold/GoldKeeper.h"

#include "engine/core/Log.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GoldKeeper);

void GoldKeeper::Awake() {
  if (_collectorSize.x < 0 || _collectorSize.y < 0) {
    wc::ReportError("factory.bad_collector_size",
                    "{}: _collectorSize holds the highest slot index along x and z and cannot be negative ({}, {}); "
                    "the pile uses 0 instead",
                    gameObject().Path(), _collectorSize.x, _collectorSize.y);
    _collectorSize = glm::max(_collectorSize, wc::IVec2(0));
  }
}

wc::Vec3 GoldKeeper::GetNextPosition() {
  wc::IVec3& next = _currentPosition;
  // Copied before the cursor moves on. The limits are inclusive: with _collectorSize (2, 1), x
  // runs 0 to 2 and z 0 to 1, so six slots are filled before (0, 0, 0) returns.
  wc::IVec3 slot = next;
  if (next.x < _collectorSize.x) {
    ++next.x;
  } else {
    next.x = 0;
    next.z = next.z < _collectorSize.y ? next.z + 1 : 0;
  }
  wc::Vec3 origin = _collectedCashStartPoint ? _collectedCashStartPoint->position() : transform().position();
  return origin + wc::Vec3(slot) * _cashSize;
}

int GoldKeeper::BarsLying() const {
  int n = 0;
  for (auto& bar : _bars.get())
    if (bar) ++n;
  return n;
}

void GoldKeeper::AddGold(ProcessedGold& processedGold) {
  // Drops references to bars that are gone, so the list does not grow with every bar ever made.
  std::erase_if(_bars.get(), [](const wc::Ref<ProcessedGold>& bar) { return !bar; });
  _bars->push_back(&processedGold);
  wc::Tweens::Move(processedGold.transform(), GetNextPosition(), 0.4f);
}

}  // namespace wildcat
