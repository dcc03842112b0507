// The physics world: registration, the fixed step, contacts and their callbacks, and queries.
//
// One step (FixedStep):
//   1. colliders added or changed since the last step are placed (on their body's compound shape,
//      or as objects of their own), changed layer rules re-filter the pairs;
//   2. bodies and colliders whose transforms game code moved are pushed into the simulation, pending
//      MovePosition/MoveRotation applied, triggers riding on bodies follow them;
//   3. exactly one Bullet step of dt;
//   4. dynamic bodies that moved write their pose into their transforms;
//   5. the touching pairs are collected from the contact manifolds, compared with the last step's,
//      and the exits, then the enters, are delivered (in pair order, over a snapshot).
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace wc {

namespace detail {

namespace {

// A moving kinematic body that jumps farther than this in one step was placed, not moved: it gets
// no velocity from the jump (which would fling whatever it lands on).
constexpr float kTeleportDistance = 5.0f;
constexpr float kTeleportAngleCos = 0.866f;  // 60 degrees between the two rotations (cos of half)
// A pair begins touching at this distance or closer: the solver stops a body exactly at the surface
// of what it runs into, often a hair short of it (+1e-17), and that body is held by what it touches.
constexpr float kTouchDistance = 1e-4f;
// A pair that touched keeps touching while its nearest points stay this close; resting contacts
// jitter around zero and would otherwise begin and end every few steps.
constexpr float kStayDistance = 0.01f;
// Bullet's defaults (0.8 m/s, 1 rad/s) put a car coasting at walking pace to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

constexpr int kFilterGroup = 1;
constexpr int kFilterMask = -1;

// Colliders of one compound can sit on different layers, and the pair filter sees only whole
// objects: Bullet asks this for each pair of child shapes.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  auto* ca = static_cast<const ColliderState*>(a->getUserPointer());
  auto* cb = static_cast<const ColliderState*>(b->getUserPointer());
  if (!ca || !cb || ca->world != cb->world) return true;
  return ca->world->LayersCollide(ca->layer, cb->layer);
}

// Which pairs of objects are worth a narrow-phase test. Static and kinematic objects never pair
// with each other unless one is a trigger or a kinematic body asked for those contacts: ground
// parts lie side by side in their thousands.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const Proxy*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const Proxy*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return true;
    if (!a->hasBody && !b->hasBody) return false;
    if (!a->dynamic && !b->dynamic && !a->trigger && !b->trigger && !a->kinematicContacts && !b->kinematicContacts)
      return false;
    if (a->bodyKey && a->bodyKey == b->bodyKey) return false;
    return (a->collideMask & b->layerBits) != 0;
  }
};

struct WakeCallback final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* p = static_cast<const Proxy*>(o->getUserPointer());
    if (p && p->kind == Proxy::Kind::Body && p->dynamic) o->activate();
    return true;
  }
};

