// The panel that offers the next location once a mine's oil is used up.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace wildcat {

class MinesOilDepositsObserver;

class ChangeLocationPanel : public wc::Component {
 public:
  void Construct(MinesOilDepositsObserver* observer);
  wc::Event<> TransitionOnNextLocationStarted;

 private:
  wc::Ref<MinesOilDepositsObserver> _minesOilDepositsObserver;
};

}  // namespace wildcat
