// The engine: owns the scenes, the time, the routine scheduler, the tweens and the modules
// (physics, rendering, input, UI plug in through EngineModule), and runs the frame.
//
// One frame (Tick), unless paused (SetPaused: only steps 1's BeginFrame, 5's EndFrame and 6):
//   1. time advances; modules' BeginFrame (input)
//   2. pending Starts; zero or more fixed steps: FixedUpdate, then each module's FixedStep (the
//      physics step and its trigger/collision callbacks)
//   3. pending Starts again; Update
//   4. routines resumed; tweens advanced
//   5. LateUpdate (the camera follows here); modules' EndFrame (rendering)
//   6. deferred destruction; queued scene loads (the old scene is destroyed, the new one built,
//      awoken and enabled); destruction of whatever that queued
// Objects created during a frame are awoken and enabled at once; they start next frame.
//
// Index: EngineModule - AsyncOperation - Engine - free functions (Instantiate, Destroy, Find...).
#pragma once

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace wc {

class TweenManager;

// A subsystem that takes part in the frame. Modules are called in the order they were added.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void EndFrame() {}
  // Called just before a scene load destroys the old scene.
  virtual void BeforeSceneUnload() {}
  // The engine was paused or resumed (Engine::SetPaused).
  virtual void OnPauseChanged(bool /*paused*/) {}
};

struct AsyncOperation {
  std::string sceneName;
  bool isDone = false;
  bool failed = false;
};

struct SceneData {
  std::string name;
  std::vector<std::unique_ptr<GameObject>> roots;
};

class Engine {
 public:
  struct Options {
    std::filesystem::path assetsDir;
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;
  };
  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* GetOrNull();

  // --- frame ---------------------------------------------------------------------------------
  void Tick(float dt);
  // Freezes the game world from the next frame on. A paused frame still gathers input, runs the
  // modules' BeginFrame and EndFrame (UI presses, drawing, sound) and the deferred destruction,
  // but game time and unscaled time stand still and nothing of the game runs: no Start,
  // FixedUpdate, physics step, Update, routine, tween or LateUpdate. Resuming carries on from the
  // same state, as if the paused frames had not been. Modules hear of every change at once.
  void SetPaused(bool paused);
  bool IsPaused() const { return _paused; }
  TimeState& time() { return _time; }
  RoutineScheduler& routines() { return _routines; }
  TweenManager& tweens() { return *_tweens; }
  Resources& resources() { return _resources; }

  template <class M>
  M& AddModule(std::unique_ptr<M> m) {
    M& ref = *m;
    _modules.push_back(std::move(m));
    return ref;
  }
  template <class M>
  M* GetModule() const {
    for (auto& m : _modules)
      if (auto* p = dynamic_cast<M*>(m.get())) return p;
    return nullptr;
  }

  // --- objects ---------------------------------------------------------------------------------
  // A new empty object, awake and enabled at once, at the root of the active scene or under parent.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, const Vec3* position, const Quat* rotation,
                          Transform* parent);
  void Destroy(GameObject& obj);
  void Destroy(Component& c);
  // Destroys now, skipping the end-of-frame queue (tests and teardown only).
  void DestroyImmediate(GameObject& obj);
  void DontDestroyOnLoad(GameObject& obj);

  // --- scenes ----------------------------------------------------------------------------------
  // Queues a single-mode load: at the end of this frame the active scene is replaced.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name);
  // Replaces the active scene right away (start-up).
  bool LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return _activeScene->name; }
  SceneData& ActiveScene() { return *_activeScene; }
  // Every object of the active scene and then of the kept-alive objects, in hierarchy order.
  void CollectObjects(std::vector<GameObject*>& out, bool includeInactive);
  // Calls fn(GameObject&) on the same objects in the same order until it returns false.
  template <class Fn>
  bool VisitObjects(Fn&& fn, bool includeInactive) {
    for (auto* scene : {_activeScene.get(), _persistent.get()})
      for (auto& r : scene->roots)
        if (!r->VisitHierarchy(fn, includeInactive)) return false;
    return true;
  }

  // Searches walk the scenes in hierarchy order and stop at the first match; they build no list.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    VisitObjects([&](GameObject& g) { return (found = g.GetComponent<T>()) == nullptr; }, includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    VisitObjects(
        [&](GameObject& g) {
          for (auto& c : g.Components())
            if (!c->IsDestroyed())
              if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
          return true;
        },
        includeInactive);
    return out;
  }
  GameObject* FindObjectByName(std::string_view name, bool includeInactive = false);

  // A failure the game cannot continue from (a scene file that will not load). The loop checks it.
  const std::string& FatalError() const { return _fatal; }
  void SetFatalError(std::string message);

  // Cloning: copies a tree (components by copy construction) and points the copies' references
  // at the copied objects. Used by Instantiate and by data files that nest templates.
  using CloneMap = std::unordered_map<const Object*, Object*>;
  static std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneMap& map, bool asTemplate);
  static void RemapClonedRefs(GameObject& root, const CloneMap& map);

  // Lifecycle plumbing for GameObject, Transform and Component.
  void Reparent(GameObject& obj, GameObject* newParent, bool worldPositionStays);
  void OnActiveChanged(GameObject& obj);
  void OnComponentAdded(Component& c);
  void OnEnabledChanged(Component& c);

 private:
  void RefreshActivation(GameObject& root);
  void Activate(std::vector<GameObject*>& objects);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void RunPendingStarts();
  void ForgetPendingStart(Component& c);
  void ProcessDestroyQueue();
  void ProcessSceneLoads();
  void RunDestroyCallbacks(GameObject& obj);
  void FreeTrees(const std::vector<GameObject*>& roots);
  void Compact();
  std::unique_ptr<GameObject> Detach(GameObject& obj);
  void AttachRoot(std::unique_ptr<GameObject> obj, SceneData& scene);
  void AttachChild(std::unique_ptr<GameObject> obj, GameObject& parent);

  Options _options;
  TimeState& _time;
  Resources _resources;
  RoutineScheduler _routines;
  std::unique_ptr<TweenManager> _tweens;
  std::vector<std::unique_ptr<EngineModule>> _modules;
  std::unique_ptr<SceneData> _activeScene;
  std::unique_ptr<SceneData> _persistent;
  std::vector<Component*> _enabled;  // in enable order; null slots are compacted after each pass
  // Components waiting for their Start; one that leaves (disabled, destroyed) clears its own slot,
  // so the queue never holds a freed component.
  std::vector<Component*> _pendingStart;
  std::vector<GameObject*> _destroyObjects;
  std::vector<Component*> _destroyComponents;
  std::vector<std::shared_ptr<AsyncOperation>> _sceneLoads;
  double _fixedAccumulator = 0;
  int _iterating = 0;
  bool _paused = false;
  bool _destroying = false;
  std::string _fatal;
  Engine* _previous = nullptr;
};

// --- Free functions, as game code calls them -------------------------------------------------

GameObject& Instantiate(const GameObject& original);
GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
void Destroy(GameObject& obj);
void Destroy(Component& c);
void DontDestroyOnLoad(GameObject& obj);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Get().FindObjectsOfType<T>(includeInactive);
}

namespace SceneManager {
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name);
const std::string& ActiveSceneName();
}  // namespace SceneManager

}  // namespace wc