bool SameTransform(const btTransform& a, const btTransform& b) {
  const float eps = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

Vec3 Velocity(const BodyState* b, Vec3 at, bool atStepStart) {
  if (!b) return Vec3(0);
  const btRigidBody& rb = *b->body;
  bool useStart = atStepStart && !b->rb->isKinematic();
  Vec3 v = useStart ? b->stepStartVelocity : ToVec(rb.getLinearVelocity());
  Vec3 w = useStart ? b->stepStartAngular : ToVec(rb.getAngularVelocity());
  return v + glm::cross(w, at - ToVec(rb.getCenterOfMassPosition()));
}

// Calls fn on every component of `go` while both lives hold; components added by a callback wait
// for the next event.
template <class Fn>
void CallComponents(GameObject& go, const PhysicsLife& self, const PhysicsLife& other, bool skipDestroyed, Fn&& fn) {
  const auto& comps = go.Components();
  size_t n = comps.size();
  for (size_t i = 0; i < n; ++i) {
    if (!self.component || !other.component || i >= comps.size()) return;
    Component* c = comps[i].get();
    if (skipDestroyed && c->IsDestroyed()) continue;
    fn(*c);
  }
}

// The components of a side's collider object and, when its rigidbody sits on another object,
// those of that object too.
template <class Fn>
void CallSide(const PairSide& side, const PairSide& other, bool skipDestroyed, Fn&& fn) {
  if (!side.collider->component || !other.collider->component) return;
  GameObject* own = &side.collider->component->gameObject();
  GameObject* bodyObject = side.body && side.body->component ? &side.body->component->gameObject() : nullptr;
  CallComponents(*own, *side.collider, *other.collider, skipDestroyed, fn);
  if (bodyObject && bodyObject != own && side.body->component)
    CallComponents(*bodyObject, *side.body, *other.collider, skipDestroyed, fn);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------

PhysicsImpl::PhysicsImpl() {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0, -9.81f, 0));
  // Sleeping and static objects keep their boxes until we move them (we update those ourselves).
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>();
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  collideMask.fill(kAllLayers);
  gCompoundChildShapePairCallback = &ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

PhysicsImpl::~PhysicsImpl() {
  for (auto& s : colliders) {
    if (s->collider) s->collider->_state = nullptr;
    if (s->object && s->placed) world->removeCollisionObject(s->object.get());
  }
  for (auto& b : bodies) {
    if (b->rb) b->rb->_state = nullptr;
    world->removeRigidBody(b->body.get());
  }
  colliders.clear();
  bodies.clear();
}

void PhysicsImpl::AddObject(btCollisionObject& o) {
  if (auto* rb = btRigidBody::upcast(&o))
    world->addRigidBody(rb, kFilterGroup, kFilterMask);
  else
    world->addCollisionObject(&o, kFilterGroup, kFilterMask);
}

void PhysicsImpl::RemoveObject(btCollisionObject& o) {
  if (auto* rb = btRigidBody::upcast(&o))
    world->removeRigidBody(rb);
  else
    world->removeCollisionObject(&o);
}

// Taking an object out and back in drops its pairs; the broad phase then finds them again under
// the current filter. Sleeping neighbours are woken so their contacts are found again too.
void PhysicsImpl::Readd(btCollisionObject& o) {
  RemoveObject(o);
  AddObject(o);
  if (auto* p = static_cast<Proxy*>(o.getUserPointer()); p && p->kind == Proxy::Kind::Body)
    Rouse(*static_cast<BodyState*>(p));
  WakeAround(o);
}

// Changes to a body wake it, except a kinematic one that is held asleep (startAsleep, until it is
// moved or woken): a mine's thousands of still ground parts would otherwise be awake for two
// seconds every time the interior is shown.
void PhysicsImpl::Rouse(BodyState& b) {
  if (b.holdAsleep && b.rb->_isKinematic)
    b.body->setActivationState(ISLAND_SLEEPING);
  else
    b.body->activate(true);
}

void PhysicsImpl::WakeAround(const btVector3& lo, const btVector3& hi) {
  WakeCallback cb;
  btVector3 pad(0.05f, 0.05f, 0.05f);
  broadphase->aabbTest(lo - pad, hi + pad, cb);
}

void PhysicsImpl::WakeAround(btCollisionObject& o) {
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  WakeAround(lo, hi);
}

uint32_t PhysicsImpl::MaskFor(uint32_t layerBits) const {
  uint32_t mask = 0;
  for (int l = 0; l < kLayerCount; ++l)
    if (layerBits & (1u << l)) mask |= collideMask[size_t(l)];
  return mask;
}

int PhysicsImpl::LayerOf(ColliderState& s) {
  int l = s.collider->gameObject().layer();
  if (l >= 0 && l < kLayerCount) return l;
  if (!s.badLayerReported) {
    s.badLayerReported = true;
    ReportError("physics.bad_layer", "{}: layer {} is outside 0..31; its collider acts as layer 0",
                s.collider->gameObject().Path(), l);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

void PhysicsImpl::Adopt() {
  if (adopted) return;
  adopted = true;
  // Components enabled before the world was installed register now.
  Engine* e = Engine::GetOrNull();
  if (!e) return;
  for (auto* rb : e->FindObjectsOfType<Rigidbody>())
    if (rb->IsActiveAndEnabled() && !rb->_state) AddBody(*rb);
  for (auto* c : e->FindObjectsOfType<Collider>())
    if (c->IsActiveAndEnabled() && !c->_state) AddCollider(*c);
}

// --- watches -----------------------------------------------------------------------------------

size_t PhysicsImpl::WatchObject(GameObject& go) {
  auto [it, added] = watchIndex.try_emplace(&go, watches.size());
  if (added) {
    Watch w;
    w.go = &go;
    w.xf = &go.transform();
    w.xf->position();  // clean, so that later moves of its parents reach its version
    w.version = w.xf->Version();
    w.layer = go.layer();
    watches.push_back(std::move(w));
  }
  return it->second;
}

void PhysicsImpl::Unwatch(size_t i) {
  Watch& w = watches[i];
  if (w.body || !w.colliders.empty()) return;
  watchIndex.erase(w.go);
  if (i + 1 != watches.size()) {
    watches[i] = std::move(watches.back());
    Watch& moved = watches[i];
    watchIndex[moved.go] = i;
    if (moved.body) moved.body->watch = i;
    for (ColliderState* s : moved.colliders) s->watch = i;
  }
  watches.pop_back();
}

void PhysicsImpl::AddCollider(Collider& c) {
  auto s = std::make_unique<ColliderState>();
  s->collider = &c;
  if (!c._life.get()) c._life = std::make_shared<PhysicsLife>(PhysicsLife{&c});
  s->life = c._life;
  s->world = this;
  s->id = nextId++;
  s->index = colliders.size();
  s->isTrigger = c.isTrigger();
  s->dirty = true;
  s->watch = WatchObject(c.gameObject());
  watches[s->watch].colliders.push_back(s.get());
  c._state = s.get();
  dirtyColliders.push_back(s.get());
  colliders.push_back(std::move(s));
}

void PhysicsImpl::ColliderChanged(ColliderState& s) {
  if (s.dirty) return;
  s.dirty = true;
  dirtyColliders.push_back(&s);
}

void PhysicsImpl::RemoveCollider(Collider& c, bool callbacks) {
  ColliderState* s = c._state;
  if (!s) return;
  c._state = nullptr;
  std::erase(dirtyColliders, s);
  Unplace(*s);
  std::erase(watches[s->watch].colliders, s);
  Unwatch(s->watch);
  // Out of the list before any callback runs: callbacks may add and remove colliders.
  size_t i = s->index;
  std::unique_ptr<ColliderState> owned = std::move(colliders[i]);
  if (i + 1 != colliders.size()) {
    colliders[i] = std::move(colliders.back());
    colliders[i]->index = i;
  }
  colliders.pop_back();

  std::vector<std::pair<uint64_t, Pair>> ended;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.a.id == owned->id || it->second.b.id == owned->id) {
      ended.emplace_back(it->first, std::move(it->second));
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  owned.reset();
  if (!callbacks) return;
  std::sort(ended.begin(), ended.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [key, p] : ended) deferredExits.push_back(std::move(p));
  if (delivering) return;  // the delivery under way runs them next
  ++delivering;
  RunDeferredExits();
  --delivering;
}

void PhysicsImpl::RunDeferredExits() {
  while (!deferredExits.empty()) {
    Pair p = std::move(deferredExits.front());
    deferredExits.pop_front();
    DeliverExit(p);
  }
}

namespace {
int BodyDepth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent())
    for (auto& c : p->gameObject().Components())
      if (auto* other = dynamic_cast<Rigidbody*>(c.get()); other && other->IsActiveAndEnabled()) ++depth;
  return depth;
}
}  // namespace

void PhysicsImpl::AddBody(Rigidbody& rb) {
  auto b = std::make_unique<BodyState>();
  b->rb = &rb;
  if (!rb._life.get()) rb._life = std::make_shared<PhysicsLife>(PhysicsLife{&rb});
  b->life = rb._life;
  b->world = this;
  b->index = bodies.size();
  b->bodyKey = b.get();
  b->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(rb._isKinematic ? 0.0f : rb._mass, nullptr, b->compound.get());
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserPointer(static_cast<Proxy*>(b.get()));
  btTransform pose = BodyPose(*b);
  b->body->setWorldTransform(pose);
  b->body->setInterpolationWorldTransform(pose);
  b->body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (!rb._isKinematic) {
    b->body->setLinearVelocity(ToBt(rb._velocity));
    b->body->setAngularVelocity(ToBt(rb._angularVelocity));
  }
  b->depth = BodyDepth(rb.transform());
  b->watch = WatchObject(rb.gameObject());
  watches[b->watch].body = b.get();

  b->holdAsleep = rb._startAsleep;
  BodyState& ref = *b;
  rb._state = b.get();
  bodies.push_back(std::move(b));
  bodyListsDirty = true;
  ApplySettings(ref);
  if (ref.holdAsleep) ref.body->setActivationState(ISLAND_SLEEPING);
  UpdateBodyProxy(ref);
  AddObject(*ref.body);

  // Colliders below that were static or sat on a body farther up now belong here.
  for (auto* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
    if (c->_state && c->_state->placed && FindBodyFor(*c) != c->_state->body) ColliderChanged(*c->_state);
}

void PhysicsImpl::RemoveBody(Rigidbody& rb) {
  BodyState* b = rb._state;
  if (!b) return;
  rb._state = nullptr;
  rb._velocity = ToVec(b->body->getLinearVelocity());
  rb._angularVelocity = ToVec(b->body->getAngularVelocity());
  // Its colliders are placed again at the next step: on a body farther up, or as static geometry.
  // Their pairs carry on (those that no longer touch end then).
  for (ColliderState* s : b->solids) {
    s->placed = false;
    s->body = nullptr;
    ColliderChanged(*s);
  }
  for (ColliderState* s : b->triggers) {
    RemoveObject(*s->object);
    s->object.reset();
    s->placed = false;
    s->body = nullptr;
    ColliderChanged(*s);
  }
  WakeAround(*b->body);
  RemoveObject(*b->body);
  watches[b->watch].body = nullptr;
  Unwatch(b->watch);
  std::erase(dirtyBodies, b);
  std::erase(movers, b);
  bodyListsDirty = true;
  size_t i = b->index;
  std::unique_ptr<BodyState> owned = std::move(bodies[i]);
  if (i + 1 != bodies.size()) {
    bodies[i] = std::move(bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();
  // Pairs remember the body as a life, not as this record; nothing else points here.
}

void PhysicsImpl::MarkMassDirty(BodyState& b) {
  if (b.massDirty) return;
  b.massDirty = true;
  dirtyBodies.push_back(&b);
}

void PhysicsImpl::QueueMove(BodyState& b) {
  if (b.moving) return;
  b.moving = true;
  movers.push_back(&b);
}

void PhysicsImpl::RebuildBodyLists() {
  if (!bodyListsDirty) return;
  bodyListsDirty = false;
  dynamicBodies.clear();
  riders.clear();
  for (auto& b : bodies) {
    if (!b->rb->_isKinematic) dynamicBodies.push_back(b.get());
    if (!b->triggers.empty()) riders.push_back(b.get());
  }
}

// Gravity, constraints, damping, mass and the kinematic flags, from the component's fields.
void PhysicsImpl::ApplySettings(BodyState& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rb._isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  if (rb._useGravity && !rb._isKinematic) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world->getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.setLinearFactor(btVector3(rb._freezePosition[0] ? 0.0f : 1.0f, rb._freezePosition[1] ? 0.0f : 1.0f,
                                 rb._freezePosition[2] ? 0.0f : 1.0f));
  body.setAngularFactor(btVector3(rb._freezeRotation[0] ? 0.0f : 1.0f, rb._freezeRotation[1] ? 0.0f : 1.0f,
                                  rb._freezeRotation[2] ? 0.0f : 1.0f));
  ApplyDamping(b);
  UpdateMass(b);
  Rouse(b);
}

void PhysicsImpl::BodyKindChanged(BodyState& b) {
  RemoveObject(*b.body);
  if (b.rb->_isKinematic) {
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  ApplySettings(b);
  UpdateBodyProxy(b);
  AddObject(*b.body);
  WakeAround(*b.body);
  bodyListsDirty = true;
  // Triggers riding on it pair by the body's kind: they are filtered again too.
  for (ColliderState* s : b.triggers) {
    UpdateColliderProxy(*s);
    Readd(*s->object);
  }
}

// v *= 1 / (1 + drag * dt) each step, written as Bullet's damping, which scales by (1 - d)^dt.
void PhysicsImpl::ApplyDamping(BodyState& b) {
  float dt = dampingDt > 0 ? dampingDt : 0.02f;
  auto coefficient = [dt](float drag) {
    if (drag <= 0) return 0.0f;
    double keep = 1.0 / (1.0 + double(drag) * dt);
    return float(1.0 - std::pow(keep, 1.0 / dt));
  };
  b.body->setDamping(coefficient(b.rb->_drag), coefficient(b.rb->_angularDrag));
}

void PhysicsImpl::UpdateMass(BodyState& b) {
  btRigidBody& body = *b.body;
  if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(1.0f, b.unitInertia);
  if (b.rb->_isKinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // A zero mass marks a Bullet body static; ours stays kinematic.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    // Without shapes Bullet would take a zero inertia as "cannot turn": a broken ground part with
    // its collider off must still tumble. One that never had a shape turns like a 1 m ball.
    btVector3 unit = b.unitInertia;
    if (unit.fuzzyZero()) unit.setValue(0.1f, 0.1f, 0.1f);
    body.setMassProps(b.rb->_mass, unit * b.rb->_mass);
  }
  body.updateInertiaTensor();
  b.massDirty = false;
}

void PhysicsImpl::UpdateBodyProxy(BodyState& b) {
  b.hasBody = true;
  b.dynamic = !b.rb->_isKinematic;
  b.trigger = false;
  b.kinematicContacts = b.rb->_isKinematic && b.rb->_kinematicContacts;
  uint32_t bits = 0;
  for (ColliderState* s : b.solids) bits |= 1u << s->layer;
  b.layerBits = bits;
  b.collideMask = MaskFor(bits);
}

void PhysicsImpl::UpdateColliderProxy(ColliderState& s) {
  s.hasBody = s.body != nullptr;
  s.dynamic = s.body && !s.body->rb->_isKinematic;
  s.trigger = s.isTrigger;
  s.bodyKey = s.body;
  s.layerBits = 1u << s.layer;
  s.collideMask = MaskFor(s.layerBits);
}

BodyState* PhysicsImpl::FindBodyFor(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_state && rb->_state->world == this)
        return rb->_state;
  return nullptr;
}

btTransform PhysicsImpl::ColliderPose(const ColliderState& s) const {
  return ToBt(s.collider->WorldCenter(), s.collider->transform().rotation());
}

btTransform PhysicsImpl::BodyPose(const BodyState& b) const {
  const Transform& t = b.rb->transform();
  return ToBt(t.position(), t.rotation());
}

// (Re)builds the Bullet shape when the collider's world-size shape changed. Returns true if it did;
// the old shape then goes to `old` (when given), as Bullet may still point at it.
bool PhysicsImpl::BuildShape(ColliderState& s, std::unique_ptr<btCollisionShape>* old) {
  ShapeDesc d = s.collider->WorldShape();
  if (s.shape && d == s.desc) return false;
  s.desc = d;
  constexpr float kMin = 1e-4f;
  std::unique_ptr<btCollisionShape> shape;
  switch (d.kind) {
    case ShapeDesc::Kind::Box:
      shape = std::make_unique<btBoxShape>(ToBt(glm::max(d.halfExtents, Vec3(kMin))));
      break;
    case ShapeDesc::Kind::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(d.radius, kMin));
      break;
    case ShapeDesc::Kind::Capsule: {
      float r = std::max(d.radius, kMin);
      float between = std::max(0.0f, d.height - 2 * r);
      if (d.axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, between);
      else if (d.axis == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, between);
      else
        shape = std::make_unique<btCapsuleShape>(r, between);
      break;
    }
  }
  shape->setUserPointer(&s);
  if (old) *old = std::move(s.shape);
  s.shape = std::move(shape);
  return true;
}

void PhysicsImpl::Place(ColliderState& s) {
  Collider& c = *s.collider;
  s.layer = LayerOf(s);
  s.isTrigger = c.isTrigger();
  // A shape rebuilt while not placed needs no care: nothing refers to it.
  BuildShape(s);
  BodyState* b = FindBodyFor(c);
  s.body = b;
  btTransform pose = ColliderPose(s);
  if (b && !s.isTrigger) {
    s.local = BodyPose(*b).inverse() * pose;
    b->compound->addChildShape(s.local, s.shape.get());
    b->solids.push_back(&s);
    MarkMassDirty(*b);
    uint32_t before = b->layerBits;
    UpdateBodyProxy(*b);
    if (b->layerBits != before && b->body->isInWorld())
      Readd(*b->body);
    else
      world->updateSingleAabb(b->body.get());
    Rouse(*b);
  } else {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserPointer(static_cast<Proxy*>(&s));
    UpdateColliderProxy(s);
    if (b) {
      // A trigger rides on its body as an object of its own: a compound cannot mix solid children
      // with ones that only report.
      s.local = BodyPose(*b).inverse() * pose;
      s.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      s.object->setWorldTransform(b->body->getWorldTransform() * s.local);
      s.object->setActivationState(b->body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
      b->triggers.push_back(&s);
      bodyListsDirty = true;
    } else {
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      s.object->setCollisionFlags(flags);
      s.object->setWorldTransform(pose);
      s.object->setActivationState(ISLAND_SLEEPING);
    }
    AddObject(*s.object);
    if (!b) WakeAround(*s.object);
  }
  s.placed = true;
  s.dirty = false;
}

void PhysicsImpl::Unplace(ColliderState& s) {
  if (!s.placed) return;
  if (BodyState* b = s.body; b && !s.object) {
    b->compound->removeChildShape(s.shape.get());
    std::erase(b->solids, &s);
    MarkMassDirty(*b);
    UpdateBodyProxy(*b);
    world->updateSingleAabb(b->body.get());
    Rouse(*b);
  } else if (s.object) {
    if (!s.body) WakeAround(*s.object);
    RemoveObject(*s.object);
    if (s.body) {
      std::erase(s.body->triggers, &s);
      bodyListsDirty = true;
    }
    s.object.reset();
  }
  s.placed = false;
  s.body = nullptr;
}

void PhysicsImpl::Flush() {
  if (matrixDirty) {
    matrixDirty = false;
    uint32_t changed = changedLayers;
    changedLayers = 0;
    for (auto& b : bodies) {
      UpdateBodyProxy(*b);
      if (b->layerBits & changed) Readd(*b->body);
    }
    for (auto& s : colliders) {
      if (!s->object || !s->placed) continue;
      UpdateColliderProxy(*s);
      if (s->layerBits & changed) Readd(*s->object);
    }
  }
  while (!dirtyColliders.empty()) {
    auto list = std::move(dirtyColliders);
    dirtyColliders.clear();
    for (ColliderState* s : list) {
      if (!s->dirty) continue;
      Unplace(*s);
      Place(*s);
    }
  }
  for (BodyState* b : dirtyBodies)
    if (b->massDirty) UpdateMass(*b);
  dirtyBodies.clear();
  RebuildBodyLists();
}

// ---------------------------------------------------------------------------------------------
// Pushing moves made by game code into the simulation
// ---------------------------------------------------------------------------------------------

void PhysicsImpl::SyncTransforms() {
  for (size_t i = 0; i < watches.size(); ++i) {
    Watch& w = watches[i];
    if (w.xf->Version() == w.version && w.go->layer() == w.layer) continue;
    w.xf->position();
    w.version = w.xf->Version();
    w.layer = w.go->layer();
    if (w.body) SyncBody(*w.body, w);
    // By index: a collider placed afresh stays in this list.
    for (size_t k = 0; k < w.colliders.size(); ++k) SyncCollider(*w.colliders[k]);
  }
  for (BodyState* b : dirtyBodies)
    if (b->massDirty) UpdateMass(*b);
  dirtyBodies.clear();
  RebuildBodyLists();
}

void PhysicsImpl::SyncBody(BodyState& b, Watch& w) {
  Vec3 p = w.xf->position();
  Quat q = w.xf->rotation();
  b.depth = BodyDepth(*w.xf);
  if (!Finite(p) || !Finite(q)) {
    ReportError("physics.bad_pose", "{}: its transform is not a number; the body stays where it was", w.go->Path());
    return;
  }
  btTransform pose = ToBt(p, q);
  btRigidBody& body = *b.body;
  if (SameTransform(pose, body.getWorldTransform())) return;
  bool teleport = true;
  if (b.rb->_isKinematic) {
    // Moved by its transform: it travels there with the velocity of the move, unless it jumped.
    const btTransform& from = body.getWorldTransform();
    teleport = (pose.getOrigin() - from.getOrigin()).length() > kTeleportDistance ||
               std::fabs(pose.getRotation().dot(from.getRotation())) < kTeleportAngleCos;
  }
  body.setWorldTransform(pose);
  if (teleport) body.setInterpolationWorldTransform(pose);
  b.holdAsleep = false;
  body.activate(true);
  world->updateSingleAabb(&body);
}

void PhysicsImpl::SyncCollider(ColliderState& s) {
  if (!s.placed || s.dirty) return;
  if (s.layer != LayerOf(s) || FindBodyFor(*s.collider) != s.body) {
    // A new layer or a new parent: placed afresh.
    Unplace(s);
    Place(s);
    return;
  }
  btTransform pose = ColliderPose(s);
  std::unique_ptr<btCollisionShape> oldShape;
  bool reshaped = BuildShape(s, &oldShape);
  if (BodyState* b = s.body) {
    btTransform local = BodyPose(*b).inverse() * pose;
    bool moved = !SameTransform(local, s.local);
    s.local = local;
    if (s.object) {
      if (reshaped) {
        s.object->setCollisionShape(s.shape.get());
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(s.object->getBroadphaseHandle(), dispatcher.get());
      }
      if (moved || reshaped) {
        s.object->setWorldTransform(b->body->getWorldTransform() * s.local);
        world->updateSingleAabb(s.object.get());
      }
    } else if (moved || reshaped) {
      btCompoundShape& cs = *b->compound;
      if (reshaped) {
        cs.removeChildShape(oldShape.get());
        cs.addChildShape(s.local, s.shape.get());
      } else {
        for (int k = 0; k < cs.getNumChildShapes(); ++k)
          if (cs.getChildShape(k) == s.shape.get()) cs.updateChildTransform(k, s.local);
      }
      MarkMassDirty(*b);
      world->updateSingleAabb(b->body.get());
      Rouse(*b);
    }
    return;
  }
  if (!reshaped && SameTransform(pose, s.object->getWorldTransform())) return;
  btVector3 lo0, hi0;
  s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo0, hi0);
  if (reshaped) {
    s.object->setCollisionShape(s.shape.get());
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(s.object->getBroadphaseHandle(), dispatcher.get());
  }
  s.object->setWorldTransform(pose);
  world->updateSingleAabb(s.object.get());
  // Static geometry moved by code: whatever slept against it (old place or new) wakes up.
  WakeAround(lo0, hi0);
  WakeAround(*s.object);
}

// ---------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------

void PhysicsImpl::Step(float dt) {
  if (!(dt > 0)) return;
  Adopt();
  if (dt != dampingDt) {
    dampingDt = dt;
    for (auto& b : bodies) ApplyDamping(*b);
  }
  Flush();
  SyncTransforms();

  for (BodyState* b : movers) {
    btRigidBody& body = *b->body;
    btTransform pose = body.getWorldTransform();
    if (b->pendingPosition) pose.setOrigin(ToBt(*b->pendingPosition));
    if (b->pendingRotation) pose.setRotation(ToBt(*b->pendingRotation));
    b->pendingPosition.reset();
    b->pendingRotation.reset();
    body.setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose so it gets the velocity of the move; a
    // dynamic one is placed.
    if (!b->rb->_isKinematic) body.setInterpolationWorldTransform(pose);
    b->holdAsleep = false;
    body.activate(true);
    world->updateSingleAabb(&body);
  }
  for (BodyState* b : dynamicBodies) {
    b->stepStartVelocity = ToVec(b->body->getLinearVelocity());
    b->stepStartAngular = ToVec(b->body->getAngularVelocity());
  }
  for (BodyState* b : riders) {
    btRigidBody& body = *b->body;
    bool awake = body.isActive();
    for (ColliderState* s : b->triggers) {
      if (awake) {
        s->object->setWorldTransform(body.getWorldTransform() * s->local);
        s->object->setActivationState(ACTIVE_TAG);
        world->updateSingleAabb(s->object.get());
      } else if (s->object->getActivationState() != ISLAND_SLEEPING) {
        s->object->setActivationState(ISLAND_SLEEPING);
      }
    }
  }

  world->stepSimulation(dt, 1, dt);

  // Dynamic bodies that moved (and kinematic ones moved through the simulation) write their pose
  // back; nested bodies after their parents so a parent's write does not undo theirs.
  std::vector<BodyState*> nested;
  auto writeBack = [this](BodyState& b) {
    const btTransform& pose = b.body->getWorldTransform();
    b.rb->transform().SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
    RecordVersions(b);
    // Bullet sized the boxes before it moved the body; queries until the next step need them here.
    world->updateSingleAabb(b.body.get());
    for (ColliderState* s : b.triggers) {
      s->object->setWorldTransform(pose * s->local);
      world->updateSingleAabb(s->object.get());
    }
  };
  auto write = [&](BodyState& b) {
    if (b.depth > 0)
      nested.push_back(&b);
    else
      writeBack(b);
  };
  for (BodyState* b : dynamicBodies) {
    bool active = b->body->isActive();
    if (active || b->wasActive || b->moving) write(*b);
    b->wasActive = active;
  }
  for (BodyState* b : movers) {
    b->moving = false;
    if (b->rb->_isKinematic) write(*b);
  }
  movers.clear();
  if (!nested.empty()) {
    std::stable_sort(nested.begin(), nested.end(), [](BodyState* x, BodyState* y) { return x->depth < y->depth; });
    for (BodyState* b : nested) writeBack(*b);
  }

  GatherContacts();
}

void PhysicsImpl::RecordVersions(BodyState& b) {
  auto record = [this](size_t watch) {
    Watch& w = watches[watch];
    w.xf->position();
    w.version = w.xf->Version();
  };
  record(b.watch);
  for (ColliderState* s : b.solids) record(s->watch);
  for (ColliderState* s : b.triggers) record(s->watch);
}

// ---------------------------------------------------------------------------------------------
// Contacts and callbacks
// ---------------------------------------------------------------------------------------------

ColliderState* PhysicsImpl::Resolve(const btCollisionObject* o, int childIndex) const {
  auto* p = static_cast<Proxy*>(o->getUserPointer());
  if (!p) return nullptr;
  if (p->kind == Proxy::Kind::Collider) return static_cast<ColliderState*>(p);
  const btCompoundShape& cs = *static_cast<BodyState*>(p)->compound;
  int n = cs.getNumChildShapes();
  if (n == 0) return nullptr;
  if (childIndex < 0 || childIndex >= n) childIndex = 0;
  return static_cast<ColliderState*>(cs.getChildShape(childIndex)->getUserPointer());
}

void PhysicsImpl::GatherContacts() {
  stepContacts.clear();
  int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      float distance = pt.getDistance();
      if (distance > kStayDistance) continue;
      ColliderState* c0 = Resolve(o0, pt.m_index0);
      ColliderState* c1 = Resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      uint64_t key = PairKey(c0->id, c1->id);
      if (distance > kTouchDistance && !pairs.count(key)) continue;
      StepContact& sc = stepContacts[key];
      if (!sc.a) {
        sc.a = c0->id < c1->id ? c0 : c1;
        sc.b = c0->id < c1->id ? c1 : c0;
      }
      if (sc.count < int(sc.points.size())) {
        ContactPoint& cp = sc.points[size_t(sc.count++)];
        cp.point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body1 towards body0.
        Vec3 normal = ToVec(pt.m_normalWorldOnB);
        cp.normal = sc.a == c0 ? normal : -normal;
        cp.separation = distance;
      }
    }
  }

  std::vector<std::pair<uint64_t, Pair>> ended;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (!stepContacts.count(it->first)) {
      ended.emplace_back(it->first, std::move(it->second));
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  struct Began {
    uint64_t key;
    std::vector<ContactPoint> points;
    Vec3 velA, velB;
  };
  std::vector<Began> began;
  for (auto& [key, sc] : stepContacts) {
    if (pairs.count(key)) continue;
    auto side = [](ColliderState* s) { return PairSide{s->id, s->life, s->body ? s->body->life : nullptr}; };
    Pair p;
    p.a = side(sc.a);
    p.b = side(sc.b);
    p.trigger = sc.a->isTrigger || sc.b->isTrigger;
    pairs.emplace(key, std::move(p));
    Began e{key, std::vector<ContactPoint>(sc.points.begin(), sc.points.begin() + sc.count), Vec3(0), Vec3(0)};
    Vec3 at(0);
    for (auto& cp : e.points) at += cp.point;
    at /= float(std::max<size_t>(1, e.points.size()));
    e.velA = Velocity(sc.a->body, at, true);
    e.velB = Velocity(sc.b->body, at, true);
    began.push_back(std::move(e));
  }
  if (ended.empty() && began.empty()) return;
  std::sort(ended.begin(), ended.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::sort(began.begin(), began.end(), [](auto& x, auto& y) { return x.key < y.key; });
  ++delivering;
  for (auto& [key, p] : ended) {
    DeliverExit(p);
    RunDeferredExits();
  }
  for (auto& e : began) {
    DeliverEnter(e.key, e.points, e.velA, e.velB);
    RunDeferredExits();
  }
  --delivering;
}

namespace {

Collision MakeCollision(const PairSide& other, Vec3 relativeVelocity) {
  Collision c;
  c.collider = static_cast<Collider*>(other.collider->component);
  c.rigidbody = other.body ? static_cast<Rigidbody*>(other.body->component) : nullptr;
  c.gameObject = &c.collider->gameObject();
  c.relativeVelocity = relativeVelocity;
  return c;
}

Vec3 CurrentVelocity(const PairSide& s) {
  if (!s.body || !s.body->component) return Vec3(0);
  return static_cast<Rigidbody*>(s.body->component)->velocity();
}

}  // namespace

void PhysicsImpl::DeliverExit(const Pair& p) {
  for (int side = 0; side < 2; ++side) {
    const PairSide& self = side == 0 ? p.a : p.b;
    const PairSide& other = side == 0 ? p.b : p.a;
    if (!(p.announced & (1u << side))) continue;
    if (!self.collider->component || !other.collider->component) continue;
    // Exits reach components destroyed this frame too: a zone that goes hears its last exits.
    if (p.trigger) {
      Collider& oc = *static_cast<Collider*>(other.collider->component);
      CallSide(self, other, false, [&oc](Component& c) { c.OnTriggerExit(oc); });
    } else {
      Collision col = MakeCollision(other, CurrentVelocity(other) - CurrentVelocity(self));
      CallSide(self, other, false, [&col](Component& c) { c.OnCollisionExit(col); });
    }
  }
}

void PhysicsImpl::DeliverEnter(uint64_t key, const std::vector<ContactPoint>& pointsTowardA, Vec3 velA, Vec3 velB) {
  for (int side = 0; side < 2; ++side) {
    // Looked up again for each side: a callback may have ended the pair.
    auto it = pairs.find(key);
    if (it == pairs.end()) return;
    Pair snapshot = it->second;
    const PairSide& self = side == 0 ? snapshot.a : snapshot.b;
    const PairSide& other = side == 0 ? snapshot.b : snapshot.a;
    auto* selfCollider = static_cast<Collider*>(self.collider->component);
    auto* otherCollider = static_cast<Collider*>(other.collider->component);
    if (!selfCollider || !otherCollider) return;
    // Something destroyed this frame begins nothing; it is removed at the end of the frame.
    if (selfCollider->IsDestroyed() || otherCollider->IsDestroyed()) return;
    it->second.announced |= uint8_t(1u << side);
    if (snapshot.trigger) {
      CallSide(self, other, true, [otherCollider](Component& c) { c.OnTriggerEnter(*otherCollider); });
    } else {
      Collision col = MakeCollision(other, side == 0 ? velB - velA : velA - velB);
      col.contacts = pointsTowardA;
      if (side == 1)
        for (auto& cp : col.contacts) cp.normal = -cp.normal;
      CallSide(self, other, true, [&col](Component& c) { c.OnCollisionEnter(col); });
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------
//
// Our shapes are boxes, spheres and capsules, so queries test them exactly with a few lines of
// geometry over Bullet's broad phase, instead of its general convex casts (several times slower,
// and they allocate a collision algorithm per candidate).

namespace {

struct Posed {
  const ColliderState* s;
  Vec3 p;
  glm::mat3 r;
};

Posed PoseOf(const ColliderState& s, const btCollisionObject& o, int child) {
  btTransform t = o.getWorldTransform();
  if (child >= 0) t = t * static_cast<const btCompoundShape*>(o.getCollisionShape())->getChildTransform(child);
  Quat q = ToQuat(t.getRotation());
  return {&s, ToVec(t.getOrigin()), glm::mat3_cast(q)};
}

// Calls fn(posed) for every collider of the object the proxy stands for.
template <class Fn>
void ForEachShape(const btBroadphaseProxy* proxy, Fn&& fn) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* p = static_cast<const Proxy*>(o->getUserPointer());
  if (!p) return;
  if (p->kind == Proxy::Kind::Collider) {
    fn(PoseOf(*static_cast<const ColliderState*>(p), *o, -1));
    return;
  }
  auto& cs = *static_cast<const BodyState*>(p)->compound;
  for (int i = 0; i < cs.getNumChildShapes(); ++i)
    if (auto* s = static_cast<const ColliderState*>(cs.getChildShape(i)->getUserPointer())) fn(PoseOf(*s, *o, i));
}

bool Wanted(const ColliderState& s, uint32_t layerMask, bool includeTriggers) {
  return (Physics::LayerBit(s.layer) & layerMask) && (includeTriggers || !s.isTrigger);
}

void CapsuleSegment(const Posed& x, Vec3& a, Vec3& b, float& radius) {
  radius = std::max(x.s->desc.radius, 1e-4f);
  float half = std::max(0.0f, x.s->desc.height * 0.5f - radius);
  Vec3 axis = x.r[x.s->desc.axis] * half;
  a = x.p - axis;
  b = x.p + axis;
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 < 1e-12f) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Rays start outside what they report: a ray from inside a shape does not hit it.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
  Vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc <= 0 || b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return true;
}

bool RayShape(const Posed& x, Vec3 o, Vec3 d, float& t, Vec3& n) {
  const ShapeDesc& desc = x.s->desc;
  switch (desc.kind) {
    case ShapeDesc::Kind::Sphere: {
      float r = std::max(desc.radius, 1e-4f);
      if (!RaySphere(o, d, x.p, r, t)) return false;
      n = (o + d * t - x.p) / r;
      return true;
    }
    case ShapeDesc::Kind::Box: {
      glm::mat3 inv = glm::transpose(x.r);
      Vec3 lo = inv * (o - x.p), ld = inv * d;
      Vec3 h = glm::max(desc.halfExtents, Vec3(1e-4f));
      float tmin = -INFINITY, tmax = INFINITY;
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < 1e-12f) {
          if (std::fabs(lo[i]) > h[i]) return false;
          continue;
        }
        float t1 = (-h[i] - lo[i]) / ld[i], t2 = (h[i] - lo[i]) / ld[i];
        float s = -1;
        if (t1 > t2) {
          std::swap(t1, t2);
          s = 1;
        }
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      if (axis < 0 || tmin < 0) return false;
      t = tmin;
      n = x.r[axis] * sign;
      return true;
    }
    case ShapeDesc::Kind::Capsule: {
      Vec3 a, b;
      float r;
      CapsuleSegment(x, a, b, r);
      if (glm::length(o - ClosestOnSegment(o, a, b)) <= r) return false;
      float best = INFINITY;
      Vec3 ab = b - a, ao = o - a;
      float abLen2 = glm::dot(ab, ab);
      if (abLen2 > 1e-12f) {
        // The side: the ray against the infinite cylinder, kept if it lands between the ends.
        float abd = glm::dot(ab, d), abao = glm::dot(ab, ao);
        float qa = abLen2 - abd * abd;
        float qb = abLen2 * glm::dot(ao, d) - abao * abd;
        float qc = abLen2 * glm::dot(ao, ao) - abao * abao - r * r * abLen2;
        float disc = qb * qb - qa * qc;
        if (qa > 1e-12f && disc >= 0) {
          float tc = (-qb - std::sqrt(disc)) / qa;
          float along = abao + tc * abd;
          if (tc >= 0 && along >= 0 && along <= abLen2) {
            best = tc;
            Vec3 hitPoint = o + d * tc;
            n = (hitPoint - (a + ab * (along / abLen2))) / r;
          }
        }
      }
      for (Vec3 c : {a, b}) {
        float tc;
        if (RaySphere(o, d, c, r, tc) && tc < best) {
          best = tc;
          n = (o + d * tc - c) / r;
        }
      }
      if (!std::isfinite(best)) return false;
      t = best;
      return true;
    }
  }
  return false;
}

bool SphereOverlaps(const Posed& x, Vec3 c, float r) {
  const ShapeDesc& desc = x.s->desc;
  switch (desc.kind) {
    case ShapeDesc::Kind::Sphere: {
      float reach = r + desc.radius;
      Vec3 dv = c - x.p;
      return glm::dot(dv, dv) <= reach * reach;
    }
    case ShapeDesc::Kind::Box: {
      Vec3 local = glm::transpose(x.r) * (c - x.p);
      Vec3 closest = glm::clamp(local, -desc.halfExtents, desc.halfExtents);
      Vec3 dv = local - closest;
      return glm::dot(dv, dv) <= r * r;
    }
    case ShapeDesc::Kind::Capsule: {
      Vec3 a, b;
      float cr;
      CapsuleSegment(x, a, b, cr);
      Vec3 dv = c - ClosestOnSegment(c, a, b);
      return glm::dot(dv, dv) <= (r + cr) * (r + cr);
    }
  }
  return false;
}

struct RayVisitor final : btBroadphaseRayCallback {
  RayVisitor(Vec3 o, Vec3 d, float maxT, uint32_t mask, bool triggers)
      : origin(o), dir(d), best(maxT), layerMask(mask), includeTriggers(triggers) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1.0f / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = maxT;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    ForEachShape(proxy, [this](const Posed& x) {
      if (!Wanted(*x.s, layerMask, includeTriggers)) return;
      float t;
      Vec3 n;
      if (RayShape(x, origin, dir, t, n) && t <= best && (!hit || t < best || x.s->id < hit->id)) {
        best = t;
        normal = n;
        hit = x.s;
      }
    });
    return true;
  }
  Vec3 origin, dir;
  float best;
  uint32_t layerMask;
  bool includeTriggers;
  const ColliderState* hit = nullptr;
  Vec3 normal{0};
};

struct OverlapVisitor final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    ForEachShape(proxy, [this](const Posed& x) {
      if (Wanted(*x.s, layerMask, includeTriggers) && SphereOverlaps(x, center, radius)) found.push_back(x.s);
    });
    return true;
  }
  Vec3 center{0};
  float radius = 0;
  uint32_t layerMask = kAllLayers;
  bool includeTriggers = false;
  std::vector<const ColliderState*> found;
};

}  // namespace

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// PhysicsWorld
// ---------------------------------------------------------------------------------------------

