/*
 * Runs the game world frame by frame and carries objects and components from creation to
 * destruction. Changes to the object tree end in RefreshActivation, which turns activity flags
 * into Awake, OnEnable and OnDisable calls; Tick later gives enabled components their Start and
 * their frame callbacks. Destroy marks and queues, and ProcessDestroyQueue runs the final
 * callbacks and frees memory once the passes are over. Callbacks may re-enter almost any of this
 * code, so lists are walked by index, slots are nulled instead of erased, and flags are set before
 * the callback they guard.
 */
#include "engine/scene/Engine.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <unordered_map>

namespace wc {

namespace {
// The engine constructed last. Its destructor puts back the one that was current before it, so
// engines must be destroyed in reverse order of construction.
Engine* g_engine = nullptr;

// A FieldRef carries its target as void*, so these ops are valid only with a pointer that was a
// Component* when it was converted; ComponentFields is what makes that pairing.
const RecordOps kComponentRecordOps{[](void* p, FieldVisitor& v) { static_cast<Component*>(p)->VisitFields(v); }};
}  // namespace

FieldRef ComponentFields(Component& c) { return {FieldKind::Record, &c, &kComponentRecordOps}; }

// Needs a live Engine and asserts otherwise; code that may run before or after one exists has to
// use GetOrNull.
Engine& Engine::Get() {
  WC_ASSERT(g_engine, "no engine is running");
  return *g_engine;
}
Engine* Engine::GetOrNull() { return g_engine; }

Engine::Engine(Options options)
    : _options(std::move(options)), _time(CurrentTime()), _resources(_options.assetsDir) {
  // Remembers the engine being shadowed: if B is built while A is current, Get() returns B until
  // B's destructor restores A.
  _previous = g_engine;
  g_engine = this;
  // _time is a reference to the state CurrentTime() returns, so this resets that shared state, not
  // a private copy.
  _time = TimeState{};
  _time.fixedDeltaTime = _options.fixedDeltaTime;
  RoutineScheduler::SetCurrent(&_routines);
  _tweens = std::make_unique<TweenManager>();
  _activeScene = std::make_unique<SceneData>();
  _activeScene->name = "";
  _persistent = std::make_unique<SceneData>();
  _persistent->name = "DontDestroyOnLoad";
}

Engine::~Engine() {
  // Tear everything down with the usual callbacks, so subscribers let go in order.
  for (auto* scene : {_activeScene.get(), _persistent.get()}) {
    std::vector<GameObject*> roots;
    for (auto& r : scene->roots) roots.push_back(r.get());
    for (auto* r : roots) Destroy(*r);
  }
  // Runs while the modules, the tweens and g_engine are still in place, so OnDisable and OnDestroy
  // can go on using Engine::Get() and GetModule.
  ProcessDestroyQueue();
  _routines.StopEverything();
  _tweens->KillAll();
  _modules.clear();
  if (g_engine == this) g_engine = _previous;
  if (RoutineScheduler::Current() == &_routines) RoutineScheduler::SetCurrent(nullptr);
}

void Engine::SetFatalError(std::string message) {
  // The first failure is kept and reported; later ones are dropped, since they are often only
  // consequences of it.
  if (_fatal.empty()) {
    _fatal = std::move(message);
    ReportError("engine.fatal", "{}", _fatal);
  }
}

// ---------------------------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------------------------

void Engine::SetPaused(bool paused) {
  // Modules are told of real changes only, so setting the same state twice does not call them
  // again.
  if (paused == _paused) return;
  _paused = paused;
  for (auto& m : _modules) m->OnPauseChanged(paused);
}

void Engine::Tick(float dt) {
  if (dt < 0) dt = 0;
  // Advances before the pause check, so realtime is the one clock here that keeps running while
  // paused.
  _time.realtime += dt;
  if (_paused) {
    // Both deltas are zeroed so that a module reading them in a paused frame sees no time passing,
    // while frameCount still moves on.
    _time.unscaledDeltaTime = 0;
    _time.deltaTime = 0;
    _time.frameCount += 1;
    _routines.SetClock(_time.time, _time.unscaledTime, _time.frameCount);
    for (auto& m : _modules) m->BeginFrame();
    for (auto& m : _modules) m->EndFrame();
    ProcessDestroyQueue();
    // A queued scene is loaded even while paused: its components get Awake and OnEnable, but their
    // Start waits for the first unpaused frame.
    ProcessSceneLoads();
    return;
  }
  _time.unscaledDeltaTime = dt;
  // Scaling happens before the fixed-step accumulator is fed, so slow motion also slows physics: a
  // dt of 0.04 at timeScale 0.5 adds 0.02, one default fixed step. At timeScale 0 Update still
  // runs, with a deltaTime of 0.
  _time.deltaTime = dt * _time.timeScale;
  _time.time += _time.deltaTime;
  _time.unscaledTime += dt;
  _time.frameCount += 1;
  _routines.SetClock(_time.time, _time.unscaledTime, _time.frameCount);

  for (auto& m : _modules) m->BeginFrame();

  // Comes before the fixed steps so that components enabled since the last frame already take part
  // in the first of them.
  RunPendingStarts();
  _fixedAccumulator += _time.deltaTime;
  int steps = 0;
  const double fixedDt = _time.fixedDeltaTime;
  // The small tolerance lets a step run when rounding leaves the accumulator a hair below a full
  // step; the accumulator may then go slightly negative, which the next frame makes up.
  while (_fixedAccumulator + 1e-7 >= fixedDt && steps < _options.maxFixedStepsPerFrame) {
    _fixedAccumulator -= fixedDt;
    ++steps;
    _time.inFixedStep = true;
    _time.fixedTime += fixedDt;
    ++_iterating;
    // The size is taken once: a component enabled during the pass is appended behind n and waits
    // for the next pass. The list cannot shrink meanwhile, because Compact does nothing while
    // _iterating is above zero.
    size_t n = _enabled.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = _enabled[i];
      // A null slot means the component was disabled. _started keeps out one that was enabled
      // after the last RunPendingStarts, so no frame callback comes before its Start.
      if (c && c->_started && (c->_frameCallbacks & kFixedUpdateCallback) && !c->IsDestroyed()) c->FixedUpdate();
    }
    --_iterating;
    // Modules step after every FixedUpdate of this step, so they work on what the components have
    // just set, and inFixedStep is still true during their callbacks.
    for (auto& m : _modules) m->FixedStep(float(fixedDt));
    _time.inFixedStep = false;
    Compact();
  }
  // Drops the backlog when the step limit was reached, so one slow frame does not burden the
  // following ones. With the defaults, a delta of 0.5 runs 8 steps, which use up 0.16, and the
  // remaining 0.34 is discarded.
  if (steps == _options.maxFixedStepsPerFrame && _fixedAccumulator > fixedDt) _fixedAccumulator = 0;

