// A gold client: it walks up to its platform, waits there for its order of processed gold, pays one
// note per piece onto the market's cash stack and walks away with the pieces.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/core/Event.h"
#include "engine/render/Animator.h"
#include "engine/scene/Ref.h"
#include "game/ClientsLogic/ClientStage.h"

#include <functional>
#include <vector>

namespace wildcat {

class CashCollector;
class ClientCashGiver;
class ClientGoldCollector;
class Platform;

class GoldClient : public wc::Component {
 public:
  // The client has paid for its whole order.
  wc::Event<GoldClient&> PaidCash;

  Platform* CurrentPlatform() const { return _currentPlatform.get().get(); }
  // The client's zone, where a car drives to hand over gold.
  wc::Transform* CollectedPoint() const;
  void Initialize(CashCollector* cashCollector, Platform* platform);
  // Draws the order and opens the zone.
  void InitializeCollectTask();
  void MoveOnPath(const std::vector<wc::Vec3>& pathPositions, std::function<void(GoldClient&)> callback);

  ClientStage Stage() const { return _stage; }
  ClientGoldCollector* GoldCollector() const { return _clientGoldCollector.get(); }
  ClientCashGiver* CashGiver() const { return _clientCashGiver.get(); }

  void VisitFields(wc::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override { _collectedSubscription.Reset(); }

 private:
  void OnCollectedAllGold();

  float _moveTimeToMeter = 0;
  wc::Ref<ClientGoldCollector> _clientGoldCollector;
  wc::Ref<ClientCashGiver> _clientCashGiver;
  // The figure's walk (a float "Walk"); optional.
  wc::Ref<wc::Animator> _animator;
  wc::PerInstance<wc::Ref<CashCollector>> _cashCollector;
  wc::PerInstance<wc::Ref<Platform>> _currentPlatform;
  wc::PerInstance<ClientStage> _stage;
  wc::PerInstance<bool> _visited;
  wc::Subscription _collectedSubscription;
};

}  // namespace wildcat
