#include "game/MinesLogic/Mine.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MinesLogic/MinesExitsObserver.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Mine);

void Mine::SetMinesExitObserver(MinesExitsObserver* observer) {
  _minesExitsObserver = observer;
  _exitSubscription = observer ? observer->MineExited.Subscribe([this](MiningSystem* ms) { OnMineExited(ms); })
                               : wc::Subscription{};
}

void Mine::OnMineExited(MiningSystem*) {}

wc::Transform* Mine::EnterPointTransform() const {
  return _enterObserver ? _enterObserver->EnterPointTransform() : nullptr;
}

void Mine::OnEnable() {
  if (_enterObserver) _enterSubscription = _enterObserver->Entered.Subscribe([this] { Entered.Invoke(this); });
}

}  // namespace wildcat