  // Second round of Starts, so components enabled during the fixed steps are started before this
  // frame's Update.
  RunPendingStarts();
  ++_iterating;
  size_t n = _enabled.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _enabled[i];
    if (c && c->_started && (c->_frameCallbacks & kUpdateCallback) && !c->IsDestroyed()) c->Update();
  }
  --_iterating;
  Compact();

  // Routines and tweens run between Update and LateUpdate, so LateUpdate sees the positions they
  // have set.
  _routines.Tick(_time.time, _time.unscaledTime, _time.frameCount);
  _tweens->Update(_time.deltaTime, _time.unscaledDeltaTime);

  ++_iterating;
  // Measured again, because Compact, Update, routines and tweens may all have changed the list.
  n = _enabled.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _enabled[i];
    if (c && c->_started && (c->_frameCallbacks & kLateUpdateCallback) && !c->IsDestroyed()) c->LateUpdate();
  }
  --_iterating;
  Compact();

  for (auto& m : _modules) m->EndFrame();

  ProcessDestroyQueue();
  ProcessSceneLoads();
}

void Engine::Compact() {
  // Moving entries during a pass would make its index skip or repeat components, so the null slots
  // stay until the pass has ended.
  if (_iterating) return;
  size_t w = 0;
  for (size_t r = 0; r < _enabled.size(); ++r) {
    Component* c = _enabled[r];
    if (!c) continue;
    // _updateIndex must follow the move, since DisableComponent uses it to find the slot without a
    // search. The order of the survivors does not change.
    c->_updateIndex = int(w);
    _enabled[w++] = c;
  }
  _enabled.resize(w);
}

