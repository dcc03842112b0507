/*
 * Runs a client's draining as a routine spread over frames. CollectOil starts it, and Drain
 * handles the pipe, the gulp count and the closing callback.
 */
#include "game/ClientsLogic/Oil/ClientOilCollector.h"

#include "engine/scene/TypeRegistry.h"
#include "game/FactoryLogic/Oil/Factory.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ClientOilCollector);

void ClientOilCollector::ShowPipe(bool shown) {
  if (_pipeTransform) _pipeTransform->gameObject().SetActive(shown);
}

void ClientOilCollector::CollectOil(Factory& factory, std::function<void()> then) {
  RunRoutine(Drain(wc::Ref<Factory>(factory), std::move(then)));
}

wc::Routine ClientOilCollector::Drain(wc::Ref<Factory> factory, std::function<void()> then) {
  ShowPipe(true);
  _currentCountOfCollectedOil = 0;
  for (int i = 0; i < _collectOilIterations; ++i) {
    // Tested again before each gulp, since the factory can vanish or run dry during the wait.
    if (!factory || !factory->ExistOil()) break;
    factory->DecreaseOil(_collectOilValue);
    _currentCountOfCollectedOil = _currentCountOfCollectedOil + 1;
    if (_gulpAnimator) _gulpAnimator->SetTrigger("Gulp");
    // The wait follows the last gulp too: 3 gulps at 0.5 s hide the pipe after about 1.5 s.
    co_await wc::WaitSeconds{_delayBetweenCollecting};
  }
  ShowPipe(false);
  if (then) then();
}

}  // namespace wildcat
