// Rigidbody: its fields and the calls game code makes, forwarded to the simulation body when there
// is one and kept as plain data when there is not.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/TypeRegistry.h"

namespace wc {

WC_REGISTER_COMPONENT(Rigidbody);

using detail::Finite;
using detail::ToBt;
using detail::ToVec;

namespace {

// Returns false after reporting, so a caller can return at once with its state unchanged. The name
// passed as call ends up in the message.
bool CheckVector(Vec3 v, const char* call) {
  if (Finite(v)) return true;
  ReportError("physics.bad_vector", "Rigidbody.{} got a value that is not a number; ignored", call);
  return false;
}

}  // namespace

// Clears the component pointer in _life first, so code that reaches this object through _life
// finds null and not a dead pointer. The body is then taken out of its world if it still exists,
// since it must not outlive its component.
Rigidbody::~Rigidbody() {
  if (_life.get()) _life->component = nullptr;
  if (_state) _state->world->RemoveBody(*this);
}

// The strings are the names a visitor knows the fields by, so they must stay as they are when a
// member is renamed. Each frozen axis has a name of its own, with index 0 for X, 1 for Y and 2 for
// Z. Values are not checked here; OnEnable does that through Sanitize.
void Rigidbody::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("mass", _mass);
  v.Optional("drag", _drag);
  v.Optional("angularDrag", _angularDrag);
  v.Optional("useGravity", _useGravity);
  v.Optional("isKinematic", _isKinematic);
  v.Optional("kinematicContacts", _kinematicContacts);
  v.Optional("startAsleep", _startAsleep);
  v.Optional("freezePositionX", _freezePosition[0]);
  v.Optional("freezePositionY", _freezePosition[1]);
  v.Optional("freezePositionZ", _freezePosition[2]);
  v.Optional("freezeRotationX", _freezeRotation[0]);
  v.Optional("freezeRotationY", _freezeRotation[1]);
  v.Optional("freezeRotationZ", _freezeRotation[2]);
}

void Rigidbody::Sanitize() {
  // Infinity passes the test against zero, hence the separate isfinite. A mass of zero must not
  // get through: AddForce divides by it, and Bullet takes a zero mass to mean a body that never
  // moves.
  if (!(std::isfinite(_mass) && _mass > 0)) {
    ReportError("physics.bad_mass", "{}: Rigidbody mass {} must be a positive number; using 1", gameObject().Path(),
                _mass);
    _mass = 1;
  }
  if (!(std::isfinite(_drag) && _drag >= 0)) {
    ReportError("physics.bad_drag", "{}: Rigidbody drag {} must be a number and not negative; using 0",
                gameObject().Path(), _drag);
    _drag = 0;
  }
  if (!(std::isfinite(_angularDrag) && _angularDrag >= 0)) {
    ReportError("physics.bad_drag", "{}: Rigidbody angularDrag {} must be a number and not negative; using 0.05",
                gameObject().Path(), _angularDrag);
    _angularDrag = 0.05f;
  }
  // The setters refuse such values, but AddForce without a body can still overflow the stored
  // velocity, for example with a huge impulse on a tiny mass. This repair makes no report.
  if (!Finite(_velocity)) _velocity = Vec3(0);
  if (!Finite(_angularVelocity)) _angularVelocity = Vec3(0);
}

void Rigidbody::OnEnable() {
  // Must come before AddBody, so that the world is handed a component with usable numbers. Without
  // a world no body is added and the plain fields go on serving.
  Sanitize();
  if (auto* w = Physics::World()) w->impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (_state) _state->world->RemoveBody(*this);
}

// The setters change the field first and then call this, which hands the whole state to the world.
// Without a body the field alone holds the new value.
void Rigidbody::PushSettings() {
  if (_state) _state->world->ApplySettings(*_state);
}

// --- velocities ------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const { return _state ? ToVec(_state->body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(Vec3 v) {
  if (!CheckVector(v, "SetVelocity")) return;
  if (!_state) {
    _velocity = v;
    return;
  }
  btRigidBody& b = *_state->body;
  // Bullet does not apply the linear factor in setLinearVelocity, so it is multiplied in here.
  // With a factor of (1, 0, 1), a request for (2, 5, 0) becomes (2, 0, 0), and the locked axis
  // gains no speed.
  b.setLinearVelocity(ToBt(v) * b.getLinearFactor());
  // A zero velocity does not wake the body, so stopping one that already sleeps leaves it asleep.
  if (glm::dot(v, v) > 0) b.activate();
}

