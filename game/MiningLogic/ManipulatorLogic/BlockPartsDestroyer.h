// The drill's wear: every _delayBetweenDamage seconds while the drill is out, each part in contact
// when the tick begins takes one hit of the drill force of the current level (read afresh for
// each part). A part that breaks during the tick leaves the contact list at once, and every other
// part still gets its hit. The arm need not be under control: a part touching the drill while the
// arm is lowered or raised wears too.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/UpgradeLogic/UpgradeData.h"
#include "game/StaticData/ValuePriceData.h"

namespace wildcat {

class ManipulatorToolsToggleController;
class GroundBlockPart;
class ManipulatorBlockPartsCollisionsObserver;

class BlockPartsDestroyer : public wc::Component {
 public:
  void Initialize(ManipulatorBlockPartsCollisionsObserver* blockPartsCollisionsObserver, UpgradeData* upgradeData,
                  const ValuePriceData* forceLevelsData);
  // One tick now: what Update runs when the delay is reached.
  void DamageTick();
  // Each hit of a tick, after the part took it: the part and the damage.
  wc::Event<GroundBlockPart&, float> PartDamaged;

  void VisitFields(wc::FieldVisitor& v) override;
  void Update() override;

 private:
  wc::Ref<ManipulatorToolsToggleController> _manipulatorToolsToggleController;
  float _delayBetweenDamage = 0;
  wc::Ref<ManipulatorBlockPartsCollisionsObserver> _blockPartsCollisionsObserver;
  UpgradeData* _upgradeData = nullptr;
  const ValuePriceData* _forceLevelsData = nullptr;
  float _currentDelayBetweenDamage = 0;
};

}  // namespace wildcat
