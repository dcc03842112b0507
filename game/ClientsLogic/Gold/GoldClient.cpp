/*
 * Takes a gold client through its visit, with GoldClientsController driving the order of calls:
 * Initialize, MoveOnPath, then InitializeCollectTask on arrival. The collector's completion event
 * starts the payment, and PaidCash passes control back to the controller, which calls MoveOnPath
 * again for the way out.
 */
#include "game/ClientsLogic/Gold/GoldClient.h"

#include "engine/scene/TypeRegistry.h"
#include "game/CashLogic/CashCollector.h"
#include "game/ClientsLogic/ClientCashGiver.h"
#include "game/ClientsLogic/ClientWalk.h"
#include "game/ClientsLogic/Gold/ClientGoldCollector.h"
#include "game/ClientsLogic/Gold/Platform.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GoldClient);

void GoldClient::VisitFields(wc::FieldVisitor& v) {
  v("_moveTimeToMeter", _moveTimeToMeter);
  v("_clientGoldCollector", _clientGoldCollector);
  v("_clientCashGiver", _clientCashGiver);
  v.Optional("_animator", _animator);
}

void GoldClient::OnEnable() {
  if (_clientGoldCollector)
    _collectedSubscription = _clientGoldCollector->CollectedAllGold.Subscribe([this] { OnCollectedAllGold(); });
}

wc::Transform* GoldClient::CollectedPoint() const {
  return _clientGoldCollector ? _clientGoldCollector->CollectedPoint() : nullptr;
}

void GoldClient::Initialize(CashCollector* cashCollector, Platform* platform) {
  _cashCollector = cashCollector;
  _currentPlatform = platform;
}

void GoldClient::InitializeCollectTask() {
  // MoveOnPath reads this flag to tell the way out from the way in, so it must be set before the
  // second walk.
  _visited = true;
  _stage = ClientStage::waiting;
  if (_clientGoldCollector) _clientGoldCollector->Initialize();
}

void GoldClient::MoveOnPath(const std::vector<wc::Vec3>& pathPositions, std::function<void(GoldClient&)> callback) {
  _stage = _visited ? ClientStage::walking_out : ClientStage::walking_in;
  wc::Ref<GoldClient> self(this);
  WalkPath(transform(), pathPositions, _moveTimeToMeter, _animator.get(), [self, callback] {
    if (self && callback) callback(*self);
  });
}

void GoldClient::OnCollectedAllGold() {
  _stage = ClientStage::paying;
  wc::Ref<GoldClient> self(this);
  auto paid = [self] {
    if (self) self->PaidCash.Invoke(*self);
  };
  int pieces = _clientGoldCollector ? _clientGoldCollector->CountOfCollectedGoldCount() : 0;
  // Without a cash giver nothing is paid, yet PaidCash is still raised; otherwise the controller
  // would never free the platform.
  if (!_clientCashGiver) return paid();
  _clientCashGiver->GiveCash(_cashCollector.get().get(), pieces, paid);
}

}  // namespace wildcat