void Engine::RunPendingStarts() {
  // A Start may enable new components (queued behind, started in a later round) or disable,
  // destroy or unload ones still queued (their slots go null). The queue is walked by index and
  // never reordered while walking, so each slot is read only while its component lives.
  size_t begin = 0;
  // Each round handles what the previous one queued: if A's Start enables B and B's Start enables
  // C, that takes three rounds. The limit of 64 stops a chain that never ends from hanging the
  // frame.
  for (int round = 0; round < 64 && begin < _pendingStart.size(); ++round) {
    size_t end = _pendingStart.size();
    for (size_t i = begin; i < end; ++i) {
      Component* c = _pendingStart[i];
      if (!c) continue;
      // The slot is released before Start is called, so disabling or destroying the component from
      // its own Start finds no queue entry left to clear.
      _pendingStart[i] = nullptr;
      c->_startSlot = -1;
      if (c->IsDestroyed() || !c->_enableCalled || c->_started) continue;
      // Set before the call, so a component that is disabled and enabled again inside its Start is
      // not queued for a second one.
      c->_started = true;
      c->Start();
    }
    begin = end;
  }
  // What a runaway chain of Starts queued beyond the last round waits for the next call.
  size_t w = 0;
  // Moves the leftovers to the front and renumbers their slots; when the rounds have handled
  // everything, this just empties the queue.
  for (size_t r = begin; r < _pendingStart.size(); ++r) {
    Component* c = _pendingStart[r];
    if (!c) continue;
    c->_startSlot = int(w);
    _pendingStart[w++] = c;
  }
  _pendingStart.resize(w);
}

