/*
 * Stacks incoming cash notes in a grid and hands them one by one to a hero that enters the trigger
 * zone. GetCash reserves a slot and flies the note there; only on landing does the note join
 * _cash, which works as a stack. Entering the zone starts the HandOver routine, which pops the
 * newest note, steps the slot cursor back and passes the note to the hero. _currentPosition is the
 * next free slot, shared by both directions, so GetNextCashPosition and StepBack must stay exact
 * inverses.
 */
#include "game/CashLogic/CashCollector.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Player/HeroCashCollector.h"

#include <algorithm>

namespace wildcat {

WC_REGISTER_COMPONENT(CashCollector);

namespace {

void PlayVaried(const wc::Ref<wc::AudioSource>& sound, float lowPitch, float highPitch) {
  if (!sound) return;
  sound->SetPitch(wc::Random::Range(lowPitch, highPitch));
  sound->Play();
}

}  // namespace

void CashCollector::VisitFields(wc::FieldVisitor& v) {
  v("_cashSize", _cashSize);
  v("_collectorSize", _collectorSize);
  v("_collectedCashStartPoint", _collectedCashStartPoint);
  v("_collectDelay", _collectDelay);
  v("_collectCashTriggerObserver", _collectCashTriggerObserver);
  v.Optional("_landSound", _landSound);
  v.Optional("_handOverSound", _handOverSound);
}

void CashCollector::Awake() {
  if (_collectorSize.x < 0 || _collectorSize.y < 0) {
    wc::ReportError("cash.bad_collector_size",
                    "{}: _collectorSize holds the highest slot index along x and z and cannot be negative ({}, {}); "
                    "the pile uses 0 instead",
                    gameObject().Path(), _collectorSize.x, _collectorSize.y);
    // Clamps each component separately, so (-1, 3) becomes (0, 3). StepBack copies these limits
    // into the cursor, where a negative one would become a negative slot index.
    _collectorSize = glm::max(_collectorSize, wc::IVec2(0));
  }
  if (_collectDelay < 0) {
    wc::ReportError("cash.bad_collect_delay", "{}: _collectDelay cannot be negative ({}); the pile uses 0 instead",
                    gameObject().Path(), _collectDelay);
    _collectDelay = 0;
  }
}

void CashCollector::OnEnable() {
  if (!_collectCashTriggerObserver) return;
  _enterSubscription = _collectCashTriggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { OnZoneEntered(c); });
  _exitSubscription = _collectCashTriggerObserver->TriggerExit.Subscribe([this](wc::Collider& c) { OnZoneExited(c); });
}

void CashCollector::OnDisable() {
  _enterSubscription.Reset();
  _exitSubscription.Reset();
}

// Returns the current free slot and advances the cursor: x first, then z, then a new layer. The
// limits are inclusive: _collectorSize (1, 2) gives 2 by 3 slots, so the seventh note starts layer
// 1 at x 0, z 0.
wc::Vec3 CashCollector::GetNextCashPosition() {
  wc::IVec3& next = _currentPosition;
  wc::IVec3 slot = next;
  if (next.x < _collectorSize.x) {
    ++next.x;
  } else {
    next.x = 0;
    if (next.z < _collectorSize.y) {
      ++next.z;
    } else {
      next.z = 0;
      ++next.y;
    }
  }
  wc::Vec3 origin = _collectedCashStartPoint ? _collectedCashStartPoint->position() : transform().position();
  return origin + wc::Vec3(slot) * _cashSize;
}

void CashCollector::StepBack() {
  wc::IVec3& next = _currentPosition;
  if (next.x > 0) {
    --next.x;
    return;
  }
  // Borrows in reverse order: with size (1, 2), layer 1 at x 0, z 0 goes back to x 1, z 2 on layer
  // 0.
  next.x = _collectorSize.x;
  if (next.z > 0) {
    --next.z;
  } else {
    next.z = _collectorSize.y;
    --next.y;
  }
}

void CashCollector::SetRandomRotationAngle(Cash& cash) {
  float angle = wc::Random::Range(-15.0f, 15.0f);
  wc::Transform& t = cash.transform();
  // Multiplying on the left turns the note about kUp on top of the rotation it already has.
  t.SetRotation(glm::angleAxis(glm::radians(angle), wc::kUp) * t.rotation());
}

void CashCollector::GetCash(Cash* cash) {
  if (!cash) return;
  wc::Vec3 slot = GetNextCashPosition();
  SetRandomRotationAngle(*cash);
  _flyingValue = _flyingValue + cash->Count();
  wc::Ref<CashCollector> self(this);
  wc::Ref<Cash> note(cash);
  // Copied so that landing subtracts exactly what was added, even if the note is gone or its value
  // has changed by then.
  int value = cash->Count();
  wc::Tweens::Move(cash->transform(), slot, 0.4f).OnComplete([self, note, value] {
    if (!self) return;
    self->_flyingValue = self->_flyingValue - value;
    self->Land(note);
  });
}

void CashCollector::Land(wc::Ref<Cash> cash) {
  if (!cash) return;
  _cash->push_back(cash);
  PlayVaried(_landSound, 0.9f, 1.15f);
}

int CashCollector::PileValue() const {
  int sum = 0;
  for (auto& c : _cash.get())
    if (c) sum += c->Count();
  return sum;
}

void CashCollector::OnZoneEntered(wc::Collider& other) {
  auto* hero = other.gameObject().GetComponent<HeroCashCollector>();
  if (!hero) return;
  // Set before the routine starts, because HandOver's loop ends at once on an empty pile when this
  // is false.
  _cashCollecting = true;
  CollectAllCash(*hero);
  StartedCollection.Invoke();
}

void CashCollector::OnZoneExited(wc::Collider& other) {
  if (other.gameObject().GetComponent<HeroCashCollector>()) _cashCollecting = false;
}

void CashCollector::CollectAllCash(HeroCashCollector& heroCashCollector) {
  if (_collectCoroutine->IsRunning()) CancelRoutine(_collectCoroutine);
  _collectCoroutine = RunRoutine(HandOver(wc::Ref<HeroCashCollector>(heroCashCollector)));
}

wc::Routine CashCollector::HandOver(wc::Ref<HeroCashCollector> hero) {
  // Leaving the zone does not stop the handover: it runs until the pile is empty as well.
  while (_cashCollecting || !_cash->empty()) {
    co_await wc::WaitSeconds{_collectDelay};
    // A car that is gone takes nothing: the notes stay on the pile for the next one.
    if (!hero) co_return;
    // While the hero stays in the zone, an empty pile just means waiting another delay for notes
    // to land.
    if (_cash->empty()) continue;
    wc::Ref<Cash> note = _cash->back();
    _cash->pop_back();
    StepBack();
    if (!note) continue;
    PlayVaried(_handOverSound, 0.95f, 1.25f);
    hero->TakeCash(note.get());
  }
}

}  // namespace wildcat
