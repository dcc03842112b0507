// An oil client: it walks up a factory's way in, drains the tank through its pipe, pays one note per
// gulp onto the factory's cash stack and walks away.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/render/Animator.h"
#include "engine/scene/Ref.h"
#include "game/ClientsLogic/ClientStage.h"

#include <functional>
#include <vector>

namespace wildcat {

class Factory;
class ClientOilCollector;
class ClientCashGiver;

class Client : public wc::Component {
 public:
  Factory* CurrentVisitPlace() const { return _currentVisitPlace.get().get(); }
  void SetVisitPlace(Factory& factory) { _currentVisitPlace = &factory; }
  void ResetVisitPlace() { _currentVisitPlace.get().Reset(); }

  // Walks the path, then calls back with itself.
  void MoveOnPath(const std::vector<wc::Vec3>& pathPositions, std::function<void(Client&)> callback);
  // Drains the factory's tank, pays for what it took, then calls back with itself.
  void CollectOil(Factory& factory, std::function<void(Client&)> callback);

  ClientStage Stage() const { return _stage; }
  ClientOilCollector* OilCollector() const { return _clientOilCollector.get(); }
  ClientCashGiver* CashGiver() const { return _clientCashGiver.get(); }

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  float _moveTimeToMeter = 0;
  wc::Ref<ClientOilCollector> _clientOilCollector;
  wc::Ref<ClientCashGiver> _clientCashGiver;
  // The figure's walk (a float "Walk"); optional.
  wc::Ref<wc::Animator> _animator;
  wc::PerInstance<wc::Ref<Factory>> _currentVisitPlace;
  wc::PerInstance<ClientStage> _stage;
  wc::PerInstance<bool> _visited;
};

}  // namespace wildcat
