// Sends oil clients to the factories: at each check, the first factory in the list that has
// product and no client gets one; a client frees its factory as soon as it has paid.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/ClientsLogic/Oil/Client.h"

#include <vector>

namespace wildcat {

class Factory;

class ClientsController : public wc::Component {
 public:
  void Construct(const std::vector<Factory*>& oilFactories);
  size_t FactoryCount() const { return _oilFactories->size(); }
  const std::vector<wc::Ref<Client>>& SpawnedClients() const { return _spawnedClients; }

  // One dispatch check: at most one client, to the first factory with product and no client.
  void HoldSendVisitor();
  void InitializeClient(Factory& oilFactory);
  Client* SpawnClient();
  void OnClientMovedToFactory(Client& client);
  void OnClientCollectedOil(Client& client);
  void OnClientExitFromFactory(Client& client);

  void VisitFields(wc::FieldVisitor& v) override {
    v("_checkDelay", _checkDelay);
    v("_clientPrefab", _clientPrefab);
    v("_clientPointSpawn", _clientPointSpawn);
  }
  void Update() override;

 private:
  float _checkDelay = 0;
  wc::TemplateRef<Client> _clientPrefab;
  wc::Ref<wc::Transform> _clientPointSpawn;
  wc::PerInstance<std::vector<wc::Ref<Factory>>> _oilFactories;
  wc::PerInstance<std::vector<wc::Ref<Client>>> _spawnedClients;
  wc::PerInstance<float> _currentCheckDelay;
};

}  // namespace wildcat
