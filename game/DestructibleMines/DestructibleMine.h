// The inside of one kind of mine: its breakable ground parts and its oil deposits, built from a
// prepared template. What breaks or is emptied is written into the mine's progress record the
// moment it happens, so every later visit (and every later run) builds the interior without it.
//
// Data fields: "_mineType"; "_collectedOilCounter", "_destructibleMineLoader" (on the root);
// "_groundBlockParts", "_oilDeposits" (the parts and deposits, numbered 0, 1, 2, ... in list order
// when the template is prepared); optional "_breakSound" (a SoundPlayer played as a part breaks
// loose), "_breakDust" (a ParticleSystem moved to a breaking part and burst there) and
// "_breakDustCount" (particles per burst, 12).
#pragma once

#include "engine/core/Event.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"
#include "game/Data/Mines/MineData.h"
#include "game/DestructibleMines/DestructibleMineLoader.h"
#include "game/FluidCustom/CollectedOilCounter.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/MiningLogic/Ground/GroundBlockPart.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/Sounds/SoundPlayer.h"

#include <memory>
#include <utility>
#include <vector>

namespace wildcat {

class DestructibleMine : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;

  wildcat::MineType MineType() const { return _mineType; }
  // Keeps the arm and the record, then loads: what the record lists as gone is removed.
  void Construct(Manipulator* manipulator, MineData& mineData);
  // A visit begins: the collected-goods counter starts a new, empty table.
  void Initialize();
  // The table of goods collected during the current (or last) visit.
  std::shared_ptr<GoodsTable> CollectedItemsWeights() const;
  // Raised when the last deposit has been emptied (the goods are counted first).
  wc::Event<> AllOilDepositsEnded;
  // Every deposit it had was emptied, in this run or one before it (the record lists them).
  bool IsUsedUp() const { return _oilDeposits.empty() && _mineData && !_mineData->DestroyedOilDepositsIds.empty(); }

  const std::vector<wc::Ref<GroundBlockPart>>& GroundBlockParts() const { return _groundBlockParts; }
  const std::vector<wc::Ref<OilDeposit>>& OilDeposits() const { return _oilDeposits; }

  void OnDestroy() override;

  // --- Template preparation (authoring tools only) ---
  // Gather the parts and deposits below the interior, in hierarchy order.
  void CollectGroundBlockParts();
  void CollectOilDeposits();
  // Number the lists 0, 1, 2, ... in their order.
  void InitializeIdsForGroundParts();
  void InitializeIdsForOilDeposits();

 private:
  void OnMineLoaded();
  void OnBlockPartStartedBroke(GroundBlockPart* part);
  void OnAllParticlesSucked(OilDeposit* deposit);

  wildcat::MineType _mineType = wildcat::MineType::Mine1;
  wc::Ref<CollectedOilCounter> _collectedOilCounter;
  std::vector<wc::Ref<GroundBlockPart>> _groundBlockParts;
  std::vector<wc::Ref<OilDeposit>> _oilDeposits;
  wc::Ref<DestructibleMineLoader> _destructibleMineLoader;
  wc::Ref<SoundPlayer> _breakSound;
  wc::Ref<wc::ParticleSystem> _breakDust;
  int32_t _breakDustCount = 12;

  wc::Ref<Manipulator> _manipulator;
  MineData* _mineData = nullptr;  // a record of the progress, which outlives every level object
  std::vector<wc::Subscription> _partSubscriptions;
  std::vector<std::pair<wc::Ref<OilDeposit>, wc::Subscription>> _depositSubscriptions;
};

}  // namespace wildcat
