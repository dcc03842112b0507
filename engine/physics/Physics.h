// Physics: rigid bodies, colliders, trigger and collision callbacks, layers and queries.
//
// Depends on engine/scene (components, transforms, the engine's modules) and on the Bounds and Ray
// value types of engine/core/Geometry.h. Bullet does the work but stays behind this header: only
// the .cpp files of engine/physics include it.
//
// How it fits together:
//   - PhysicsWorld is an engine module. Each fixed step (50 Hz) it pushes poses that game code moved
//     into the simulation, takes exactly one Bullet step, writes dynamic bodies' poses back into their
//     transforms and then raises trigger and collision callbacks for what began or ended in that step.
//   - A Collider belongs to the Rigidbody on its own object or the nearest parent (a body with several
//     colliders is one compound shape); a collider without any rigidbody is static level geometry,
//     which code may still move. Enabling and disabling components or objects adds and removes them.
//   - Without a PhysicsWorld installed (plain unit tests) the components are inert data: setters and
//     getters work, nothing moves and no callback is raised.
//
// Units: metres, seconds, kilograms. Angular velocities are in radians per second (rotations and
// Euler angles elsewhere stay in degrees).
//
// Index: ForceMode, ContactPoint, Collision - Collider, BoxCollider, SphereCollider, CapsuleCollider -
// Rigidbody - RaycastHit - PhysicsWorld - Physics (queries, layers, gravity).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wc {

class Rigidbody;
class PhysicsWorld;

namespace detail {
struct PhysicsImpl;
struct BodyState;
struct ColliderState;
// Outlives its component only as a flag: null once the component's memory is gone, so callbacks
// queued for it can tell.
struct PhysicsLife {
  Component* component = nullptr;
};
// A collider's shape in world units (scale applied), as the world builds it.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
  Vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;     // sphere, capsule
  float height = 2.0f;     // capsule, end to end
  int axis = 1;            // capsule: 0 = x, 1 = y, 2 = z
  friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};
}  // namespace detail

// How AddForce and AddTorque treat their vector.
enum class ForceMode : int32_t {
  Force,           // newtons, spread over the next step (mass matters)
  Impulse,         // newton-seconds, applied at once (mass matters)
  VelocityChange,  // metres per second, applied at once (mass ignored)
  Acceleration,    // metres per second squared, over the next step (mass ignored)
};

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};        // points from the other collider towards the one receiving the callback
  float separation = 0;  // negative while the two overlap
};

// What OnCollisionEnter and OnCollisionExit receive: the other side of the contact. The pointers are
// valid for the duration of the callback (hold a Ref to keep one longer); `collider` and
// `gameObject` are never null there.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other collider's rigidbody; null for static geometry
  GameObject* gameObject = nullptr;
  // The other side's velocity minus ours at the contact, measured before the step in which the
  // contact began (so an impact reads as the closing speed, not the speed after the bounce).
  Vec3 relativeVelocity{0};
  std::vector<ContactPoint> contacts;  // empty on exit
  Transform& transform() const { return gameObject->transform(); }
};

// ---------------------------------------------------------------------------------------------
// Colliders
// ---------------------------------------------------------------------------------------------

// Data fields (all optional): "center" [0,0,0] in the object's local space, "isTrigger" false, and
// "enabled" like every component. The shape follows the object's transform and lossy scale,
// including changes made while the game runs.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider&) = default;
  ~Collider() override;

  void VisitFields(FieldVisitor& v) override;

  bool isTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  Vec3 center() const { return _center; }
  void SetCenter(Vec3 center);

  // The rigidbody this collider moves with: the one on its object or the nearest parent, or null
  // for static geometry.
  Rigidbody* attachedRigidbody() const;
  // The world-space box around the shape.
  Bounds bounds() const;

  void OnEnable() final;
  void OnDisable() final;

  // The shape in the object's local units, before the transform's scale.
  virtual detail::ShapeDesc LocalShape() const = 0;
  // The shape with the transform's lossy scale applied (what the world collides with).
  detail::ShapeDesc WorldShape() const;
  // The shape's centre in world space.
  Vec3 WorldCenter() const;

 protected:
  // Derived setters call this after changing a shape field.
  void ShapeChanged();
  // Reports and repairs values that cannot make a shape (negative sizes, a wrong axis).
  virtual void Sanitize() {}

 private:
  friend struct detail::PhysicsImpl;
  Vec3 _center{0};
  bool _isTrigger = false;
  // Run-time: a copy starts unregistered, and gets a life token of its own when it registers.
  PerInstance<detail::ColliderState*> _state;  // the world's record while registered
  PerInstance<std::shared_ptr<detail::PhysicsLife>> _life;
};

