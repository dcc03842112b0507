// The offer of the next location: shown once a mine's oil deposits are used up (and again after
// every later visit that ends so), its button pays the reward, celebrates and, after a short
// delay, saves the progress on the next level and loads it. A restart from then on opens the next
// location with the reward in the cash. The next location's mines are new ground: their records
// (the parts and pockets gone, the fuel in their tanks) start afresh there.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/Infrastructure/Services/ProgressServices.h"

#include <string>

namespace wildcat {

class MinesOilDepositsObserver;

class ChangeLocationPanel : public wc::Component, public ISavedProgressReader {
 public:
  void Construct(MinesOilDepositsObserver* observer);
  void LoadProgress(PlayerProgress& progress) override;
  // Raised inside the press, when the move begins (the camera zooms, confetti plays).
  wc::Event<> TransitionOnNextLocationStarted;

  void OnAllOilSucked();
  void OnClickNextButton();

  bool IsOffered() const { return _panelHolder && _panelHolder->activeInHierarchy(); }
  bool IsMoving() const { return _isMoving; }
  wc::Button* NextLevelButton() const { return _nextLevelButton.get(); }
  const std::string& SecondLevelName() const { return _secondLevelName; }
  int CashRewardValue() const { return _cashRewardValue; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_panelHolder", _panelHolder);
    v("_topPanelHolder", _topPanelHolder);
    v("_nextLevelButton", _nextLevelButton);
    v("_giveCashPanelTransform", _giveCashPanelTransform);
    v("_cashRewardText", _cashRewardText);
    v("_cashRewardValue", _cashRewardValue);
    v("_showTime", _showTime);
    v("_delayBeforeLoadNextLevel", _delayBeforeLoadNextLevel);
    v("_secondLevelName", _secondLevelName);
  }
  void Start() override;
  void OnDestroy() override { _allOilSucked.Reset(); }

 private:
  wc::Routine LoadNextLevel();

  wc::Ref<wc::GameObject> _panelHolder;
  wc::Ref<wc::Transform> _topPanelHolder;
  wc::Ref<wc::Button> _nextLevelButton;
  wc::Ref<wc::Transform> _giveCashPanelTransform;
  wc::Ref<wc::Text> _cashRewardText;
  int32_t _cashRewardValue = 0;
  float _showTime = 0;
  float _delayBeforeLoadNextLevel = 0;
  std::string _secondLevelName;
  wc::PerInstance<wc::Ref<MinesOilDepositsObserver>> _minesOilDepositsObserver;
  wc::PerInstance<LevelData*> _levelData;
  wc::PerInstance<CashData*> _cashData;
  wc::PerInstance<PlayerProgress*> _progress;
  wc::PerInstance<bool> _isMoving;
  wc::Subscription _allOilSucked, _click;
};

}  // namespace wildcat
