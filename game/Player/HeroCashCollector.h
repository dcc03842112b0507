// Takes cash notes over from a pile: each note jumps up beside the car, then chases it and adds its
// amount to the balance when it arrives.
#pragma once

#include "engine/scene/Ref.h"
#include "game/CashLogic/Cash.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

class HeroCashCollector : public wc::Component, public ISavedProgressReader {
 public:
  void LoadProgress(PlayerProgress& progress) override { _cashData = &progress.CashData; }
  void TakeCash(Cash* collectCash);

  void VisitFields(wc::FieldVisitor& v) override {
    v("_cashMoveRange", _cashMoveRange);
    v("_moveTime", _moveTime);
  }

 private:
  wc::Routine Chase(wc::Ref<Cash> cash);

  wc::Vec2 _cashMoveRange{0};
  float _moveTime = 0;
  CashData* _cashData = nullptr;
};

}  // namespace wildcat
