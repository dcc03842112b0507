/*
 * Moves the hand within its parent, either along a figure of eight or as a repeated swipe when the
 * parent's placement gives a direction.
 */
#include "game/Tutorial/TutorialHands/InfinityHandMotion.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Tutorial/TutorialPointers.h"

#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(InfinityHandMotion);

void InfinityHandMotion::Update() {
  // Written this way round, the test also stops a NaN period, not just zero or a negative one.
  if (!(_period > 0)) return;
  _time = std::fmod(_time + wc::Time::DeltaTime(), _period);
  float phase = _time / _period;
  wc::Vec2 way(0);
  if (wc::Transform* parent = transform().parent())
    if (auto* placement = parent->gameObject().GetComponent<HandPlacement>()) way = placement->Direction();
  wc::Vec3 p = transform().localPosition();
  if (way != wc::Vec2(0)) {
    // Out over three quarters of the period, easing off at the end, then back to the start.
    float out = std::min(phase / 0.75f, 1.0f);
    // For a width of 200, a phase of 0.375 gives out 0.5 and reach 75; from phase 0.75 on it rests
    // at 100.
    float reach = 0.5f * _width * (1 - (1 - out) * (1 - out));
    transform().SetLocalPosition(wc::Vec3(way * reach, p.z));
    return;
  }
  float a = phase * 6.2831853f;
  // The doubled angle makes two vertical swings for one horizontal, which crosses the path at the
  // centre.
  transform().SetLocalPosition(wc::Vec3(0.5f * _width * std::sin(a), 0.5f * _height * std::sin(2 * a), p.z));
}

}  // namespace wildcat
