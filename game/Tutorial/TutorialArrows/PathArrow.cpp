/*
 * Stretches, places and scrolls a ground arrow between two transforms each frame. SetTarget and
 * UnsetTarget switch the renderer together with the ends, and Update does nothing while an end is
 * missing.
 */
#include "game/Tutorial/TutorialArrows/PathArrow.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(PathArrow);

void PathArrow::Awake() {
  _transform = &transform();
  if (_meshRenderer) {
    _arrowMaterial = &_meshRenderer->material();
    _meshRenderer->SetEnabled(false);
  }
}

void PathArrow::SetTarget(wc::Transform* startPoint, wc::Transform* target) {
  if (_meshRenderer) _meshRenderer->SetEnabled(true);
  _startPoint = startPoint;
  _target = target;
}

void PathArrow::UnsetTarget() {
  if (_meshRenderer) _meshRenderer->SetEnabled(false);
  _startPoint.Reset();
  _target.Reset();
}

void PathArrow::Update() {
  wc::Transform* start = _startPoint.get();
  wc::Transform* target = _target.get();
  wc::Transform* self = _transform.get();
  if (!start || !target || !self) return;
  wc::Vec3 a = start->position(), b = target->position();

  self->LookAt(b);
  wc::Vec3 euler = self->eulerAngles();
  // Only the turn about the vertical axis is kept, so a target at another height does not tilt the
  // arrow.
  self->SetEulerAngles(wc::Vec3(0, euler.y, 0));

  float d = wc::Distance(a, b);
  wc::Vec3 scale = self->localScale();
  // With a distance of 10 and an offset of 1 the length scale is 9.
  self->SetLocalScale(wc::Vec3(scale.x, scale.y, d - _sizeOffset));
  // Texture scale and offset live on the renderer's material only when it exists: a path arrow
  // without a renderer still stretches (a designer's placeholder).
  wc::Material* material = _meshRenderer ? _arrowMaterial.get() : nullptr;
  // The texture repeats in step with the distance, so its pattern keeps its density as the arrow
  // stretches.
  if (material) material->SetMainTextureScale(wc::Vec2(1, d));

  // Midway between the ends, 0.2 above the start's height.
  self->SetPosition(wc::Vec3((a.x + b.x) * 0.5f, a.y + 0.2f, (a.z + b.z) * 0.5f));

  if (material) {
    wc::Vec2 offset = material->mainTextureOffset();
    material->SetMainTextureOffset(wc::Vec2(offset.x, offset.y - _tilingChangeSpeed * wc::Time::DeltaTime()));
  }
}

}  // namespace wildcat
