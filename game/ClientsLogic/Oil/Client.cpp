/*
 * Walks an oil client in and out and, between the walks, chains draining and paying through
 * callbacks. CollectOil waits for the collector to finish, has one note paid per gulp and then
 * reports back to its caller.
 */
#include "game/ClientsLogic/Oil/Client.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ClientsLogic/ClientCashGiver.h"
#include "game/ClientsLogic/ClientWalk.h"
#include "game/ClientsLogic/Oil/ClientOilCollector.h"
#include "game/FactoryLogic/Oil/Factory.h"

namespace wildcat {

WC_REGISTER_COMPONENT(Client);

void Client::VisitFields(wc::FieldVisitor& v) {
  v("_moveTimeToMeter", _moveTimeToMeter);
  v("_clientOilCollector", _clientOilCollector);
  v("_clientCashGiver", _clientCashGiver);
  v.Optional("_animator", _animator);
}

void Client::MoveOnPath(const std::vector<wc::Vec3>& pathPositions, std::function<void(Client&)> callback) {
  _stage = _visited ? ClientStage::walking_out : ClientStage::walking_in;
  wc::Ref<Client> self(this);
  WalkPath(transform(), pathPositions, _moveTimeToMeter, _animator.get(), [self, callback] {
    if (self && callback) callback(*self);
  });
}

void Client::CollectOil(Factory& factory, std::function<void(Client&)> callback) {
  // From here on MoveOnPath counts as walking out.
  _visited = true;
  _stage = ClientStage::draining;
  wc::Ref<Client> self(this);
  wc::Ref<Factory> place(factory);
  auto paid = [self, callback] {
    if (self && callback) callback(*self);
  };
  // With no collector nothing is drained or paid, but the callback still runs so that the visit
  // can go on.
  if (!_clientOilCollector) {
    paid();
    return;
  }
  _clientOilCollector->CollectOil(factory, [self, place, paid] {
    if (!self) return;
    self->_stage = ClientStage::paying;
    int gulps = self->_clientOilCollector ? self->_clientOilCollector->CurrentCountOfCollectedOil() : 0;
    if (!self->_clientCashGiver) return paid();
    // If the factory is gone the stack is null: 3 gulps then make no notes, but the giver still
    // waits 3 delays before calling back.
    self->_clientCashGiver->GiveCash(place ? place->CashCollector() : nullptr, gulps, paid);
  });
}

}  // namespace wildcat