// Nulls the slot instead of erasing it, because erasing would shift the entries behind it and make
// their stored _startSlot values wrong.
void Engine::ForgetPendingStart(Component& c) {
  if (c._startSlot < 0) return;
  _pendingStart[size_t(c._startSlot)] = nullptr;
  c._startSlot = -1;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------

void Engine::EnableComponent(Component& c) {
  // Every enabling path ends here, so repeated calls are harmless: it goes on only for a component
  // that is awoken, switched on, not destroyed and not already enabled.
  if (c._enableCalled || !c._awoken || !c._enabled || c.IsDestroyed()) return;
  c._enableCalled = true;
  // Components without frame callbacks stay out of the list, so they cost the passes nothing.
  if (c._frameCallbacks) {
    c._updateIndex = int(_enabled.size());
    _enabled.push_back(&c);
  }
  // Start happens once in a component's life: enabling it again after it has started queues
  // nothing.
  if (!c._started && c._startSlot < 0) {
    c._startSlot = int(_pendingStart.size());
    _pendingStart.push_back(&c);
  }
  // Called last, when both lists already know the component, so an OnEnable that disables it again
  // is undone correctly by DisableComponent.
  c.OnEnable();
}

void Engine::DisableComponent(Component& c) {
  if (!c._enableCalled) return;
  // Cleared before OnDisable, so a disable or destroy triggered from that callback does not run it
  // twice.
  c._enableCalled = false;
  if (c._updateIndex >= 0 && size_t(c._updateIndex) < _enabled.size() && _enabled[size_t(c._updateIndex)] == &c)
    _enabled[size_t(c._updateIndex)] = nullptr;
  c._updateIndex = -1;
  ForgetPendingStart(c);
  c.OnDisable();
  // Comes after OnDisable, so routines started in that callback for this component are stopped
  // too.
  _routines.StopAll(&c);
  // The emptied slot is squeezed out after the next pass over the list, not now: a scene unload
  // disables thousands of components in a row.
}

void Engine::RefreshActivation(GameObject& root) {
  // New activity flags for the subtree; collect what changed, in hierarchy order.
  std::vector<GameObject*> activated, deactivated;
  struct Walk {
    static void Run(GameObject& g, bool parentActive, std::vector<GameObject*>& on, std::vector<GameObject*>& off) {
      bool now = parentActive && g._activeSelf && !g._isTemplate;
      if (now == g._activeInHierarchy) return;  // descendants depend only on this flag
      g._activeInHierarchy = now;
      (now ? on : off).push_back(&g);
      for (auto& c : g._children) Run(*c, now, on, off);
    }
  };
  Transform* parent = root._transform.parent();
  // A root counts as active only while it sits in a scene, so a tree not yet attached stays
  // inactive and gets no Awake.
  bool parentActive = parent ? parent->gameObject()._activeInHierarchy : root._scene != nullptr;
  Walk::Run(root, parentActive, activated, deactivated);
  // The flags of the whole subtree are already off here, so an OnDisable sees its object as
  // inactive. Indexing keeps the loop valid if a callback adds components.
  for (auto* g : deactivated)
    for (size_t i = 0; i < g->_components.size(); ++i) DisableComponent(*g->_components[i]);
  Activate(activated);
}

void Engine::Activate(std::vector<GameObject*>& objects) {
  // Every component of the newly active objects is awoken first, then enabled, both in hierarchy
  // order, so that OnEnable may rely on a sibling's Awake.
  for (auto* g : objects) {
    if (!g->_activeInHierarchy || g->IsDestroyed()) continue;
    // Awake may add components, which can reallocate the vector, hence the index. Those added to
    // an active object were awoken by OnComponentAdded, and the _awoken check skips them.
    for (size_t i = 0; i < g->_components.size(); ++i) {
      Component& c = *g->_components[i];
      if (c._awoken || c.IsDestroyed()) continue;
      c._awoken = true;
      c.Awake();
      // An Awake that deactivates its own object ends the work on it; the remaining components are
      // awoken when it next becomes active.
      if (!g->_activeInHierarchy) break;
    }
  }
  for (auto* g : objects) {
    if (!g->_activeInHierarchy || g->IsDestroyed()) continue;
    for (size_t i = 0; i < g->_components.size(); ++i) {
      EnableComponent(*g->_components[i]);
      if (!g->_activeInHierarchy) break;
    }
  }
}

void Engine::OnActiveChanged(GameObject& obj) {
  // An object waiting for destruction gets its OnDisable from RunDestroyCallbacks, so its
  // activation is left alone until then.
  if (obj._destroyQueued) return;
  RefreshActivation(obj);
}

void Engine::OnComponentAdded(Component& c) {
  GameObject& g = c.gameObject();
  // On an inactive object the component just waits; Activate awakens it when the object becomes
  // active.
  if (!g._activeInHierarchy) return;
  c._awoken = true;
  c.Awake();
  if (g._activeInHierarchy) EnableComponent(c);
}

void Engine::OnEnabledChanged(Component& c) {
  // On an inactive object only the flag changes; EnableComponent reads it again when the object is
  // activated.
  if (c._enabled) {
    if (c.gameObject()._activeInHierarchy) EnableComponent(c);
  } else {
    DisableComponent(c);
  }
}

// ---------------------------------------------------------------------------------------------
// Hierarchy
// ---------------------------------------------------------------------------------------------

std::unique_ptr<GameObject> Engine::Detach(GameObject& obj) {
  // An object is owned either by its parent's child list or by its scene's root list. The result
  // holds that ownership, so dropping it frees the whole subtree; it is null if no list held the
  // object.
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (Transform* p = obj._transform._parent) list = &p->_owner->_children;
  else if (obj._scene) list = &obj._scene->roots;
  std::unique_ptr<GameObject> out;
  if (list) {
    auto it = std::find_if(list->begin(), list->end(), [&](auto& u) { return u.get() == &obj; });
    if (it != list->end()) {
      out = std::move(*it);
      list->erase(it);
    }
  }
  obj._transform._parent = nullptr;
  obj._scene = nullptr;
  return out;
}

// Only links the object in; callers that may change its activity must call RefreshActivation
// afterwards.
void Engine::AttachRoot(std::unique_ptr<GameObject> obj, SceneData& scene) {
  obj->_scene = &scene;
  obj->_transform._parent = nullptr;
  obj->_transform.MarkDirty();
  scene.roots.push_back(std::move(obj));
}

void Engine::AttachChild(std::unique_ptr<GameObject> obj, GameObject& parent) {
  // Only roots carry a scene pointer. A descendant's scene is found by walking up, so moving a
  // root moves its whole subtree without touching the rest.
  obj->_scene = nullptr;
  obj->_transform._parent = &parent._transform;
  obj->_transform.MarkDirty();
  parent._children.push_back(std::move(obj));
}

void Engine::Reparent(GameObject& obj, GameObject* newParent, bool stays) {
  if (obj._isTemplate) return;
  if (obj._destroyQueued) {
    // Its handles already read null; taken out of the doomed subtree it would never be destroyed.
    ReportError("scene.destroyed_object", "cannot move {}: it is being destroyed this frame", obj.Path());
    return;
  }
  // Such a move would create a cycle: the subtree would own itself and no longer hang from any
  // scene.
  if (newParent && newParent->_transform.IsChildOf(obj._transform)) {
    ReportError("scene.bad_parent", "cannot put {} under its own descendant {}", obj.Path(), newParent->Path());
    return;
  }
  // The world pose has to be read before Detach, which cuts the link to the parent it is computed
  // from.
  Vec3 pos = obj._transform.position();
  Quat rot = obj._transform.rotation();
  Vec3 scale = obj._transform.lossyScale();
  // Unparenting keeps the object in the scene of its former root, so a child of a kept-alive
  // object does not fall into the active scene.
  SceneData* scene = obj._scene;
  if (!scene)
    for (Transform* t = obj._transform._parent; t; t = t->_parent)
      if (t->_owner->_scene) scene = t->_owner->_scene;
  auto owned = Detach(obj);
  if (!owned) return;
  if (newParent) AttachChild(std::move(owned), *newParent);
  else AttachRoot(std::move(owned), scene ? *scene : *_activeScene);
  if (stays) {
    Transform& t = obj._transform;
    Vec3 parentScale = t._parent ? t._parent->lossyScale() : Vec3(1);
    t.SetPositionAndRotation(pos, rot);
    // Turns the world scale into a local one per axis: a world scale of 6 under a parent scale of
    // 2 gives 3. Where the parent's scale is 0 the world value is used as it is, to avoid dividing
    // by zero.
    t.SetLocalScale(Vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                         parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                         parentScale.z != 0 ? scale.z / parentScale.z : scale.z));
  }
  // The new parent's activity may differ from the old one's, so this can enable or disable the
  // whole subtree.
  RefreshActivation(obj);
}

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(std::move(name));
  GameObject& g = *owned;
  if (parent) AttachChild(std::move(owned), parent->gameObject());
  else AttachRoot(std::move(owned), *_activeScene);
  // Sets the active flag now, so components added afterwards pass the check in OnComponentAdded
  // and are awoken at once.
  RefreshActivation(g);
  return g;
}

