#include "game/FactoryLogic/Oil/OilCollector.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Player/ItemsGiver.h"

namespace wildcat {

WC_REGISTER_COMPONENT(OilCollector);

void OilCollector::VisitFields(wc::FieldVisitor& v) {
  v("_itemType", _itemType);
  v("_collectOilCountPerOnce", _collectOilCountPerOnce);
  v("_delayBetweenCollecting", _delayBetweenCollecting);
  v("_flyHeight", _flyHeight);
  v("_countOfTrajectoryPoints", _countOfTrajectoryPoints);
  v("_movementTime", _movementTime);
  v("_triggerObserver", _triggerObserver);
  v("_collectPoints", _collectPoints);
}

void OilCollector::Awake() {
  if (_collectPoints.empty())
    wc::ReportError("factory.no_collect_points", "{}: the intake has no _collectPoints; its drops land at the intake itself",
                    gameObject().Path());
}

void OilCollector::OnEnable() {
  if (!_triggerObserver) return;
  _enterSubscription = _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { _itemsGiver->Entered(c); });
  _exitSubscription = _triggerObserver->TriggerExit.Subscribe([this](wc::Collider& c) { _itemsGiver->Exited(c); });
}

void OilCollector::OnDisable() {
  _enterSubscription.Reset();
  _exitSubscription.Reset();
}

void OilCollector::Update() {
  ItemsGiver* giver = _itemsGiver->Giver();
  if (!giver) return;
  _currentDelayBetweenCollecting = _currentDelayBetweenCollecting + wc::Time::DeltaTime();
  if (_currentDelayBetweenCollecting < _delayBetweenCollecting) return;
  _currentDelayBetweenCollecting = 0;
  wc::Transform* drop = TakeFromGiver(*giver, _itemType, _collectOilCountPerOnce);
  if (!drop) return;
  wc::Vec3 target = RandomPoint(_collectPoints, transform().position());
  FlyAlongCurve(*drop, target, _flyHeight, _countOfTrajectoryPoints, _movementTime,
                [](wc::Transform& landed) { wc::Destroy(landed.gameObject()); });
  OilCollected.Invoke();
}

}  // namespace wildcat