using detail::Finite;
using detail::ToBt;
using detail::ToVec;

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<detail::PhysicsImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::BeginFrame() { _impl->Adopt(); }
void PhysicsWorld::FixedStep(float dt) { _impl->Step(dt); }

Vec3 PhysicsWorld::gravity() const { return ToVec(_impl->world->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  if (!Finite(g)) {
    ReportError("physics.bad_vector", "Physics.SetGravity got a value that is not a number; gravity stays");
    return;
  }
  // Bodies that opted out keep their zero gravity (Bullet's flag).
  _impl->world->setGravity(ToBt(g));
  for (auto& b : _impl->bodies) b->body->activate(true);
}

namespace {
bool CheckLayers(int a, int b, const char* call) {
  if (a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount) return true;
  ReportError("physics.bad_layer", "Physics.{}({}, {}): layers are 0..31", call, a, b);
  return false;
}
}  // namespace

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!CheckLayers(a, b, "IgnoreLayerCollision")) return;
  auto& m = _impl->collideMask;
  uint32_t before = m[size_t(a)];
  if (ignore) {
    m[size_t(a)] &= ~(1u << b);
    m[size_t(b)] &= ~(1u << a);
  } else {
    m[size_t(a)] |= 1u << b;
    m[size_t(b)] |= 1u << a;
  }
  if (m[size_t(a)] == before) return;
  _impl->matrixDirty = true;
  _impl->changedLayers |= (1u << a) | (1u << b);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (!CheckLayers(a, b, "GetIgnoreLayerCollision")) return false;
  return !_impl->LayersCollide(a, b);
}