// "BoxCollider": "size" [1,1,1].
class BoxCollider : public Collider {
 public:
  void VisitFields(FieldVisitor& v) override;
  Vec3 size() const { return _size; }
  void SetSize(Vec3 size);
  detail::ShapeDesc LocalShape() const override;

 protected:
  void Sanitize() override;

 private:
  Vec3 _size{1};
};

// "SphereCollider": "radius" 0.5. A scaled sphere takes the largest axis of the scale.
class SphereCollider : public Collider {
 public:
  void VisitFields(FieldVisitor& v) override;
  float radius() const { return _radius; }
  void SetRadius(float radius);
  detail::ShapeDesc LocalShape() const override;

 protected:
  void Sanitize() override;

 private:
  float _radius = 0.5f;
};

// "CapsuleCollider": "radius" 0.5, "height" 2 (end to end, caps included), "direction" 1 (the axis
// it lies along: 0 = x, 1 = y, 2 = z). A height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
 public:
  void VisitFields(FieldVisitor& v) override;
  float radius() const { return _radius; }
  void SetRadius(float radius);
  float height() const { return _height; }
  void SetHeight(float height);
  int direction() const { return _direction; }
  void SetDirection(int axis);
  detail::ShapeDesc LocalShape() const override;

 protected:
  void Sanitize() override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int32_t _direction = 1;
};

// ---------------------------------------------------------------------------------------------
// Rigidbody
// ---------------------------------------------------------------------------------------------

// "Rigidbody", every field optional: "mass" 1, "drag" 0, "angularDrag" 0.05, "useGravity" true,
// "isKinematic" false, "kinematicContacts" false, "startAsleep" false, "freezePositionX/Y/Z" false,
// "freezeRotationX/Y/Z" false (world axes).
//
// A dynamic body is moved by the simulation and writes its pose into its transform after each step;
// moving its transform from code teleports it (velocity kept). A kinematic body follows its
// transform (or MovePosition/MoveRotation) and pushes dynamic bodies out of its way with the velocity
// of that move. Drag slows a body each step by v *= 1 / (1 + drag * dt), so a car left alone coasts
// to a stop. The body's centre of mass is its object's origin.
//
// Kinematic bodies pass through static geometry and other kinematic bodies without a word. With
// kinematicContacts on, a kinematic body also reports collision enters and exits with those (a
// tool moved by a tween that must still feel the kinematic ground it passes); neither side is
// pushed. Leave it off for bodies that come by the hundred: each one it touches becomes a pair.
//
// A body whose colliders are all disabled keeps the inertia of the shapes it last had, so it
// still tumbles when given a torque (a broken ground part falling without its collider).
//
// With startAsleep a body sleeps from the moment it is enabled; a kinematic one then stays asleep
// through collider and setting changes until it is moved or woken. A sleeping body is still hit by
// awake ones, but a static trigger does not notice it: use it for still things that only moving
// bodies touch (ground parts under a drill).
class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody&) = default;
  ~Rigidbody() override;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() final;
  void OnDisable() final;

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  // The velocity of a world point moving with the body (linear plus the spin's share).
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  // The body's pose in the simulation (the transform's, when there is no simulation).
  Vec3 position() const;
  Quat rotation() const;
  // Moves the body through the simulation at the next step: a kinematic body travels there with
  // the matching velocity (pushing what is in its way), a dynamic one is placed there. The
  // transform follows after that step.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // A body at rest for a while sleeps (costs nothing, does not move) until something touches it,
  // code moves it or one of these calls wakes it.
  void WakeUp();
  void Sleep();
  bool IsSleeping() const;

  float mass() const { return _mass; }
  void SetMass(float mass);
  float drag() const { return _drag; }
  void SetDrag(float drag);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return _isKinematic; }
  void SetKinematic(bool on);
  bool kinematicContacts() const { return _kinematicContacts; }
  void SetKinematicContacts(bool on);
  bool startAsleep() const { return _startAsleep; }
  // Takes effect the next time the body is enabled.
  void SetStartAsleep(bool on) { _startAsleep = on; }

  bool freezePositionX() const { return _freezePosition[0]; }
  bool freezePositionY() const { return _freezePosition[1]; }
  bool freezePositionZ() const { return _freezePosition[2]; }
  bool freezeRotationX() const { return _freezeRotation[0]; }
  bool freezeRotationY() const { return _freezeRotation[1]; }
  bool freezeRotationZ() const { return _freezeRotation[2]; }
  void SetFreezePosition(bool x, bool y, bool z);
  void SetFreezeRotation(bool x, bool y, bool z);
  // All three rotation axes at once (the usual case for a car or a character).
  void SetFreezeRotation(bool all) { SetFreezeRotation(all, all, all); }

 private:
  friend struct detail::PhysicsImpl;
  void Sanitize();
  void PushSettings();

  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  bool _kinematicContacts = false;
  bool _startAsleep = false;
  bool _freezePosition[3] = {false, false, false};
  bool _freezeRotation[3] = {false, false, false};
  // Kept while there is no simulation body (inert, or not yet enabled); a copy takes them.
  Vec3 _velocity{0};
  Vec3 _angularVelocity{0};
  // Run-time: a copy starts without a body, and gets a life token of its own when it registers.
  PerInstance<detail::BodyState*> _state;
  PerInstance<std::shared_ptr<detail::PhysicsLife>> _life;
};

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the collider's rigidbody, if it has one
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

