#include "game/Tutorial/TutorialHands/InfinityHandMotion.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(InfinityHandMotion);

void InfinityHandMotion::Update() {
  if (!(_period > 0)) return;
  _time = std::fmod(_time + wc::Time::DeltaTime(), _period);
  float a = _time / _period * 6.2831853f;
  wc::Vec3 p = transform().localPosition();
  transform().SetLocalPosition(wc::Vec3(0.5f * _width * std::sin(a), 0.5f * _height * std::sin(2 * a), p.z));
}

}  // namespace wildcat
