// Swaps the arm's tools. The drill is out while drilling; touching an oil deposit with the tool
// head shrinks the drill, grows the pump, docks the pump's intake on the deposit's bottom point
// (0.2 s) and has the deposit sucked empty, after which the pump shrinks and the drill grows back.
// Each shrink or grow takes _toggleTime. IsDrillActivated is true from the moment the drill has
// grown until it has shrunk away, and the drill's collider is on only then. A deposit touched
// while a swap is under way is ignored (the arm cannot move then anyway).
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace wc {
class Collider;
}

namespace wildcat {

class DrillHolder;
class PumpHolder;
class TriggerObserver;
class OilDeposit;

class ManipulatorToolsToggleController : public wc::Component {
 public:
  static constexpr float kDockTime = 0.2f;

  enum class ToolState { DrillGrowing, DrillOut, DrillShrinking, PumpGrowing, Docking, Pumping, PumpShrinking };

  bool IsDrillActivated() const { return _isDrillActivated; }
  ToolState CurrentToolState() const { return _state; }
  PumpHolder* Pump() const { return _pumpHolder.get(); }

  void ActivateDrill();
  void ActivatePump(wc::Vec3 depositBottomPosition, std::function<void()> callback);

  void VisitFields(wc::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { ActivateDrill(); }

 private:
  void OnToolTriggerEnter(wc::Collider& other);
  void Shrink(wc::Component* tool, std::function<void()> then);
  void Grow(wc::Component* tool, std::function<void()> then);
  void SetCollisionCollider(bool on);

  wc::Ref<DrillHolder> _drillHolder;
  wc::Ref<PumpHolder> _pumpHolder;
  wc::Ref<wc::Collider> _collisionCollider;
  wc::Ref<TriggerObserver> _triggerObserver;
  float _toggleTime = 0;
  bool _isDrillActivated = false;
  ToolState _state = ToolState::DrillGrowing;
  wc::TweenHandle _toolTween, _dockTween;
  wc::Subscription _triggerEnter, _allFluidSucked;
};

}  // namespace wildcat
