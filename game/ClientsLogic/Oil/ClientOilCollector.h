// A client's draining: with the pipe out, it takes a few timed gulps from the factory's tank and
// stops early when the tank runs dry. A gulp that finds less than its size still counts whole.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/render/Animator.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace wildcat {

class Factory;

class ClientOilCollector : public wc::Component {
 public:
  void CollectOil(Factory& factory, std::function<void()> then);
  int CurrentCountOfCollectedOil() const { return _currentCountOfCollectedOil; }
  bool IsPipeShown() const { return _pipeTransform && _pipeTransform->gameObject().activeSelf(); }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_collectOilValue", _collectOilValue);
    v("_collectOilIterations", _collectOilIterations);
    v("_delayBetweenCollecting", _delayBetweenCollecting);
    v("_pipeTransform", _pipeTransform);
    v.Optional("_gulpAnimator", _gulpAnimator);
  }
  void Awake() override { ShowPipe(false); }

 private:
  wc::Routine Drain(wc::Ref<Factory> factory, std::function<void()> then);
  void ShowPipe(bool shown);

  float _collectOilValue = 0;
  int32_t _collectOilIterations = 0;
  float _delayBetweenCollecting = 0;
  wc::Ref<wc::Transform> _pipeTransform;
  // Pulses the pipe at each gulp (a trigger "Gulp"); optional.
  wc::Ref<wc::Animator> _gulpAnimator;
  wc::PerInstance<int> _currentCountOfCollectedOil;
};

}  // namespace wildcat
