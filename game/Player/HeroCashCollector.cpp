/*
 * Each note goes through two stages: a tween to a random point near the car, then a per-frame
 * chase run as a routine. The amount reaches CashData only at the end of the chase, just before
 * the note is destroyed. LoadProgress has to supply _cashData first for the amount to be counted.
 */
#include "game/Player/HeroCashCollector.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(HeroCashCollector);

void HeroCashCollector::TakeCash(Cash* collectCash) {
  if (!collectCash) return;
  wc::Vec3 angles(float(wc::Random::Range(-180, 180)), float(wc::Random::Range(-180, 180)),
                  float(wc::Random::Range(-180, 180)));
  float a = wc::Random::Range(_cashMoveRange.x, _cashMoveRange.y);
  // The height starts from half the maximum, so the note always rises: with a maximum of 2, b is 1
  // to 2 and the rise 1.6 to 3.2.
  float b = wc::Random::Range(_cashMoveRange.y * 0.5f, _cashMoveRange.y);
  float c = wc::Random::Range(_cashMoveRange.x, _cashMoveRange.y);
  wc::Vec3 first = transform().position() + wc::Vec3(a, b * 1.6f, c);
  collectCash->IncreaseScale();
  wc::Tweens::Rotate(collectCash->transform(), angles, _moveTime);
  // The tween ends later, when either object may be gone, so the callback holds references it can
  // test.
  wc::Ref<Cash> cash(collectCash);
  wc::Ref<HeroCashCollector> self(this);
  wc::Tweens::Move(collectCash->transform(), first, _moveTime).OnComplete([self, cash] {
    if (!self || !cash) return;
    cash->ReduceSize();
    self->RunRoutine(self->Chase(cash));
  });
}

wc::Routine HeroCashCollector::Chase(wc::Ref<Cash> cash) {
  wc::Vec3 target = transform().position() + wc::Vec3(0, 1, 0);
  while (cash) {
    wc::Transform& t = cash->transform();
    if (wc::Distance(t.position(), target) <= 0.3f) break;
    t.SetPosition(wc::MoveTowards(t.position(), target, 18.0f * wc::Time::DeltaTime()));
    // Read again every frame because the car keeps moving while the note follows.
    target = transform().position() + wc::Vec3(0, 2, 0);
    co_await wc::NextFrame{};
  }
  if (!cash) co_return;
  if (_cashData) _cashData->AddCash(cash->Count());
  wc::Destroy(cash->gameObject());
}

}  // namespace wildcat