// ---------------------------------------------------------------------------------------------
// PhysicsWorld, the engine module
// ---------------------------------------------------------------------------------------------

// Installed once per engine (app/EngineModules.cpp); components find it through
// Engine::Get().GetModule<PhysicsWorld>(). Gravity starts at (0, -9.81, 0); every pair of layers
// collides until told otherwise.
class PhysicsWorld final : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void BeginFrame() override;
  void FixedStep(float dt) override;

  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // Queries see the poses of the last step plus colliders added or changed since; call
  // SyncTransforms first to see transforms moved since the last step too.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, uint32_t layerMask,
               bool includeTriggers);
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask, bool includeTriggers);
  void SyncTransforms();

  struct Stats {
    int rigidbodies = 0;
    int colliders = 0;
    int contactPairs = 0;     // pairs touching after the last step (triggers included)
    int broadphasePairs = 0;  // pairs whose boxes overlap (what the narrow phase looks at)
  };
  Stats stats() const;

  detail::PhysicsImpl& impl() { return *_impl; }

 private:
  std::unique_ptr<detail::PhysicsImpl> _impl;
};

// ---------------------------------------------------------------------------------------------
// Physics: the calls game code makes. Without an installed world they answer "nothing there".
// ---------------------------------------------------------------------------------------------

namespace Physics {

PhysicsWorld* World();

// The nearest collider the ray meets within maxDistance. A ray starting inside a collider does not
// report that collider.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = 1e6f, RaycastHit* hit = nullptr,
             uint32_t layerMask = kAllLayers, bool includeTriggers = false);
bool Raycast(const Ray& ray, float maxDistance = 1e6f, RaycastHit* hit = nullptr, uint32_t layerMask = kAllLayers,
             bool includeTriggers = false);
// Every collider overlapping the sphere, each once.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                     bool includeTriggers = false);

// Layers 0..31 (GameObject::layer()). Ignoring a pair stops both contacts and trigger callbacks
// between colliders on those layers; pairs already touching end with their exit callbacks.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
inline constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

Vec3 Gravity();
void SetGravity(Vec3 g);
void SyncTransforms();

}  // namespace Physics

}  // namespace wc
