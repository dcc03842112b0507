// The world's bookkeeping behind Physics.h, and the one place outside the .cpp files that sees
// Bullet. Included only by engine/physics/*.cpp.
//
// Ownership: the world owns every Bullet object and one record per registered component
// (BodyState, ColliderState). A component points at its record while registered (between OnEnable
// and OnDisable); the record points back. Whichever goes first clears the other's pointer.
//
// Index: conversions - Proxy - ColliderState - BodyState - Watch - Pair - PhysicsImpl.
#pragma once

#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <deque>
#include <optional>
#include <unordered_map>

namespace wc::detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }
inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// What a Bullet collision object's user pointer leads to: a body (its compound holds the solid
// colliders) or a collider with an object of its own (static geometry, or a trigger riding on a
// body). The flags are what the pair filter reads.
struct Proxy {
  enum class Kind : uint8_t { Body, Collider };
  explicit Proxy(Kind k) : kind(k) {}
  Kind kind;
  bool hasBody = false;  // moves with a rigidbody (kinematic or dynamic)
  bool dynamic = false;  // ... a dynamic one
  bool trigger = false;
  bool kinematicContacts = false;  // a kinematic body that also touches kinematic and static objects
  uint32_t layerBits = 0;         // the layers of the colliders in this object
  uint32_t collideMask = 0;       // the layers those may touch
  const void* bodyKey = nullptr;  // colliders of one body never pair with each other
};

struct BodyState;

struct ColliderState : Proxy {
  ColliderState() : Proxy(Kind::Collider) {}
  Collider* collider = nullptr;
  std::shared_ptr<PhysicsLife> life;
  PhysicsImpl* world = nullptr;
  uint32_t id = 0;
  size_t index = 0;  // in PhysicsImpl::colliders
  int layer = 0;
  bool isTrigger = false;
  bool dirty = true;          // needs placing: attachment, shape or trigger flag changed
  bool placed = false;        // in a compound or in the world
  BodyState* body = nullptr;  // the body it is placed on, null for static geometry
  ShapeDesc desc;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;       // own object: static geometry or a body's trigger
  btTransform local = btTransform::getIdentity();  // relative to the body
  size_t watch = 0;                                // its object's entry in PhysicsImpl::watches
  bool badLayerReported = false;
};

struct BodyState : Proxy {
  BodyState() : Proxy(Kind::Body) {}
  Rigidbody* rb = nullptr;
  std::shared_ptr<PhysicsLife> life;
  PhysicsImpl* world = nullptr;
  size_t index = 0;  // in PhysicsImpl::bodies
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderState*> solids;    // children of the compound
  std::vector<ColliderState*> triggers;  // own objects riding on the body
  size_t watch = 0;
  bool massDirty = false;
  bool moving = false;  // in PhysicsImpl::movers
  bool wasActive = true;
  bool holdAsleep = false;  // kinematic and started asleep: changes leave it asleep until it moves
  int depth = 0;  // rigidbodies above this one in the hierarchy
  std::optional<Vec3> pendingPosition;
  std::optional<Quat> pendingRotation;
  Vec3 stepStartVelocity{0};
  Vec3 stepStartAngular{0};
  // The inertia of its shapes per kilogram, kept from the last time it had any: a body whose
  // colliders are all switched off still turns like the thing it was.
  btVector3 unitInertia{0, 0, 0};
};

// One per scene object that carries physics components: what the step polls for moves made by
// game code (the transform's version) and layer changes. Kept in one flat array so that thousands
// of idle ground parts cost one read each per step.
struct Watch {
  Transform* xf = nullptr;
  GameObject* go = nullptr;
  uint32_t version = 0;  // the version last synced
  int layer = 0;
  BodyState* body = nullptr;
  std::vector<ColliderState*> colliders;
};

// One side of a touching pair, as the callbacks need it: who to call, and whether they heard the
// enter (only those hear the exit).
struct PairSide {
  uint32_t id = 0;
  std::shared_ptr<PhysicsLife> collider;
  std::shared_ptr<PhysicsLife> body;  // the rigidbody the collider moved with when the pair began
};

