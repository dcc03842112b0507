// Colliders: their fields, the shape they describe, and their registration with the world.
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/TypeRegistry.h"

#include <glm/gtc/quaternion.hpp>

namespace wc {

// Turns the stored fields of box, sphere and capsule colliders into shapes in world units, and
// tells the physics world when they change. OnEnable repairs the fields before it registers the
// collider; from then on _state points at the world's record, and accepted changes made through
// the setters reach the world as ColliderChanged. While _state is null the setters only store
// their value. LocalShape describes the unscaled shape, WorldShape scales it, and bounds boxes the
// scaled result.
WC_REGISTER_COMPONENT(BoxCollider);
WC_REGISTER_COMPONENT(SphereCollider);
WC_REGISTER_COMPONENT(CapsuleCollider);

namespace {

// Zero passes; NaN and both infinities fail along with negative values.
bool GoodLength(float v) { return std::isfinite(v) && v >= 0; }

// Repairs a length that cannot make a shape: negative lengths lose their sign, anything else that is
// not a number takes the default.
float RepairLength(float v, float fallback) {
  // Tested first because fabs would let NaN and infinity through. So -2 becomes 2, while NaN
  // becomes the fallback.
  if (!std::isfinite(v)) return fallback;
  return std::fabs(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Collider
// ---------------------------------------------------------------------------------------------

Collider::~Collider() {
  if (_life.get()) _life->component = nullptr;
  // Normally OnDisable has already taken it out; this covers a world that outlived the engine's
  // lifecycle (no callbacks then: the object is half gone).
  if (_state) _state->world->RemoveCollider(*this, false);
}

// Values are taken as they come, without the setters' checks, which is why OnEnable has to check
// them again.
void Collider::VisitFields(FieldVisitor& v) {
  Component::VisitFields(v);
  v.Optional("center", _center);
  v.Optional("isTrigger", _isTrigger);
}

void Collider::SetTrigger(bool trigger) {
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  if (_state) _state->world->ColliderChanged(*_state);
}

// A bad centre is refused whole, not repaired like a length: a negative coordinate is valid here,
// so there is no sign to drop.
void Collider::SetCenter(Vec3 center) {
  if (!detail::Finite(center)) {
    ReportError("physics.bad_vector", "Collider.SetCenter got a value that is not a number; the centre stays");
    return;
  }
  _center = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (_state) _state->world->ColliderChanged(*_state);
}

void Collider::OnEnable() {
  if (!detail::Finite(_center)) {
    ReportError("physics.bad_shape", "{}: {} centre is not a number; using the object's origin", gameObject().Path(),
                TypeName());
    _center = Vec3(0);
  }
  // Virtual, so the derived class repairs its own fields. It has to run before AddCollider, which
  // would otherwise be handed values that make no shape.
  Sanitize();
  if (auto* w = Physics::World()) w->impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (_state) _state->world->RemoveCollider(*this, true);
}

// A registered collider answers from its record, where no body means static geometry. A dirty
// record may name an outdated body, so the world is asked to search again. An unregistered one
// walks up from its own object, passing over disabled or destroyed rigidbodies and carrying on to
// the parents.
Rigidbody* Collider::attachedRigidbody() const {
  if (_state) {
    if (!_state->dirty) return _state->body ? _state->body->rb : nullptr;
    detail::BodyState* b = _state->world->FindBodyFor(*this);
    return b ? b->rb : nullptr;
  }
  // Inert: the nearest enabled rigidbody, as the world would pick it.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto& c : t->gameObject().Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled() && !rb->IsDestroyed()) return rb;
  return nullptr;
}

detail::ShapeDesc Collider::WorldShape() const {
  detail::ShapeDesc d = LocalShape();
  // A mirrored object has a negative scale, which must not produce negative lengths.
  Vec3 s = glm::abs(transform().lossyScale());
  switch (d.kind) {
    case detail::ShapeDesc::Kind::Box:
      d.halfExtents *= s;
      break;
    case detail::ShapeDesc::Kind::Sphere:
      // A sphere cannot stretch, so radius 0.5 under scale (1, 3, 2) becomes 1.5.
      d.radius *= std::max({s.x, s.y, s.z});
      break;
    case detail::ShapeDesc::Kind::Capsule: {
      int a = d.axis;
      // The two remainders pick the axes across the capsule: for a = 1 they are 2 and 0. With
      // scale (2, 3, 1), radius 0.5 and height 2 become radius 1 and height 6.
      d.radius *= std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      d.height *= s[a];
      break;
    }
  }
  return d;
}

Vec3 Collider::WorldCenter() const { return transform().TransformPoint(_center); }

Bounds Collider::bounds() const {
  detail::ShapeDesc d = WorldShape();
  glm::mat3 m = glm::mat3_cast(transform().rotation());
  // With absolute entries, each world axis adds up the reach of all three box axes without
  // cancelling. A box with half extents of 1 turned 45 degrees about z reaches about 1.41 along x
  // and y, and still 1 along z.
  glm::mat3 absM(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2]));
  Vec3 extents{0};
  switch (d.kind) {
    case detail::ShapeDesc::Kind::Box:
      extents = absM * d.halfExtents;
      break;
    case detail::ShapeDesc::Kind::Sphere:
      extents = Vec3(d.radius);
      break;
    case detail::ShapeDesc::Kind::Capsule: {
      // Half the straight part between the cap centres, as height includes the caps: height 2 and
      // radius 0.5 give 0.5. The clamp leaves a plain sphere when the height is below twice the
      // radius.
      float half = std::max(0.0f, d.height * 0.5f - d.radius);
      // Column d.axis is the capsule's direction in the world; the caps then add the radius on
      // every side.
      extents = glm::abs(m[d.axis]) * half + Vec3(d.radius);
      break;
    }
  }
  return {WorldCenter(), extents};
}

// ---------------------------------------------------------------------------------------------
// Box, sphere, capsule
// ---------------------------------------------------------------------------------------------

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Optional("size", _size);
}

void BoxCollider::SetSize(Vec3 size) {
  if (!GoodLength(size.x) || !GoodLength(size.y) || !GoodLength(size.z)) {
    ReportError("physics.bad_shape", "BoxCollider.SetSize({}, {}, {}): sizes must be numbers and not negative", size.x,
                size.y, size.z);
    // Components are repaired one by one, falling back to the current size: (-2, NaN, 3) on a unit
    // box gives (2, 1, 3).
    size = Vec3(RepairLength(size.x, _size.x), RepairLength(size.y, _size.y), RepairLength(size.z, _size.z));
  }
  _size = size;
  ShapeChanged();
}

void BoxCollider::Sanitize() {
  if (GoodLength(_size.x) && GoodLength(_size.y) && GoodLength(_size.z)) return;
  // The fallback is the default of 1, since here the stored size is itself the bad value.
  Vec3 fixed(RepairLength(_size.x, 1), RepairLength(_size.y, 1), RepairLength(_size.z, 1));
  ReportError("physics.bad_shape",
              "{}: BoxCollider size ({}, {}, {}) must be numbers and not negative; using ({}, {}, {})",
              gameObject().Path(), _size.x, _size.y, _size.z, fixed.x, fixed.y, fixed.z);
  _size = fixed;
}

detail::ShapeDesc BoxCollider::LocalShape() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::Box;
  // ShapeDesc holds half extents, while the field is the full edge length.
  d.halfExtents = _size * 0.5f;
  return d;
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Optional("radius", _radius);
}