Vec3 Rigidbody::angularVelocity() const {
  return _state ? ToVec(_state->body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!CheckVector(w, "SetAngularVelocity")) return;
  if (!_state) {
    _angularVelocity = w;
    return;
  }
  btRigidBody& b = *_state->body;
  // The angular factor is applied by hand for the same reason as the linear one in SetVelocity.
  b.setAngularVelocity(ToBt(w) * b.getAngularFactor());
  if (glm::dot(w, w) > 0) b.activate();
}

// Adds the speed that spin gives the point to the speed of the body. A body at rest that spins at
// (0, 0, 2) moves a point at offset (1, 0, 0) with (0, 2, 0).
Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
  Vec3 r = worldPoint - position();
  return velocity() + glm::cross(angularVelocity(), r);
}

// --- pose ----------------------------------------------------------------------------------------

Vec3 Rigidbody::position() const {
  return _state ? ToVec(_state->body->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
  return _state ? detail::ToQuat(_state->body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::MovePosition(Vec3 p) {
  if (!CheckVector(p, "MovePosition")) return;
  if (!_state) {
    transform().SetPosition(p);
    return;
  }
  // With a body this records a target and leaves the move to the world. Position and rotation have
  // separate targets, so both can wait at once; a second call replaces a position still waiting.
  _state->pendingPosition = p;
  _state->world->QueueMove(*_state);
}

void Rigidbody::MoveRotation(Quat q) {
  // The limit applies to the squared length, so a quaternion shorter than about 1e-6 counts as
  // zero. It has no direction to normalize.
  if (!Finite(q) || glm::dot(q, q) < 1e-12f) {
    ReportError("physics.bad_vector", "Rigidbody.MoveRotation got a rotation that is not a number or zero; ignored");
    return;
  }
  // Done before the branch, so both the Transform and the body get a unit rotation: (0, 0, 0, 2)
  // becomes (0, 0, 0, 1).
  q = glm::normalize(q);
  if (!_state) {
    transform().SetRotation(q);
    return;
  }
  _state->pendingRotation = q;
  _state->world->QueueMove(*_state);
}

// --- forces --------------------------------------------------------------------------------------

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  if (!CheckVector(f, "AddForce")) return;
  if (!_state) {
    // Without a simulation only the instant kinds change anything.
    if (mode == ForceMode::Impulse)
      _velocity += f / _mass;
    else if (mode == ForceMode::VelocityChange)
      _velocity += f;
    return;
  }
  // Leaves before activate, so pushing a kinematic body does not wake it either.
  if (_isKinematic) return;
  btRigidBody& b = *_state->body;
  // Force and Acceleration are summed by Bullet and act over the step; the other two change the
  // velocity at once. For a mass of 2 and an f of 10, Force accelerates by 5 and Acceleration by
  // 10, while Impulse adds a velocity of 5 and VelocityChange adds 10.
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      b.applyCentralForce(ToBt(f * _mass));
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      b.setLinearVelocity(b.getLinearVelocity() + ToBt(f) * b.getLinearFactor());
      break;
  }
  // Bullet does not integrate sleeping bodies, so without this the push would not move one.
  b.activate();
}

// Turns f from the body's own axes into world axes. AddForce does the checking, so a bad value is
// reported under that name.
void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  if (!CheckVector(t, "AddTorque")) return;
  if (!_state) {
    // There is no inertia to work with without a body, so a torque impulse cannot be turned into
    // spin; a change of angular velocity needs none.
    if (mode == ForceMode::VelocityChange) _angularVelocity += t;
    return;
  }
  if (_isKinematic) return;
  btRigidBody& b = *_state->body;
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(ToBt(t));
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(ToBt(t));
      break;
    // An angular acceleration is the same for any inertia: it is the spin gained over one step.
    case ForceMode::Acceleration:
      // Covers one fixed step per call, so a steady acceleration needs a call in each step. With a
      // step of 0.02 s, a t of 10 adds 0.2 radians per second.
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(t * Time::FixedDeltaTime()) * b.getAngularFactor());
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(t) * b.getAngularFactor());
      break;
  }
  b.activate();
}