struct Pair {
  PairSide a, b;  // a.id < b.id
  bool trigger = false;
  uint8_t announced = 0;  // bit 0: side a heard the enter, bit 1: side b
};

inline uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }

struct PhysicsImpl {
  PhysicsImpl();
  ~PhysicsImpl();

  // Registration, from the components.
  void AddCollider(Collider& c);
  // `callbacks` false drops the collider's pairs silently (its memory is going).
  void RemoveCollider(Collider& c, bool callbacks);
  void ColliderChanged(ColliderState& s);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void ApplySettings(BodyState& b);
  void BodyKindChanged(BodyState& b);

  // The step.
  void Adopt();
  void Flush();
  void SyncTransforms();
  void Step(float dt);

  // Helpers.
  void Place(ColliderState& s);
  void Unplace(ColliderState& s);
  BodyState* FindBodyFor(const Collider& c) const;
  bool BuildShape(ColliderState& s, std::unique_ptr<btCollisionShape>* old = nullptr);
  btTransform ColliderPose(const ColliderState& s) const;
  btTransform BodyPose(const BodyState& b) const;
  void UpdateMass(BodyState& b);
  void UpdateBodyProxy(BodyState& b);
  void UpdateColliderProxy(ColliderState& s);
  void Readd(btCollisionObject& o);
  void AddObject(btCollisionObject& o);
  void RemoveObject(btCollisionObject& o);
  void WakeAround(const btVector3& lo, const btVector3& hi);
  void WakeAround(btCollisionObject& o);
  void Rouse(BodyState& b);
  void ApplyDamping(BodyState& b);
  uint32_t MaskFor(uint32_t layerBits) const;
  int LayerOf(ColliderState& s);
  ColliderState* Resolve(const btCollisionObject* o, int childIndex) const;
  void RecordVersions(BodyState& b);
  size_t WatchObject(GameObject& go);
  void Unwatch(size_t index);
  void SyncBody(BodyState& b, Watch& w);
  void SyncCollider(ColliderState& s);
  void RebuildBodyLists();
  void MarkMassDirty(BodyState& b);
  void QueueMove(BodyState& b);

  // Contacts and callbacks.
  void GatherContacts();
  void DeliverExit(const Pair& p);
  // Exits raised while callbacks run wait until the event being delivered has reached everyone, so
  // no component hears an exit before the enter it belongs to.
  void RunDeferredExits();
  void DeliverEnter(uint64_t key, const std::vector<ContactPoint>& pointsTowardA, Vec3 velA, Vec3 velB);

  bool LayersCollide(int a, int b) const { return (collideMask[size_t(a)] >> b) & 1u; }

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<ColliderState*> dirtyColliders;
  std::vector<BodyState*> dirtyBodies;  // mass and inertia to recompute
  std::vector<Watch> watches;
  std::unordered_map<const GameObject*, size_t> watchIndex;
  // Bodies the step itself looks at; idle kinematic parts are in none of these.
  std::vector<BodyState*> dynamicBodies;
  std::vector<BodyState*> riders;  // bodies carrying triggers
  std::vector<BodyState*> movers;  // MovePosition/MoveRotation pending
  bool bodyListsDirty = false;
  std::unordered_map<uint64_t, Pair> pairs;
  std::array<uint32_t, kLayerCount> collideMask{};
  bool matrixDirty = false;
  uint32_t changedLayers = 0;  // layers whose matrix row changed since the last step
  std::deque<Pair> deferredExits;
  int delivering = 0;
  bool adopted = false;
  uint32_t nextId = 1;
  float dampingDt = 0.02f;  // the step length the bodies' damping was computed for

  // Scratch for GatherContacts, kept to avoid allocating each step.
  struct StepContact {
    ColliderState* a = nullptr;  // a->id < b->id
    ColliderState* b = nullptr;
    int count = 0;
    std::array<ContactPoint, 4> points{};  // normals towards a
  };
  std::unordered_map<uint64_t, StepContact> stepContacts;
};

}  // namespace wc::detail
