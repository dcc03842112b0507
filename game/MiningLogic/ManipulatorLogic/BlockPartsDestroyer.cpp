/*
 * Accumulates time while the drill is out and, each time the delay is reached, hits the parts the
 * collision observer lists. The damage comes from the level table and upgrade record that
 * Initialize keeps as raw pointers, so both must stay alive as long as ticks can run.
 */
#include "game/MiningLogic/ManipulatorLogic/BlockPartsDestroyer.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorBlockPartsCollisionsObserver.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorToolsToggleController.h"
#include "game/MiningLogic/TimeTolerance.h"
#include "game/StaticData/UpgradeValue.h"

#include <vector>

namespace wildcat {

WC_REGISTER_COMPONENT(BlockPartsDestroyer);

void BlockPartsDestroyer::VisitFields(wc::FieldVisitor& v) {
  v("_manipulatorToolsToggleController", _manipulatorToolsToggleController);
  v("_delayBetweenDamage", _delayBetweenDamage);
}

void BlockPartsDestroyer::Initialize(ManipulatorBlockPartsCollisionsObserver* blockPartsCollisionsObserver,
                                     UpgradeData* upgradeData, const ValuePriceData* forceLevelsData) {
  _blockPartsCollisionsObserver = blockPartsCollisionsObserver;
  _upgradeData = upgradeData;
  _forceLevelsData = forceLevelsData;
}

void BlockPartsDestroyer::Update() {
  // The count is kept while the drill is in, so a partly elapsed interval continues when it comes
  // out again.
  if (!_manipulatorToolsToggleController || !_manipulatorToolsToggleController->IsDrillActivated()) return;
  _currentDelayBetweenDamage += wc::Time::DeltaTime();
  // Summed float frame times can end just short of the delay; the tolerance counts that as reached
  // instead of waiting another frame.
  if (_currentDelayBetweenDamage + kTimeTolerance < _delayBetweenDamage) return;
  _currentDelayBetweenDamage = 0;
  DamageTick();
}

void BlockPartsDestroyer::DamageTick() {
  if (!_blockPartsCollisionsObserver || !_upgradeData || !_forceLevelsData) return;
  // The parts in contact when the tick begins: one that breaks leaves the live list at once.
  std::vector<wc::Ref<GroundBlockPart>> parts = _blockPartsCollisionsObserver->CollisionedBlockParts();
  for (auto& part : parts) {
    if (!part) continue;
    float damage = CurrentValue(*_forceLevelsData, *_upgradeData);
    part->TakeDamage(damage);
    // Listeners to the part's own break events run inside TakeDamage and could destroy it, so the
    // reference is checked again before it is dereferenced.
    if (part) PartDamaged.Invoke(*part, damage);
  }
}

}  // namespace wildcat