void PhysicsWorld::SyncTransforms() {
  _impl->Adopt();
  _impl->Flush();
  _impl->SyncTransforms();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, uint32_t layerMask,
                           bool includeTriggers) {
  if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
  float len = glm::length(direction);
  if (len < 1e-6f) return false;
  direction /= len;
  maxDistance = std::min(maxDistance, 1e6f);
  _impl->Adopt();
  _impl->Flush();
  detail::RayVisitor visitor(origin, direction, maxDistance, layerMask, includeTriggers);
  _impl->broadphase->rayTest(ToBt(origin), ToBt(origin + direction * maxDistance), visitor);
  auto& cb = visitor;
  if (!cb.hit) return false;
  if (hit) {
    hit->distance = cb.best;
    hit->point = origin + direction * hit->distance;
    hit->normal = NormalizedOrZero(cb.normal);
    hit->collider = cb.hit->collider;
    hit->rigidbody = cb.hit->body ? cb.hit->body->rb : nullptr;
  }
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   bool includeTriggers) {
  if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
    ReportError("physics.bad_argument", "Physics.OverlapSphere needs a finite centre and a radius of 0 or more");
    return {};
  }
  _impl->Adopt();
  _impl->Flush();
  detail::OverlapVisitor cb;
  cb.center = center;
  cb.radius = radius;
  cb.layerMask = layerMask;
  cb.includeTriggers = includeTriggers;
  btVector3 reach(radius, radius, radius);
  _impl->broadphase->aabbTest(ToBt(center) - reach, ToBt(center) + reach, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](auto* x, auto* y) { return x->id < y->id; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (auto* s : cb.found) out.push_back(s->collider);
  return out;
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  s.rigidbodies = int(_impl->bodies.size());
  s.colliders = int(_impl->colliders.size());
  s.contactPairs = int(_impl->pairs.size());
  s.broadphasePairs = _impl->world->getPairCache()->getNumOverlappingPairs();
  return s;
}

