#include "game/ClientsLogic/ClientCashGiver.h"

#include "engine/scene/TypeRegistry.h"
#include "game/CashLogic/CashCollector.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ClientCashGiver);

void ClientCashGiver::GiveCash(CashCollector* cashCollector, int count, std::function<void()> callback) {
  RunRoutine(Pay(wc::Ref<CashCollector>(cashCollector), count, std::move(callback)));
}

wc::Routine ClientCashGiver::Pay(wc::Ref<CashCollector> cashCollector, int count, std::function<void()> callback) {
  for (int i = 0; i < count; ++i) {
    // Without a stack to pay onto there is nowhere for a note to go, so none is made.
    if (cashCollector && _cashPrefab) {
      wc::Vec3 at = _cashGivePoint ? _cashGivePoint->position() : transform().position();
      if (Cash* note = _cashPrefab.Instantiate(at, _cashPrefab.RootObject()->transform().rotation())) {
        note->SetValue(_cashGivePart);
        _paidValue = _paidValue + _cashGivePart;
        cashCollector->GetCash(note);
      }
    }
    co_await wc::WaitSeconds{_giveDelay};
  }
  if (callback) callback();
}

}  // namespace wildcat
