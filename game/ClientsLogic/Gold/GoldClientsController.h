// Sends gold clients to the market's free platforms, one per check, whether or not any processed
// gold exists; the clients pay onto the market's one cash stack.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/ClientsLogic/Gold/GoldClient.h"
#include "game/ClientsLogic/Gold/Platform.h"

#include <vector>

namespace wildcat {

class CashCollector;

class GoldClientsController : public wc::Component {
 public:
  const std::vector<wc::Ref<GoldClient>>& Clients() const { return _spawnedClients; }
  const std::vector<wc::Ref<Platform>>& Platforms() const { return _platforms; }
  wildcat::CashCollector* CashCollector() const { return _cashCollector.get(); }

  // One dispatch check: at most one client, to the first free platform.
  void HoldSendVisitor();
  void InitializeClient(wildcat::CashCollector* cashCollector, Platform& platform);
  GoldClient* SpawnClient();
  void OnClientMovedToPlatform(GoldClient& goldClient);
  void OnClientPaidCash(GoldClient& goldClient);
  void OnClientExitedFromPlatform(GoldClient& goldClient);

  void VisitFields(wc::FieldVisitor& v) override;
  void Update() override;

 private:
  float _checkDelay = 0;
  wc::TemplateRef<GoldClient> _clientPrefab;
  wc::Ref<wc::Transform> _clientPointSpawn;
  wc::Ref<wildcat::CashCollector> _cashCollector;
  std::vector<wc::Ref<Platform>> _platforms;
  wc::PerInstance<std::vector<wc::Ref<GoldClient>>> _spawnedClients;
  wc::PerInstance<std::vector<std::pair<wc::Ref<GoldClient>, wc::Subscription>>> _paidSubscriptions;
  wc::PerInstance<float> _currentCheckDelay;
};

}  // namespace wildcat
