/*
 * Checks on a timer for a platform that is not busy and sends a new client to the first one in
 * list order. Callbacks then carry the visit on: arrival draws the order and subscribes to
 * PaidCash, payment frees the platform and starts the exit walk, and the end of that walk destroys
 * the client. The next client can therefore be walking in while the last one is still walking out.
 */
#include "game/ClientsLogic/Gold/GoldClientsController.h"

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/CashLogic/CashCollector.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(GoldClientsController);

void GoldClientsController::VisitFields(wc::FieldVisitor& v) {
  v("_checkDelay", _checkDelay);
  v("_clientPrefab", _clientPrefab);
  v("_clientPointSpawn", _clientPointSpawn);
  v("_cashCollector", _cashCollector);
  v("_platforms", _platforms);
}

void GoldClientsController::Update() {
  _currentCheckDelay = _currentCheckDelay + wc::Time::DeltaTime();
  if (_currentCheckDelay < _checkDelay) return;
  // Any overshoot is dropped: with a delay of 2, a check made at 2.1 is followed by another full
  // wait of 2.
  _currentCheckDelay = 0;
  HoldSendVisitor();
}

void GoldClientsController::HoldSendVisitor() {
  for (auto& platform : _platforms) {
    if (platform && !platform->IsBusy()) {
      InitializeClient(_cashCollector.get(), *platform);
      return;
    }
  }
}

GoldClient* GoldClientsController::SpawnClient() {
  wc::Vec3 at = _clientPointSpawn ? _clientPointSpawn->position() : transform().position();
  GoldClient* client = _clientPrefab.Instantiate(at);
  if (client) _spawnedClients->push_back(client);
  return client;
}

void GoldClientsController::InitializeClient(wildcat::CashCollector* cashCollector, Platform& platform) {
  GoldClient* client = SpawnClient();
  // Leaving before SetBusy keeps the platform free, so a later check can try again.
  if (!client) return;
  client->Initialize(cashCollector, &platform);
  // Named after its platform, so a client can be told apart (and driven to) by its object path.
  client->gameObject().SetName(client->gameObject().name() + "@" + platform.gameObject().name());
  // Marked when the client sets off, not when it arrives; otherwise the next check could send a
  // second client here.
  platform.SetBusy();
  wc::Ref<GoldClientsController> self(this);
  client->MoveOnPath(platform.VisitPathPositions(), [self](GoldClient& c) {
    if (self) self->OnClientMovedToPlatform(c);
  });
}

void GoldClientsController::OnClientMovedToPlatform(GoldClient& goldClient) {
  goldClient.InitializeCollectTask();
  // The subscription is stored beside its client so that OnClientPaidCash can find and drop just
  // that one.
  _paidSubscriptions->emplace_back(&goldClient, goldClient.PaidCash.Subscribe([this](GoldClient& c) { OnClientPaidCash(c); }));
}

void GoldClientsController::OnClientPaidCash(GoldClient& goldClient) {
  // Dropping the subscription while its event is being raised is safe: the raise works on a snapshot.
  std::erase_if(_paidSubscriptions.get(), [&](auto& s) { return !s.first || s.first.get() == &goldClient; });
  Platform* platform = goldClient.CurrentPlatform();
  if (!platform) return;
  platform->SetAvailable();
  wc::Ref<GoldClientsController> self(this);
  goldClient.MoveOnPath(platform->ExitPathPositions(), [self](GoldClient& c) {
    if (self) self->OnClientExitedFromPlatform(c);
  });
}

void GoldClientsController::OnClientExitedFromPlatform(GoldClient& goldClient) {
  // Entries whose client is already gone are swept out along with this one.
  std::erase_if(_spawnedClients.get(), [&](const wc::Ref<GoldClient>& c) { return !c || c.get() == &goldClient; });
  wc::Destroy(goldClient.gameObject());
}

}  // namespace wildcat