// ---------------------------------------------------------------------------------------------
// Physics
// ---------------------------------------------------------------------------------------------

namespace Physics {

PhysicsWorld* World() {
  Engine* e = Engine::GetOrNull();
  return e ? e->GetModule<PhysicsWorld>() : nullptr;
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, uint32_t layerMask,
             bool includeTriggers) {
  PhysicsWorld* w = World();
  return w && w->Raycast(origin, direction, maxDistance, hit, layerMask, includeTriggers);
}

bool Raycast(const Ray& ray, float maxDistance, RaycastHit* hit, uint32_t layerMask, bool includeTriggers) {
  return Raycast(ray.origin, ray.direction, maxDistance, hit, layerMask, includeTriggers);
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask, bool includeTriggers) {
  PhysicsWorld* w = World();
  return w ? w->OverlapSphere(center, radius, layerMask, includeTriggers) : std::vector<Collider*>{};
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = World()) w->IgnoreLayerCollision(a, b, ignore);
}

bool GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = World();
  return w && w->GetIgnoreLayerCollision(a, b);
}

Vec3 Gravity() {
  PhysicsWorld* w = World();
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void SetGravity(Vec3 g) {
  if (PhysicsWorld* w = World()) w->SetGravity(g);
}

void SyncTransforms() {
  if (PhysicsWorld* w = World()) w->SyncTransforms();
}

}  // namespace Physics

}  // namespace wc
