/*
 * Draws a client's order and fills it from the car in the client's zone. Initialize picks the size
 * and opens the zone, whose enter and exit events keep _itemsGiver up to date. Update then takes
 * pieces from that giver at intervals, flies them to the client and counts them. The last one
 * closes the zone and raises CollectedAllGold, on which GoldClient starts to pay.
 */
#include "game/ClientsLogic/Gold/ClientGoldCollector.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Player/ItemsGiver.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ClientGoldCollector);

void ClientGoldCollector::VisitFields(wc::FieldVisitor& v) {
  v("_itemType", _itemType);
  v("_collectorUI", _collectorUI);
  v("_randomVectorValue", _randomVectorValue);
  v("_collectDelay", _collectDelay);
  v("_collectItemCountPerOnce", _collectItemCountPerOnce);
  v("_collectPoint", _collectPoint);
  v("_flyHeight", _flyHeight);
  v("_collectMovementTime", _collectMovementTime);
  v("_triggerObserver", _triggerObserver);
}

// Only reports a bad range; the fields stay as they are, and Initialize does its own clamping.
void ClientGoldCollector::Awake() {
  if (_randomVectorValue.y <= _randomVectorValue.x || _randomVectorValue.x < 1)
    wc::ReportError("clients.bad_order_range",
                    "{}: _randomVectorValue is the lowest order size and one past the highest, with the lowest at "
                    "least 1 ({}, {}); every order is then of {} pieces",
                    gameObject().Path(), _randomVectorValue.x, _randomVectorValue.y, std::max(_randomVectorValue.x, 1));
}

void ClientGoldCollector::Start() {
  // Before any order the counter is hidden and the zone closed; an order drawn before this first
  // frame keeps both.
  if (_currentNeededCount == 0) Deactivate();
}

void ClientGoldCollector::OnEnable() {
  if (!_triggerObserver) return;
  _enterSubscription = _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { _itemsGiver->Entered(c); });
  _exitSubscription = _triggerObserver->TriggerExit.Subscribe([this](wc::Collider& c) { _itemsGiver->Exited(c); });
}

void ClientGoldCollector::OnDisable() {
  _enterSubscription.Reset();
  _exitSubscription.Reset();
}

void ClientGoldCollector::ShowCounter(bool shown) {
  if (_collectorUI) _collectorUI->gameObject().SetActive(shown);
}

bool ClientGoldCollector::IsZoneOpen() const {
  return _triggerObserver && _triggerObserver->gameObject().activeInHierarchy();
}

void ClientGoldCollector::Initialize() {
  int low = std::max(_randomVectorValue.x, 1);
  // The upper bound is exclusive: (3, 6) draws 3, 4 or 5. With an empty range such as (4, 4) the
  // outer max still holds the order at 4 or more.
  _currentNeededCount = std::max(wc::Random::Range(low, _randomVectorValue.y), low);
  ShowCounter(true);
  if (_triggerObserver) _triggerObserver->gameObject().SetActive(true);
  if (_collectorUI) _collectorUI->SetValue(_countOfCollectedGoldCount, _currentNeededCount);
}

void ClientGoldCollector::Deactivate() {
  ShowCounter(false);
  if (_triggerObserver) _triggerObserver->gameObject().SetActive(false);
}

void ClientGoldCollector::Update() {
  ItemsGiver* giver = _itemsGiver->Giver();
  // Before an order is drawn both counts are 0, so this test also keeps the timer and the
  // transfers idle until Initialize has run.
  if (_countOfCollectedGoldCount >= _currentNeededCount || !giver) return;
  _currentCollectDelay = _currentCollectDelay + wc::Time::DeltaTime();
  if (_currentCollectDelay < _collectDelay) return;
  // Reset before the attempt, so a giver that yields no piece is asked again only after another
  // full delay.
  _currentCollectDelay = 0;
  wc::Transform* piece = TakeFromGiver(*giver, _itemType, _collectItemCountPerOnce);
  if (!piece) return;
  MoveItem(*piece);
  // Counted as the piece takes off, not as it lands. The count must be final before the event
  // below, because GoldClient reads it there to decide how many notes to pay.
  _countOfCollectedGoldCount = _countOfCollectedGoldCount + 1;
  if (_collectorUI) _collectorUI->SetValue(_countOfCollectedGoldCount, _currentNeededCount);
  if (_countOfCollectedGoldCount >= _currentNeededCount) {
    Deactivate();
    CollectedAllGold.Invoke();
  }
}

wc::Vec3 ClientGoldCollector::GetRandomCollectPosition() const {
  wc::Vec3 base = _collectPoint ? _collectPoint->position() : transform().position();
  float x = wc::Random::Range(-0.7f, 0.7f);
  float z = wc::Random::Range(-0.3f, 0.3f);
  return base + wc::Vec3(x, 0, z);
}

void ClientGoldCollector::MoveItem(wc::Transform& itemTransform) {
  // Held as a Ref and tested on landing, since the client may be gone while the piece is in the
  // air.
  wc::Ref<wc::Transform> keeper = _collectPoint ? _collectPoint : wc::Ref<wc::Transform>(transform());
  FlyAlongCurve(itemTransform, GetRandomCollectPosition(), _flyHeight, 8, _collectMovementTime, [keeper](wc::Transform& piece) {
    if (keeper) piece.SetParent(keeper.get(), true);
  });
}

}  // namespace wildcat
