// The drill's spin (and its hum, when the arm has one) runs only while the arm is working.
#pragma once

#include "engine/scene/Ref.h"

namespace wc {
class Animator;
class AudioSource;
}  // namespace wc

namespace wildcat {

class DrillAnimatorController : public wc::Component {
 public:
  void SetActive(bool on);
  bool IsActive() const { return _isActive; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override { SetActive(false); }

 private:
  wc::Ref<wc::Animator> _animator;
  wc::Ref<wc::AudioSource> _drillSound;
  bool _isActive = false;
};

}  // namespace wildcat
