/*
 * Runs the tool swap as a chain of tweens, each step started from the completion callback of the
 * one before. _state names the step under way and decides whether a touched deposit is taken,
 * while _isDrillActivated is what ManipulatorMovement reads before it lets the arm be driven.
 * ActivateDrill and ActivatePump are the two directions of the swap; Start runs the first, so the
 * drill also grows in at the beginning.
 */
#include "game/MiningLogic/ManipulatorLogic/ManipulatorToolsToggleController.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/MiningLogic/ManipulatorLogic/DrillHolder.h"
#include "game/MiningLogic/ManipulatorLogic/PumpHolder.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ManipulatorToolsToggleController);

void ManipulatorToolsToggleController::VisitFields(wc::FieldVisitor& v) {
  v("_drillHolder", _drillHolder);
  v("_pumpHolder", _pumpHolder);
  v("_collisionCollider", _collisionCollider);
  v("_triggerObserver", _triggerObserver);
  v("_toggleTime", _toggleTime);
}

void ManipulatorToolsToggleController::OnEnable() {
  if (_triggerObserver)
    _triggerEnter = _triggerObserver->TriggerEnter.Subscribe([this](wc::Collider& c) { OnToolTriggerEnter(c); });
}

void ManipulatorToolsToggleController::OnDisable() { _triggerEnter.Reset(); }

void ManipulatorToolsToggleController::SetCollisionCollider(bool on) {
  if (_collisionCollider) _collisionCollider->SetEnabled(on);
}

// A missing tool counts as already shrunk: the chain goes on at once instead of stalling.
void ManipulatorToolsToggleController::Shrink(wc::Component* tool, std::function<void()> then) {
  if (!tool) {
    then();
    return;
  }
  // The tool may be gone when the tween ends, so the callback keeps a reference it can test rather
  // than the raw pointer.
  wc::Ref<wc::Component> ref(tool);
  _toolTween = wc::Tweens::Scale(tool->transform(), wc::Vec3(0), _toggleTime).SetEase(wc::Ease::Linear);
  _toolTween.OnComplete([ref, then = std::move(then)] {
    if (ref) ref->gameObject().SetActive(false);
    then();
  });
}

void ManipulatorToolsToggleController::Grow(wc::Component* tool, std::function<void()> then) {
  if (!tool) {
    then();
    return;
  }
  // Zeroed before the object is switched on, so the tool does not flash at its old size.
  tool->transform().SetLocalScale(wc::Vec3(0));
  tool->gameObject().SetActive(true);
  _toolTween = wc::Tweens::Scale(tool->transform(), wc::Vec3(1), _toggleTime).SetEase(wc::Ease::Linear);
  _toolTween.OnComplete(std::move(then));
}

void ManipulatorToolsToggleController::ActivateDrill() {
  _state = ToolState::PumpShrinking;
  // The tweens live on the tools' transforms; this controller's own object carries them all, so
  // the callbacks end with it.
  Shrink(_pumpHolder.get(), [this] {
    _state = ToolState::DrillGrowing;
    Grow(_drillHolder.get(), [this] {
      SetCollisionCollider(true);
      _isDrillActivated = true;
      _state = ToolState::DrillOut;
    });
  });
}

void ManipulatorToolsToggleController::ActivatePump(wc::Vec3 depositBottomPosition, std::function<void()> callback) {
  _state = ToolState::DrillShrinking;
  Shrink(_drillHolder.get(), [this, depositBottomPosition, callback = std::move(callback)] {
    SetCollisionCollider(false);
    // From here ManipulatorMovement holds the arm's velocity at zero, so the finger does not pull
    // against the docking move below.
    _isDrillActivated = false;
    _state = ToolState::PumpGrowing;
    Grow(_pumpHolder.get(), [this, depositBottomPosition, callback] {
      _state = ToolState::Docking;
      wc::Transform& arm = transform();
      wc::Vec3 intake =
          _pumpHolder && _pumpHolder->SuckTargetPoint() ? _pumpHolder->SuckTargetPoint()->position() : arm.position();
      // Shifts the whole arm by the gap between the intake and the deposit's bottom: with the arm
      // at y 10, the intake at 8 and the bottom at 3, the arm goes to 5, which brings the intake
      // to 3.
      wc::Vec3 to = arm.position() + depositBottomPosition - intake;
      _dockTween = wc::Tweens::Move(arm, to, kDockTime).SetEase(wc::Ease::Linear);
      _dockTween.OnComplete([this, callback] {
        _state = ToolState::Pumping;
        if (callback) callback();
      });
    });
  });
}

void ManipulatorToolsToggleController::OnToolTriggerEnter(wc::Collider& other) {
  auto* deposit = other.GetComponent<OilDeposit>();
  // ActivatePump leaves DrillOut in its first statement, so a second trigger during the swap is
  // refused.
  if (!deposit || _state != ToolState::DrillOut) return;
  wc::Ref<OilDeposit> ref(deposit);
  ActivatePump(deposit->OilBottomPosition(), [this, ref] {
    // A deposit gone while the pump docked leaves nothing to pump: the drill comes back.
    if (!_pumpHolder || !ref) {
      ActivateDrill();
      return;
    }
    // Subscribed before Initialize starts the suck, because a deposit that empties at once would
    // otherwise go unheard and the drill would not return.
    _allFluidSucked = _pumpHolder->AllFluidSucked.Subscribe([this] {
      _allFluidSucked.Reset();
      ActivateDrill();
    });
    _pumpHolder->Initialize(ref.get());
  });
}

}  // namespace wildcat