void SphereCollider::SetRadius(float radius) {
  if (!GoodLength(radius)) {
    ReportError("physics.bad_shape", "SphereCollider.SetRadius({}): a radius must be a number and not negative",
                radius);
    radius = RepairLength(radius, _radius);
  }
  _radius = radius;
  ShapeChanged();
}

void SphereCollider::Sanitize() {
  if (GoodLength(_radius)) return;
  float fixed = RepairLength(_radius, 0.5f);
  ReportError("physics.bad_shape", "{}: SphereCollider radius {} must be a number and not negative; using {}",
              gameObject().Path(), _radius, fixed);
  _radius = fixed;
}

detail::ShapeDesc SphereCollider::LocalShape() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::Sphere;
  d.radius = _radius;
  return d;
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Optional("radius", _radius);
  v.Optional("height", _height);
  v.Optional("direction", _direction);
}

void CapsuleCollider::SetRadius(float radius) {
  if (!GoodLength(radius)) {
    ReportError("physics.bad_shape", "CapsuleCollider.SetRadius({}): a radius must be a number and not negative",
                radius);
    radius = RepairLength(radius, _radius);
  }
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!GoodLength(height)) {
    ReportError("physics.bad_shape", "CapsuleCollider.SetHeight({}): a height must be a number and not negative",
                height);
    height = RepairLength(height, _height);
  }
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    ReportError("physics.bad_direction",
                "CapsuleCollider.SetDirection({}): the axis is 0 (x), 1 (y) or 2 (z); it stays {}", axis, _direction);
    // The old axis stays, so the world need not be told.
    return;
  }
  _direction = axis;
  ShapeChanged();
}

void CapsuleCollider::Sanitize() {
  if (!GoodLength(_radius)) {
    float fixed = RepairLength(_radius, 0.5f);
    ReportError("physics.bad_shape", "{}: CapsuleCollider radius {} must be a number and not negative; using {}",
                gameObject().Path(), _radius, fixed);
    _radius = fixed;
  }
  if (!GoodLength(_height)) {
    float fixed = RepairLength(_height, 2.0f);
    ReportError("physics.bad_shape", "{}: CapsuleCollider height {} must be a number and not negative; using {}",
                gameObject().Path(), _height, fixed);
    _height = fixed;
  }
  if (_direction < 0 || _direction > 2) {
    ReportError("physics.bad_direction", "{}: CapsuleCollider direction {} is not 0 (x), 1 (y) or 2 (z); using 1",
                gameObject().Path(), _direction);
    _direction = 1;
  }
}

detail::ShapeDesc CapsuleCollider::LocalShape() const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::Capsule;
  d.radius = _radius;
  d.height = _height;
  // This can be called before Sanitize has run, and WorldShape and bounds index vectors with the
  // axis, so a stored 5 must already read as 1 here.
  d.axis = _direction >= 0 && _direction <= 2 ? _direction : 1;
  return d;
}

}  // namespace wc
