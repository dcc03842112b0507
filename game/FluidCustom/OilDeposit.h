// A pocket of oil inside a mine interior. When it starts its emitter fills the pocket (walls of
// 2D colliders hold the oil) and its gold pieces are placed. When the pump docks (SuckOut) the
// pocket opens: its trigger and walls go off, the gold flies into the intake, and every frame each
// particle is pulled towards the intake, faster the farther it is, and removed once it is within
// _distancePartsForRemove (in the x-y plane). The frame after the last one went it raises
// AllParticlesSucked and destroys its object; the interior credits its goods. Its emitter needs a
// solver of its own: every slot of that solver is taken for one of its particles.
//
// A deposit without an emitter (a template made before its pocket held a fluid) drains its liquid
// surfaces ("_HeightNormalValue" down to 0) over _drainTime instead, then empties the same way.
//
// Data fields: "_id" (numbered while the interior template is prepared), "_itemsWeights" (good to
// weight, e.g. {"Oil": 30, "RawGold": 5}); for the fluid: "_fluidActor" (its CustomFluidEmitter),
// "_particlesCount", "_goldParticlesCount", "_distancePartsForRemove", "_maxSpeed" (the speed
// factor and the pull's upper clamp), "_goldParticlesController", "_disableOilSystemController",
// "_wallColliders" (FluidCollider2D), "_triggerCollider" (what the tool head meets); "_bottomPoint"
// (the pump's docking point; without one the bottom middle of the deposit's collider); optional
// "_drainTime" (2.5 s), "_suckSound" (a SoundPlayer started as the pump begins) and
// "_emptiedSound" (played as the pocket empties; keep it outside the deposit, which is destroyed).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/PerInstance.h"
#include "engine/fluid/Fluid.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/FluidCustom/CustomFluidEmitter.h"
#include "game/FluidCustom/DisableOilSystemController.h"
#include "game/FluidCustom/GoldParticlesController.h"
#include "game/FluidCustom/GoodsTable.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/Sounds/SoundPlayer.h"

#include <vector>

namespace wildcat {

class OilDeposit : public wc::Component {
 public:
  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  int Id() const { return _id; }
  const GoodsTable& ItemsWeights() const { return _itemsWeights; }
  // Called by the interior once it has loaded; the visibility switch gets the arm.
  void Initialize(Manipulator* manipulator);
  Manipulator* GetManipulator() const { return _manipulator.get().get(); }

  // Where the pump's intake docks, in the world.
  wc::Vec3 OilBottomPosition() const;
  // The pump has docked: the deposit stops catching the tool head and empties towards the intake.
  void SuckOut(wc::Transform* suckTargetPoint);
  bool IsSucking() const { return _isCanMovement; }

  // Where the deposit stands: filling (the emitter's first second), resting (waiting for the
  // pump), sucking (the pump has docked), empty (the frame it raises AllParticlesSucked; its
  // object goes at the end of that frame).
  enum class State { Filling, Resting, Sucking, Empty };
  State CurrentState() const;

  CustomFluidEmitter* FluidActor() const { return _fluidActor.get(); }
  // The particles its fill makes ("_particlesCount").
  int ParticlesToFill() const { return _particlesCount; }
  // The particles still in the pocket (0 for a deposit without an emitter).
  int ParticleCount() const { return _fluidActor ? _fluidActor->activeParticleCount() : 0; }

  // Raised once, the frame after the last of its fluid has been sucked away.
  wc::Event<OilDeposit*> AllParticlesSucked;

  // Template preparation only.
  void SetId(int id) { _id = id; }
  void SetItemsWeights(GoodsTable items) { _itemsWeights = std::move(items); }

 private:
  void PullParticles(float deltaTime);
  void OnSucked();

  int32_t _id = 0;
  GoodsTable _itemsWeights;
  wc::Ref<DisableOilSystemController> _disableOilSystemController;
  wc::Ref<CustomFluidEmitter> _fluidActor;
  int32_t _particlesCount = 0;
  int32_t _goldParticlesCount = 0;
  float _distancePartsForRemove = 0;
  float _maxSpeed = 0;
  wc::Ref<GoldParticlesController> _goldParticlesController;
  std::vector<wc::Ref<wc::FluidCollider2D>> _wallColliders;
  wc::Ref<wc::Collider> _triggerCollider;
  wc::Ref<wc::Transform> _bottomPoint;
  float _drainTime = 2.5f;
  wc::Ref<SoundPlayer> _suckSound;
  wc::Ref<SoundPlayer> _emptiedSound;

  wc::PerInstance<wc::Ref<Manipulator>> _manipulator;
  wc::PerInstance<bool> _isCanMovement;
  wc::PerInstance<bool> _sucked;
  wc::PerInstance<wc::Ref<wc::Transform>> _targetPoint;
  wc::PerInstance<wc::TweenHandle> _drain;
};

}  // namespace wildcat