std::unique_ptr<GameObject> Engine::CloneTree(const GameObject& src, CloneMap& map, bool asTemplate) {
  auto dst = std::make_unique<GameObject>(src.name());
  dst->_activeSelf = src._activeSelf;
  dst->_layer = src._layer;
  dst->MarkTemplate(asTemplate);
  dst->_transform._localPosition = src._transform._localPosition;
  dst->_transform._localRotation = src._transform._localRotation;
  dst->_transform._localScale = src._transform._localScale;
  // Objects and components are both recorded from original to copy, since a reference may point at
  // either; RemapClonedRefs looks them up here.
  map[&src] = dst.get();
  for (auto& c : src._components) {
    if (c->IsDestroyed()) continue;
    // Applied to a reference to a polymorphic type, typeid gives the dynamic type, so the registry
    // finds the most derived class and not Component.
    const Component& original = *c;
    auto* info = TypeRegistry::Get().FindComponent(typeid(original));
    WC_ASSERT(info, "component on {} has an unregistered type and cannot be cloned", src.Path());
    auto nc = info->clone(*c);
    nc->_enabled = c->_enabled;
    map[c.get()] = nc.get();
    dst->Adopt(std::move(nc));
  }
  for (auto& ch : src._children) {
    if (ch->IsDestroyed()) continue;
    auto cc = CloneTree(*ch, map, asTemplate);
    cc->_transform._parent = &dst->_transform;
    dst->_children.push_back(std::move(cc));
  }
  return dst;
}

