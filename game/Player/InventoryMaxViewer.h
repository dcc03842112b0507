// The "full" label above the car: it blinks in when a good is refused and goes again after a
// while.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Player/HeroSucker.h"

namespace wildcat {

class InventoryMaxViewer : public wc::Component {
 public:
  bool IsShown() const { return _maxTextTransform && _maxTextTransform->gameObject().activeSelf(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_heroSucker", _heroSucker);
    v("_maxTextTransform", _maxTextTransform);
    v("_toggleTime", _toggleTime);
    v("_showingTime", _showingTime);
  }
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { _subscription.Reset(); }

 private:
  void OnInventoryFulled();

  wc::Ref<HeroSucker> _heroSucker;
  wc::Ref<wc::Transform> _maxTextTransform;
  float _toggleTime = 0;
  float _showingTime = 0;
  wc::Subscription _subscription;
};

}  // namespace wildcat
