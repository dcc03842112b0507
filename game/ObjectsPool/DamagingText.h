// A floating damage number: it pops up where something was hit, drifts along a short path with a
// random sideways offset, shrinks away and frees itself for the pool again. Whiter for light
// hits, redder for heavy ones.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Ui.h"
#include "game/ObjectsPool/IPoolable.h"

#include <string>
#include <vector>

namespace wildcat {

class DamagingText : public wc::Component, public IPoolable {
 public:
  // The number's colour for a hit of `damage`: (1, g, g, 1), g falling from 1 to 0 in steps.
  static wc::Color ColorFor(float damage);
  // "–N" (an en dash), N the damage truncated toward zero.
  static std::string TextFor(float damage);

  void Initialize(float damage, wc::Vec3 spawnPosition, wc::Vec3 rotateTargetPosition);

  wc::Transform& transform() const override { return wc::Component::transform(); }
  std::string PoolableName() const override;
  bool Activated() const override { return _isActivated; }
  void Activate() override;
  void Deactivate() override;

  void VisitFields(wc::FieldVisitor& v) override {
    v("_textHolder", _textHolder);
    v("_damagingText", _damagingText);
    v("_movementPath", _movementPath);
    v("_changeScaleTime", _changeScaleTime);
    v("_movementTime", _movementTime);
    v("_xDelta", _xDelta);
  }

 private:
  wc::Ref<wc::Transform> _textHolder;
  wc::Ref<wc::Text> _damagingText;
  std::vector<wc::Ref<wc::Transform>> _movementPath;
  float _changeScaleTime = 0;
  float _movementTime = 0;
  float _xDelta = 0;
  wc::PerInstance<bool> _isActivated;
};

}  // namespace wildcat