void Engine::RemapClonedRefs(GameObject& root, const CloneMap& map) {
  std::vector<GameObject*> all;
  // Inactive objects must be included, because a fresh copy has not been activated yet.
  root.CollectHierarchy(all, true);
  for (auto* g : all)
    for (auto& c : g->Components()) {
      ForEachObjectRef(
          ComponentFields(*c),
          [](void* ctx, FieldRef ref) {
            auto& m = *static_cast<const CloneMap*>(ctx);
            auto* ops = static_cast<const ObjectRefOps*>(ref.ops);
            Object* target = ops->get(ref.ptr);
            if (!target) return;
            auto it = m.find(target);
            // Only references into the copied tree are redirected; one to an object outside it is
            // not in the map, so copy and original go on sharing that target.
            if (it != m.end()) ops->set(ref.ptr, it->second);
          },
          const_cast<CloneMap*>(&map));
    }
}

GameObject& Engine::Instantiate(const GameObject& original, const Vec3* position, const Quat* rotation,
                                Transform* parent) {
  CloneMap map;
  auto owned = CloneTree(original, map, false);
  // Has to wait for the complete tree, as a component may refer to an object that is cloned after
  // it. It also precedes activation, so Awake already sees the copy's own references.
  RemapClonedRefs(*owned, map);
  GameObject& g = *owned;
  if (parent) AttachChild(std::move(owned), parent->gameObject());
  else AttachRoot(std::move(owned), *_activeScene);
  // Applied after attaching, so the pose is a world pose under the new parent, and before
  // activation, so Awake sees the final place. A rotation counts only together with a position.
  if (position) g._transform.SetPositionAndRotation(*position, rotation ? *rotation : Quat(1, 0, 0, 0));
  RefreshActivation(g);
  return g;
}

GameObject& InstantiateObject(const GameObject& original, const Vec3* position, const Quat* rotation,
                              Transform* parent) {
  return Engine::Get().Instantiate(original, position, rotation, parent);
}

// ---------------------------------------------------------------------------------------------
// Destruction
// ---------------------------------------------------------------------------------------------

void Engine::Destroy(GameObject& obj) {
  if (obj._destroyQueued || obj._isTemplate) return;
  std::vector<GameObject*> all;
  obj.CollectHierarchy(all, true);
  // The whole subtree, inactive objects included, reads as destroyed from now on, although its
  // memory stays valid until the queue is processed.
  for (auto* g : all) {
    g->_destroyQueued = true;
    for (auto& c : g->_components) {
      c->_destroyQueued = true;
      c->MarkDestroyed();
    }
    g->MarkDestroyed();
  }
  // Only the top object is queued, as its subtree goes with it. If a child was destroyed earlier
  // in the frame, both are queued, and FreeTrees copes with one lying inside the other.
  _destroyObjects.push_back(&obj);
}

void Engine::Destroy(Component& c) {
  if (c._destroyQueued) return;
  c._destroyQueued = true;
  c.MarkDestroyed();
  _destroyComponents.push_back(&c);
}

