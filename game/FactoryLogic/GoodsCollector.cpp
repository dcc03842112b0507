/*
 * Runs the intake rhythm shared by the oil and gold collectors. Trigger events set or clear the
 * giver slot; Update times the takes, asks the giver for goods, sends the view flying and tells
 * the subclass through Collected.
 */
#include "game/FactoryLogic/GoodsCollector.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "game/Player/ItemsGiver.h"

namespace wildcat {

void GoodsCollector::VisitFields(wc::FieldVisitor& v) {
  v("_itemType", _itemType);
  // The field name comes from the subclass constructor and is kept as a bare pointer, so it must
  // outlive the component; string literals do.
  v(_countField, _collectCountPerOnce);
  v("_delayBetweenCollecting", _delayBetweenCollecting);
  v("_flyHeight", _flyHeight);
  v("_countOfTrajectoryPoints", _countOfTrajectoryPoints);
  v("_movementTime", _movementTime);
  v("_triggerObserver", _triggerObserver);
  v("_collectPoints", _collectPoints);
}

void GoodsCollector::Awake() {
  if (_collectPoints.empty())
    wc::ReportError("factory.no_collect_points", "{}: the intake has no _collectPoints; its {} land at the intake itself",
                    gameObject().Path(), _pieces);
}

void GoodsCollector::OnEnable() {
  if (!_triggerObserver) return;
  _enterSubscription = _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { _itemsGiver->Entered(c); });
  _exitSubscription = _triggerObserver->TriggerExit.Subscribe([this](wc::Collider& c) { _itemsGiver->Exited(c); });
}

void GoodsCollector::OnDisable() {
  _enterSubscription.Reset();
  _exitSubscription.Reset();
}

void GoodsCollector::Update() {
  ItemsGiver* giver = _itemsGiver->Giver();
  // With no giver the timer pauses rather than resets, so the next giver inherits the time already
  // built up.
  if (!giver) return;
  _currentDelayBetweenCollecting = _currentDelayBetweenCollecting + wc::Time::DeltaTime();
  if (_currentDelayBetweenCollecting < _delayBetweenCollecting) return;
  // Reset before the take, so a giver with nothing to hand over is asked again only after a full
  // delay.
  _currentDelayBetweenCollecting = 0;
  wc::Transform* piece = TakeFromGiver(*giver, _itemType, _collectCountPerOnce);
  if (!piece) return;
  wc::Vec3 target = RandomPoint(_collectPoints, transform().position());
  FlyAlongCurve(*piece, target, _flyHeight, _countOfTrajectoryPoints, _movementTime,
                [](wc::Transform& landed) { wc::Destroy(landed.gameObject()); });
  Collected();
}

}  // namespace wildcat
