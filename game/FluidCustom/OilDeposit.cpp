#include "game/FluidCustom/OilDeposit.h"

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTweens.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(OilDeposit);

namespace {
constexpr const char* kLiquidLevel = "_HeightNormalValue";
}

void OilDeposit::VisitFields(wc::FieldVisitor& v) {
  v("_id", _id);
  v("_itemsWeights", _itemsWeights);
  v.Optional("_bottomPoint", _bottomPoint);
  v.Optional("_drainTime", _drainTime);
}

wc::Vec3 OilDeposit::OilBottomPosition() const {
  if (_bottomPoint) return _bottomPoint->position();
  wc::Vec3 own = transform().position();
  auto* collider = GetComponent<wc::Collider>();
  if (!collider) return own;
  wc::Bounds b = collider->bounds();
  return {b.center.x, b.min().y, own.z};
}

void OilDeposit::SuckOut(wc::Transform* suckTargetPoint) {
  if (_isSucking) return;
  _isSucking = true;
  _suckTargetPoint = suckTargetPoint;
  for (auto* collider : gameObject().GetComponents<wc::Collider>()) collider->SetEnabled(false);
  // Every liquid surface below the deposit sinks together; the first tween's end is the empty pocket.
  bool first = true;
  for (auto* renderer : gameObject().GetComponentsInChildren<wc::MeshRenderer>(true)) {
    if (!renderer->material().HasProperty(kLiquidLevel)) continue;
    auto tween = wc::Tweens::MaterialFloat(*renderer, kLiquidLevel, 0, _drainTime).SetEase(wc::Ease::InOutSine);
    if (first) _drain = tween;
    first = false;
  }
  if (first) _drain = wc::Tweens::DelayedCall(_drainTime, [] {}).SetTarget(this, Token());
  _drain.OnComplete([this] { OnSucked(); });
}

void OilDeposit::OnSucked() {
  AllParticlesSucked.Invoke(this);
  wc::Destroy(gameObject());
}

}  // namespace wildcat