void Engine::DestroyImmediate(GameObject& obj) {
  Destroy(obj);
  // Processes the entire queue, so whatever was queued earlier is destroyed now as well.
  ProcessDestroyQueue();
}

void Engine::RunDestroyCallbacks(GameObject& obj) {
  if (obj._activeInHierarchy) {
    std::vector<GameObject*> all;
    // Collected before the flags are cleared, because the walk selects by them. Every OnDisable in
    // the subtree then runs before the first OnDestroy.
    obj.CollectHierarchy(all, false);
    for (auto* g : all) g->_activeInHierarchy = false;
    for (auto* g : all)
      for (size_t i = 0; i < g->_components.size(); ++i) DisableComponent(*g->_components[i]);
  }
  struct Post {
    // Children come before their parent, so an OnDestroy can rely on its own object and its
    // ancestors still not having had theirs.
    static void Run(GameObject& g, Engine& e) {
      for (size_t i = 0; i < g._children.size(); ++i) Run(*g._children[i], e);
      for (size_t i = 0; i < g._components.size(); ++i) {
        Component& c = *g._components[i];
        // A component that was never awoken gets no OnDestroy. Clearing the flag first also keeps
        // a child that was queued along with its parent from getting it twice.
        if (c._awoken) {
          c._awoken = false;
          c.OnDestroy();
        }
        e._routines.StopAll(&c);
        e.ForgetPendingStart(c);
      }
    }
  };
  Post::Run(obj, *this);
}

void Engine::FreeTrees(const std::vector<GameObject*>& roots) {
  // Every list that loses objects is compacted once, however many it loses: a scene unload or a
  // mine emptied at once frees thousands of siblings, and erasing them one by one is quadratic.
  // Nothing is freed before every root is out of its list (a root may sit inside another's subtree).
  for (GameObject* g : roots) g->_detaching = true;
  std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
  for (GameObject* g : roots) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (Transform* p = g->_transform._parent) list = &p->_owner->_children;
    else if (g->_scene) list = &g->_scene->roots;
    if (list) lists.push_back(list);
  }
  // Sorting only brings equal pointers together for unique, so a list that loses many objects is
  // still partitioned once.
  std::sort(lists.begin(), lists.end());
  lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
  std::vector<std::unique_ptr<GameObject>> freed;
  for (auto* list : lists) {
    // The stable variant keeps the remaining siblings in order, which hierarchy walks depend on.
    auto keep = std::stable_partition(list->begin(), list->end(), [](auto& u) { return !u->_detaching; });
    for (auto it = keep; it != list->end(); ++it) {
      (*it)->_transform._parent = nullptr;
      (*it)->_scene = nullptr;
      freed.push_back(std::move(*it));
    }
    list->erase(keep, list->end());
  }
  // `freed` goes out of scope here: the subtrees and their components are freed.
}

void Engine::ProcessDestroyQueue() {
  // Not re-entered: a DestroyImmediate from a destroy callback joins the next round of this loop,
  // so nothing this loop still holds is freed under it.
  if (_destroying) return;
  _destroying = true;
  // Destroy callbacks may queue more destruction, so this repeats until both queues are empty.
  while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
    // Taken out of the member first, since a callback may push to the queue, which would
    // invalidate an iteration over it.
    auto comps = std::move(_destroyComponents);
    _destroyComponents.clear();
    for (Component* c : comps) {
      GameObject& owner = c->gameObject();
      if (owner._destroyQueued) continue;  // goes with its object below
      DisableComponent(*c);
      if (c->_awoken) {
        c->_awoken = false;
        c->OnDestroy();
      }
      _routines.StopAll(c);
      ForgetPendingStart(*c);
      auto& list = owner._components;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; });
      // Erasing frees the component, so this comes last, after the update list, the routines and
      // the start queue have let go of it.
      if (it != list.end()) list.erase(it);
    }
    auto objs = std::move(_destroyObjects);
    _destroyObjects.clear();
    // All queued trees get their callbacks before any is freed, so an OnDestroy can still reach
    // objects in another tree that dies in the same round.
    for (GameObject* g : objs) RunDestroyCallbacks(*g);
    FreeTrees(objs);
  }
  _destroying = false;
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
  // The whole tree moves, because only a root belongs to a scene; calling this on a child keeps
  // its root and siblings alive too.
  GameObject* root = &obj._transform.root().gameObject();
  if (root->_scene == _persistent.get()) return;
  auto owned = Detach(*root);
  if (owned) AttachRoot(std::move(owned), *_persistent);
}

