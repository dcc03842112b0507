/*
 * Drives each client through a chain of callbacks. Update times the checks, and HoldSendVisitor
 * picks a factory and hands it to InitializeClient, which spawns the client and starts its walk.
 * Arrival starts the draining, the end of draining starts the walk out, and the end of that walk
 * destroys the client. The callbacks hold a Ref to this controller and do nothing once it is gone.
 */
#include "game/ClientsLogic/Oil/ClientsController.h"

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/FactoryLogic/Oil/Factory.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(ClientsController);

void ClientsController::Construct(const std::vector<Factory*>& oilFactories) {
  _oilFactories->assign(oilFactories.begin(), oilFactories.end());
}

void ClientsController::Update() {
  _currentCheckDelay = _currentCheckDelay + wc::Time::DeltaTime();
  if (_currentCheckDelay < _checkDelay) return;
  // Starts again from zero, so overshoot is dropped and a long frame still makes only one check.
  _currentCheckDelay = 0;
  HoldSendVisitor();
}

void ClientsController::HoldSendVisitor() {
  for (auto& factory : _oilFactories.get()) {
    if (factory && factory->ExistOil() && !factory->IsBusy()) {
      InitializeClient(*factory);
      // One client per check, so factories earlier in the list take precedence.
      return;
    }
  }
}

Client* ClientsController::SpawnClient() {
  wc::Vec3 at = _clientPointSpawn ? _clientPointSpawn->position() : transform().position();
  Client* client = _clientPrefab.Instantiate(at);
  if (client) _spawnedClients->push_back(client);
  return client;
}

void ClientsController::InitializeClient(Factory& oilFactory) {
  Client* client = SpawnClient();
  if (!client) return;
  client->SetVisitPlace(oilFactory);
  // Named after its factory, so a client can be told apart by its object path.
  client->gameObject().SetName(client->gameObject().name() + "@" + oilFactory.gameObject().name());
  // Marked busy before the client sets off, otherwise the next check could send a second one
  // during the walk.
  oilFactory.SetBusy();
  wc::Ref<ClientsController> self(this);
  client->MoveOnPath(oilFactory.VisitPathPositions(), [self](Client& c) {
    if (self) self->OnClientMovedToFactory(c);
  });
}

void ClientsController::OnClientMovedToFactory(Client& client) {
  Factory* factory = client.CurrentVisitPlace();
  if (!factory) return;
  wc::Ref<ClientsController> self(this);
  client.CollectOil(*factory, [self](Client& c) {
    if (self) self->OnClientCollectedOil(c);
  });
}

void ClientsController::OnClientCollectedOil(Client& client) {
  Factory* factory = client.CurrentVisitPlace();
  if (!factory) return;
  // Freed before the walk out, so the next client may be sent while this one is still leaving.
  factory->SetAvailable();
  wc::Ref<ClientsController> self(this);
  client.MoveOnPath(factory->ExitPathPositions(), [self](Client& c) {
    if (self) self->OnClientExitFromFactory(c);
  });
}

void ClientsController::OnClientExitFromFactory(Client& client) {
  // Also sweeps out entries whose client is already gone.
  std::erase_if(_spawnedClients.get(), [&](const wc::Ref<Client>& c) { return !c || c.get() == &client; });
  wc::Destroy(client.gameObject());
}

}  // namespace wildcat
