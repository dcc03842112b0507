/*
 * Plays one floating number from the pool. Initialize sets the text, place and facing, then
 * Activate grows it while it follows the path; when the path ends it shrinks, and Deactivate frees
 * it. A full run thus lasts _movementTime plus _changeScaleTime.
 */
#include "game/ObjectsPool/DamagingText.h"

#include "engine/core/Random.h"
#include "engine/data/Enum.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>

namespace wildcat {

WC_REGISTER_COMPONENT(DamagingText);

wc::Color DamagingText::ColorFor(float damage) {
  // Each limit belongs to the redder step: 24.9 gives 1, 25 gives 0.7, 45 gives 0.4 and 70 gives
  // 0.
  float g = damage < 25 ? 1.0f : damage < 45 ? 0.7f : damage < 70 ? 0.4f : 0.0f;
  return wc::Color(1, g, g, 1);
}

std::string DamagingText::TextFor(float damage) {
  double whole = std::trunc(double(damage));
  // A damage beyond what an integer holds still shows a number rather than overflowing.
  long long n = std::isfinite(whole) && std::abs(whole) < 9e18 ? (long long)whole : 0;
  return "\u2013" + std::to_string(n);
}

std::string DamagingText::PoolableName() const { return std::string(wc::EnumName(PoolableObjectType::DamageText)); }

void DamagingText::Initialize(float damage, wc::Vec3 spawnPosition, wc::Vec3 rotateTargetPosition) {
  if (_damagingText) {
    _damagingText->SetText(TextFor(damage));
    _damagingText->SetColor(ColorFor(damage));
  }
  wc::Vec3 look = rotateTargetPosition - spawnPosition;
  // Dropping the height difference keeps the number upright, turning it only about the vertical
  // axis.
  look.y = 0;
  transform().SetPositionAndRotation(spawnPosition, wc::LookRotation(look));
}

void DamagingText::Activate() {
  _isActivated = true;
  wc::Transform* holder = _textHolder.get();
  if (!holder) return;
  // Ends tweens left from an earlier run, which would otherwise compete with the new ones.
  wc::Tweens::Kill(*holder);
  holder->SetLocalScale(wc::Vec3(0));
  holder->gameObject().SetActive(true);
  wc::Tweens::Scale(*holder, 1.0f, _changeScaleTime).SetEase(wc::Ease::Linear);

  // One offset serves the whole path, so the path shifts sideways as a whole and does not zigzag.
  float r = wc::Random::Range(-_xDelta, _xDelta);
  std::vector<wc::Vec3> points;
  points.reserve(_movementPath.size());
  for (auto& point : _movementPath)
    if (point) points.push_back(point->position() + r * point->right());
  // The callbacks test this reference and stop if the component is gone by then.
  wc::Ref<DamagingText> self(this);
  wc::Tweens::Path(*holder, std::move(points), _movementTime).SetEase(wc::Ease::Linear).OnComplete([self, holder] {
    if (!self) return;
    wc::Tweens::Scale(*holder, 0.0f, self->_changeScaleTime).SetEase(wc::Ease::Linear).OnComplete([self] {
      if (self) self->Deactivate();
    });
  });
}

void DamagingText::Deactivate() {
  _isActivated = false;
  wc::Transform* holder = _textHolder.get();
  if (!holder) return;
  wc::Tweens::Kill(*holder);
  holder->gameObject().SetActive(false);
  // The path moved the holder, and Activate does not put it back.
  holder->SetLocalPosition(wc::Vec3(0));
}

}  // namespace wildcat