// ---------------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------------

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = std::move(name);
  _sceneLoads.push_back(op);
  return op;
}

bool Engine::LoadSceneNow(const std::string& name) {
  // Joins the back of the queue, so loads requested earlier are carried out first.
  auto op = LoadSceneAsync(name);
  ProcessDestroyQueue();
  ProcessSceneLoads();
  return !op->failed;
}

void Engine::ProcessSceneLoads() {
  // A load asked for from a destroy callback waits until the destruction in progress is over.
  if (_destroying) return;
  while (!_sceneLoads.empty()) {
    auto op = _sceneLoads.front();
    // Removed before any callback runs, so a load requested by an Awake in the new scene lands in
    // the queue and this same loop performs it next.
    _sceneLoads.erase(_sceneLoads.begin());
    for (auto& m : _modules) m->BeforeSceneUnload();
    std::vector<GameObject*> roots;
    for (auto& r : _activeScene->roots) roots.push_back(r.get());
    for (auto* r : roots) Destroy(*r);
    // The old scene is gone before the new one is built, so a failed load leaves the active scene
    // emptied. Objects in the persistent scene are not touched.
    ProcessDestroyQueue();
    auto built = _resources.BuildScene(op->sceneName);
    if (!built) {
      op->failed = true;
      // A failed load is also done, so whoever polls the operation must check failed as well.
      op->isDone = true;
      SetFatalError("scene \"" + op->sceneName + "\" could not be loaded");
      continue;
    }
    auto scene = std::make_unique<SceneData>();
    scene->name = op->sceneName;
    // Separate pointers are kept because an Awake may create roots, and growing the scene's list
    // would break a loop running over it.
    std::vector<GameObject*> rootPtrs;
    for (auto& r : *built) {
      rootPtrs.push_back(r.get());
      AttachRoot(std::move(r), *scene);
    }
    // Made active before any activation, so objects created in Awake or OnEnable go into the new
    // scene.
    _activeScene = std::move(scene);
    for (auto* r : rootPtrs) RefreshActivation(*r);
    op->isDone = true;
    ProcessDestroyQueue();
  }
}

void Engine::CollectObjects(std::vector<GameObject*>& out, bool includeInactive) {
  for (auto* scene : {_activeScene.get(), _persistent.get()})
    for (auto& r : scene->roots) r->CollectHierarchy(out, includeInactive);
}

GameObject* Engine::FindObjectByName(std::string_view name, bool includeInactive) {
  GameObject* found = nullptr;
  VisitObjects(
      [&](GameObject& g) {
        if (g.name() == name && !g.IsDestroyed()) found = &g;
        // Returning false ends the walk at the first live match.
        return found == nullptr;
      },
      includeInactive);
  return found;
}

// ---------------------------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------------------------

GameObject& Instantiate(const GameObject& original) { return Engine::Get().Instantiate(original, nullptr, nullptr, nullptr); }
GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return Engine::Get().Instantiate(original, &position, &rotation, parent);
}
void Destroy(GameObject& obj) { Engine::Get().Destroy(obj); }
void Destroy(Component& c) { Engine::Get().Destroy(c); }
void DontDestroyOnLoad(GameObject& obj) { Engine::Get().DontDestroyOnLoad(obj); }

namespace SceneManager {
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name) { return Engine::Get().LoadSceneAsync(std::move(name)); }
const std::string& ActiveSceneName() { return Engine::Get().ActiveSceneName(); }
}  // namespace SceneManager

}  // namespace wc