void Rigidbody::AddRelativeTorque(Vec3 t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
  if (!CheckVector(f, "AddForceAtPosition") || !CheckVector(worldPoint, "AddForceAtPosition")) return;
  if (!_state) {
    // Without a body the point of attack is dropped and the linear part alone is kept.
    AddForce(f, mode);
    return;
  }
  if (_isKinematic) return;
  btRigidBody& b = *_state->body;
  // Bullet wants the lever arm from the centre of mass, in world axes, and not the world point
  // itself. A force whose line passes through the centre causes no spin.
  btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      b.applyForce(ToBt(f), rel);
      break;
    case ForceMode::Acceleration:
      b.applyForce(ToBt(f * _mass), rel);
      break;
    case ForceMode::Impulse:
      b.applyImpulse(ToBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      // The mass cancels out for the linear part: with a mass of 2, an f of 3 becomes an impulse
      // of 6 and a velocity of 3. The spin still depends on the inertia.
      b.applyImpulse(ToBt(f * _mass), rel);
      break;
  }
  b.activate();
}

// --- sleep ---------------------------------------------------------------------------------------

void Rigidbody::WakeUp() {
  if (!_state) return;
  _state->holdAsleep = false;
  // The argument forces the change, because a plain activate leaves static and kinematic bodies as
  // they are.
  _state->body->activate(true);
}

void Rigidbody::Sleep() {
  if (!_state) return;
  btRigidBody& b = *_state->body;
  // The velocities are cleared first, so that a body woken later does not carry on with its old
  // motion.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const { return _state && _state->body->getActivationState() == ISLAND_SLEEPING; }

// --- settings ------------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
  // The same test as in Sanitize, but a bad value here keeps the current mass and does not fall
  // back to 1. SetDrag and SetAngularDrag work alike, though they accept zero.
  if (!(std::isfinite(mass) && mass > 0)) {
    ReportError("physics.bad_mass", "Rigidbody.SetMass({}): a mass must be a positive number; it stays {}", mass,
                _mass);
    return;
  }
  _mass = mass;
  PushSettings();
}

void Rigidbody::SetDrag(float drag) {
  if (!(std::isfinite(drag) && drag >= 0)) {
    ReportError("physics.bad_drag", "Rigidbody.SetDrag({}): drag must be a number and not negative; it stays {}", drag,
                _drag);
    return;
  }
  _drag = drag;
  PushSettings();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!(std::isfinite(drag) && drag >= 0)) {
    ReportError("physics.bad_drag", "Rigidbody.SetAngularDrag({}): drag must be a number and not negative; it stays {}",
                drag, _angularDrag);
    return;
  }
  _angularDrag = drag;
  PushSettings();
}

void Rigidbody::SetUseGravity(bool on) {
  if (_useGravity == on) return;
  _useGravity = on;
  PushSettings();
}

void Rigidbody::SetKinematic(bool on) {
  if (_isKinematic == on) return;
  _isKinematic = on;
  // A change of kind goes through BodyKindChanged and not PushSettings. The field is set before
  // the call, so the world sees the new kind.
  if (_state) _state->world->BodyKindChanged(*_state);
}

void Rigidbody::SetKinematicContacts(bool on) {
  if (_kinematicContacts == on) return;
  // Stored even when the body is not kinematic, where it needs no action yet; a later
  // SetKinematic(true) passes through BodyKindChanged anyway.
  _kinematicContacts = on;
  // Re-filtered like a change of kind: pairs it may now make are found, those it may not end.
  if (_state && _isKinematic) _state->world->BodyKindChanged(*_state);
}

// Replaces all three axes, so a caller who wants to change one must pass the current values of the
// others. False releases an axis.
void Rigidbody::SetFreezePosition(bool x, bool y, bool z) {
  _freezePosition[0] = x;
  _freezePosition[1] = y;
  _freezePosition[2] = z;
  PushSettings();
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
  _freezeRotation[0] = x;
  _freezeRotation[1] = y;
  _freezeRotation[2] = z;
  PushSettings();
}

}  // namespace wc
