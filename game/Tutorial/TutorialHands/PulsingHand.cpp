#include "game/Tutorial/TutorialHands/PulsingHand.h"

#include "engine/scene/Tweens.h"

namespace wildcat {

void PulsingHand::Start() {
  wc::Transform& t = transform();
  _pulse = wc::Tweens::Sequence();
  _pulse.Append(wc::Tweens::Scale(t, _scale, _halfTime)).Append(wc::Tweens::Scale(t, 1.0f, _halfTime));
  // The sequence dies with the hand's object, so the restart never outlives it.
  _pulse.SetTarget(wc::Tweens::KeyOf(t), gameObject().Token());
  _pulse.OnComplete([pulse = _pulse]() mutable { pulse.Restart(); });
}

}  // namespace wildcat
