// The tween library: values driven over time with an easing curve.
//
//   Tweens::Scale(transform, Vec3(1.1f), 0.3f).SetEase(Ease::Linear).OnComplete([] { ... });
//   auto s = Tweens::Sequence();
//   s.Append(Tweens::Scale(t, Vec3(0.6f), 0.6f)).Append(Tweens::Scale(t, Vec3(1), 0.6f));
//   s.OnComplete([s]() mutable { s.Restart(); });
//
// Rules: a tween begins advancing in the frame after it is created; it captures its start value
// when it starts (after its delay); settings (ease, delay, callbacks) may be changed until then.
// Killing never completes unless asked to. A tween whose target is destroyed ends silently (no
// callbacks). Tweens keep running while their object is inactive. Handles are weak and copyable.
//
// Index: TweenHandle - SequenceHandle - TweenManager - Tweens (factories for common targets).
#pragma once

#include "engine/core/Alive.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wc {

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
struct TweenNode;
}

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenNode> n) : _node(n) {}

  TweenHandle& SetEase(Ease e);
  TweenHandle& SetDelay(float seconds);
  // true: advance with unscaled time, unaffected by the time scale.
  TweenHandle& SetUpdate(bool unscaledTime);
  // loops = -1 repeats forever.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& OnComplete(std::function<void()> fn);
  TweenHandle& OnUpdate(std::function<void()> fn);
  TweenHandle& OnKill(std::function<void()> fn);
  // The object whose destruction ends the tween, and the key IsTweening/Kill look for.
  TweenHandle& SetTarget(const void* key, AlivePtr alive);

  // Stops the tween. With `complete` it first jumps to the end and calls its completion.
  void Kill(bool complete = false);
  // Back to the start: start values are taken again when it next starts.
  void Restart();
  void Pause();
  void Play();
  // Jumps to the end (with completion) at once.
  void Complete() { Kill(true); }

  bool IsActive() const;  // neither completed nor killed
  bool IsPlaying() const;
  float Duration() const;  // one loop, without the delay
  float Elapsed() const;
  const void* TargetKey() const;
  bool Valid() const { return !_node.expired(); }

 protected:
  friend class SequenceHandle;
  friend class TweenManager;
  std::shared_ptr<detail::TweenNode> Lock() const { return _node.lock(); }
  std::weak_ptr<detail::TweenNode> _node;
};

class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<detail::TweenNode> n) : TweenHandle(std::move(n)) {}
  // Adds a tween after everything so far.
  SequenceHandle& Append(TweenHandle t);
  // Adds a tween starting with the last appended one.
  SequenceHandle& Join(TweenHandle t);
  SequenceHandle& Insert(float atTime, TweenHandle t);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& PrependInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> fn);
  SequenceHandle& InsertCallback(float atTime, std::function<void()> fn);
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  static TweenManager& Current();

  // Builds a tween. `start` captures start values when the tween starts; `apply` receives the
  // eased progress (0 at the start, 1 at the end).
  TweenHandle Create(float duration, std::function<void()> start, std::function<void(float)> apply);
  SequenceHandle CreateSequence();

  void Update(float dt, float unscaledDt);
  void KillAll();
  int Kill(const void* targetKey, bool complete = false);
  bool IsTweening(const void* targetKey) const;
  size_t ActiveCount() const;

 private:
  friend class TweenHandle;
  friend class SequenceHandle;
  std::vector<std::shared_ptr<detail::TweenNode>> _nodes;
  uint64_t _frame = 0;
  int _updating = 0;
};

// Factories. Tweens of scene targets (transforms, images, cameras, materials) live with those
// modules, in engine/scene/Tweens.h and beside the renderer and UI.
namespace Tweens {
TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter);
// Drives any value between its start (taken when the tween starts) and `to`.
TweenHandle Value(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
TweenHandle Value(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration);
TweenHandle Value(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);
SequenceHandle Sequence();
int Kill(const void* targetKey, bool complete = false);
bool IsTweening(const void* targetKey);
}  // namespace Tweens

}  // namespace wc
