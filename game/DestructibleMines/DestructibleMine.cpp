/*
 * Runs a mine interior from loading to its last emptied deposit. Construct hands the part and
 * deposit lists to the loader, which thins them by the progress record, and OnMineLoaded then
 * listens to whatever is left. From there the two event handlers drive everything: each writes an
 * id to the record and shrinks its list, and the deposit handler also counts the goods. Construct
 * must come first, as it supplies the record the handlers write to.
 */
#include "game/DestructibleMines/DestructibleMine.h"

#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(DestructibleMine);

void DestructibleMine::VisitFields(wc::FieldVisitor& v) {
  v("_mineType", _mineType);
  v("_collectedOilCounter", _collectedOilCounter);
  v("_groundBlockParts", _groundBlockParts);
  v("_oilDeposits", _oilDeposits);
  v("_destructibleMineLoader", _destructibleMineLoader);
  v.Optional("_breakSound", _breakSound);
  v.Optional("_breakDust", _breakDust);
  v.Optional("_breakDustCount", _breakDustCount);
}

void DestructibleMine::Construct(Manipulator* manipulator, MineData& mineData) {
  _manipulator = manipulator;
  _mineData = &mineData;
  // The loader edits both lists in place and calls back before it returns, so only survivors get
  // subscriptions. Without a loader the lists are used in full.
  if (_destructibleMineLoader)
    _destructibleMineLoader->Initialize(_groundBlockParts, _oilDeposits, mineData, [this] { OnMineLoaded(); });
  else
    OnMineLoaded();
}

void DestructibleMine::OnMineLoaded() {
  _partSubscriptions.clear();
  _partSubscriptions.reserve(_groundBlockParts.size());
  for (auto& part : _groundBlockParts)
    _partSubscriptions.push_back(part->StartBroke.Subscribe([this](GroundBlockPart* p) { OnBlockPartStartedBroke(p); }));
  _depositSubscriptions.clear();
  for (auto& deposit : _oilDeposits) {
    // Kept together with its deposit so that OnAllParticlesSucked can find and drop this one
    // subscription.
    _depositSubscriptions.emplace_back(
        deposit, deposit->AllParticlesSucked.Subscribe([this](OilDeposit* d) { OnAllParticlesSucked(d); }));
    deposit->Initialize(_manipulator.get());
  }
}

void DestructibleMine::Initialize() {
  if (_collectedOilCounter) _collectedOilCounter->Reset();
}

std::shared_ptr<GoodsTable> DestructibleMine::CollectedItemsWeights() const {
  // Null without a counter; the controller then reports an empty table.
  return _collectedOilCounter ? _collectedOilCounter->ItemsWeights() : nullptr;
}

void DestructibleMine::OnBlockPartStartedBroke(GroundBlockPart* part) {
  // Stored before the part has vanished: a part that started breaking is never built again, even
  // if the game ends in the next moment.
  if (_mineData) _mineData->DestroyedGroundBlocksIds.push_back(part->Id());
  // Erasing shifts positions but not ids: with parts 0, 1, 2, breaking 1 leaves 0 and 2, and the
  // last still records itself as 2.
  auto it = std::find_if(_groundBlockParts.begin(), _groundBlockParts.end(),
                         [part](const wc::Ref<GroundBlockPart>& p) { return p.get() == part; });
  if (it != _groundBlockParts.end()) _groundBlockParts.erase(it);

  if (_breakSound) _breakSound->PlaySound();
  if (_breakDust) {
    _breakDust->transform().SetPosition(part->transform().position());
    _breakDust->Emit(_breakDustCount);
  }
}

void DestructibleMine::OnAllParticlesSucked(OilDeposit* deposit) {
  auto sub = std::find_if(_depositSubscriptions.begin(), _depositSubscriptions.end(),
                          [deposit](const auto& e) { return e.first.get() == deposit; });
  if (sub != _depositSubscriptions.end()) _depositSubscriptions.erase(sub);
  if (_mineData) _mineData->DestroyedOilDepositsIds.push_back(deposit->Id());
  auto it = std::find_if(_oilDeposits.begin(), _oilDeposits.end(),
                         [deposit](const wc::Ref<OilDeposit>& d) { return d.get() == deposit; });
  if (it != _oilDeposits.end()) _oilDeposits.erase(it);
  if (_collectedOilCounter) _collectedOilCounter->AddItems(deposit->ItemsWeights());
  // Tested after the erase, so of two deposits only the second to empty raises this. An interior
  // that loads with no deposits never gets here; the controller checks IsUsedUp for that case.
  if (_oilDeposits.empty()) AllOilDepositsEnded.Invoke();
}

void DestructibleMine::OnDestroy() {
  // The handlers capture this component, so the subscriptions must not outlast it.
  _partSubscriptions.clear();
  _depositSubscriptions.clear();
}

void DestructibleMine::CollectGroundBlockParts() {
  _groundBlockParts.clear();
  for (auto* p : gameObject().GetComponentsInChildren<GroundBlockPart>(true)) _groundBlockParts.emplace_back(p);
}

void DestructibleMine::CollectOilDeposits() {
  _oilDeposits.clear();
  for (auto* d : gameObject().GetComponentsInChildren<OilDeposit>(true)) _oilDeposits.emplace_back(d);
}

void DestructibleMine::InitializeIdsForGroundParts() {
  // An id is the list position, and an empty entry still uses up its number: part, empty, part
  // gives 0 and 2. Stored records refer to these numbers, so reordering a template's list makes
  // old records point at different parts.
  for (size_t i = 0; i < _groundBlockParts.size(); ++i)
    if (_groundBlockParts[i]) _groundBlockParts[i]->SetId(int(i));
}

void DestructibleMine::InitializeIdsForOilDeposits() {
  for (size_t i = 0; i < _oilDeposits.size(); ++i)
    if (_oilDeposits[i]) _oilDeposits[i]->SetId(int(i));
}

}  // namespace wildcat
