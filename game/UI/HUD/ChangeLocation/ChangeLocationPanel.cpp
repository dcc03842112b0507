#include "game/UI/HUD/ChangeLocation/ChangeLocationPanel.h"

#include "engine/platform/Analytics.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/States/GameStateMachine.h"
#include "game/MinesLogic/MinesOilDepositsObserver.h"

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(ChangeLocationPanel);

namespace {
void ScaleTo(wc::Transform* t, float to, float duration, wc::Ease ease) {
  if (!t) return;
  wc::Tweens::Kill(*t);
  wc::Tweens::Scale(*t, to, duration).SetEase(ease);
}
}  // namespace

void ChangeLocationPanel::Construct(MinesOilDepositsObserver* observer) {
  _minesOilDepositsObserver = observer;
  _allOilSucked.Reset();
  if (observer) _allOilSucked = observer->AllOilDepositsEnded.Subscribe([this] { OnAllOilSucked(); });
}

void ChangeLocationPanel::LoadProgress(PlayerProgress& progress) {
  _levelData = &progress.LevelData;
  _cashData = &progress.CashData;
  _progress = &progress;
}

void ChangeLocationPanel::Start() {
  if (_panelHolder) _panelHolder->SetActive(false);
  for (wc::Transform* t : {_topPanelHolder.get(), _nextLevelButton ? &_nextLevelButton->transform() : nullptr,
                           _giveCashPanelTransform.get()})
    if (t) t->SetLocalScale(wc::Vec3(0));
  if (_nextLevelButton) _click = _nextLevelButton->onClick.Subscribe([this] { OnClickNextButton(); });
}

void ChangeLocationPanel::OnAllOilSucked() {
  if (_panelHolder) _panelHolder->SetActive(true);
  ScaleTo(_nextLevelButton ? &_nextLevelButton->transform() : nullptr, 1, _showTime, wc::Ease::InBounce);
}

void ChangeLocationPanel::OnClickNextButton() {
  // The button shrinks away after a press; a second press on its way out would pay twice.
  if (_isMoving) return;
  ScaleTo(_topPanelHolder.get(), 1, _showTime, wc::Ease::InBounce);
  if (_cashRewardText) _cashRewardText->SetText("+ " + fmt::format("{}", _cashRewardValue));
  ScaleTo(_giveCashPanelTransform.get(), 1, _showTime, wc::Ease::InBounce);
  ScaleTo(_nextLevelButton ? &_nextLevelButton->transform() : nullptr, 0, _showTime, wc::Ease::OutBounce);
  if (_cashData) _cashData->AddCash(_cashRewardValue);
  RunRoutine(LoadNextLevel());
}

wc::Routine ChangeLocationPanel::LoadNextLevel() {
  _isMoving = true;
  TransitionOnNextLocationStarted.Invoke();
  wc::Analytics::ProgressionCompleted();
  co_await wc::WaitSeconds{_delayBeforeLoadNextLevel};
  if (_levelData) _levelData->CurrentLevel = _secondLevelName;
  // Mines are recorded by type, and the next location has mines of the same types: without this
  // its Mine1 would open as the used-up Mine1 left behind. The records are emptied in place, since
  // this level's objects hold them until it unloads.
  if (PlayerProgress* progress = _progress) {
    for (MineData& mine : progress->MinesData.MineDatas) {
      mine.DestroyedGroundBlocksIds.clear();
      mine.DestroyedOilDepositsIds.clear();
    }
    for (FuelData& fuel : progress->FuelsData.FuelDatas) fuel.SetCurrentFuelCount(fuel.MaxFuelCount);
  }
  wc::Analytics::ProgressionStarted(2);
  auto& services = AllServices::Container();
  // The reward and the new level name reach the store before the level changes: a restart from
  // here on opens the next location with the reward in the cash.
  if (auto* save = services.Single<ISaveLoadService>()) save->SaveProgress();
  if (auto* machine = services.Single<IGameStateMachine>(); machine && _levelData)
    machine->Enter<LoadLevelState, std::string>(_levelData->CurrentLevel);
}

}  // namespace wildcat
