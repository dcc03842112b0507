// The tween library: values driven over time with an easing curve, and sequences of them.
//
//   Tweens::Scale(transform, Vec3(1.1f), 0.3f).SetEase(Ease::Linear).OnComplete([] { ... });
//   auto s = Tweens::Sequence();
//   s.Append(Tweens::Scale(t, Vec3(0.6f), 0.6f)).Append(Tweens::Scale(t, Vec3(1), 0.6f));
//   s.OnComplete([s]() mutable { s.Restart(); });   // pulses forever
//
// Depends on engine/core only (maths, liveness tokens, the frame clock, error reports); tweens of
// scene targets live with their modules (engine/scene/Tweens.h for transforms).
//
// Rules:
//   - A tween first advances in the frame after the one it was created (or restarted) in, by that
//     frame's delta time; a 0.5 s tween at 1/30 s frames lands exactly on its end value on the 15th
//     frame after its creation frame. Settings (ease, delay, loops, callbacks) may be changed until
//     it starts.
//   - Start values are taken when it starts, after its delay. Restart() takes them again.
//   - Killing never completes unless asked to (Kill(true) / Complete()).
//   - A tween whose target is destroyed ends silently: no update, completion or kill callbacks.
//   - Tweens keep running while their object is inactive. Handles are weak and copyable; a tween
//     that ended is released at the end of that frame's update and its handles then read invalid.
//   - Callbacks: OnUpdate after each advance, OnComplete when the last loop ends, OnKill once when
//     the tween ends for good (after OnComplete, or when killed) - but not when its target died
//     and not when the whole engine shuts down (KillAll).
//   - A tween placed in a sequence is driven by it: the sequence's own delay, loops, ease, pause
//     and unscaled-time setting apply; the child's own delay, duration and loops (infinite counts
//     as once) are read when it is added. Restart/Pause/Play on a child are refused.
//
// Index: LoopType - TweenHandle - SequenceHandle - TweenManager - Tweens (generic factories).
#pragma once

#include "engine/core/Alive.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wc {

// Restart plays every loop from the start; Yoyo plays every other loop backwards.
enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenNode;
}

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenNode> n) : _node(n) {}

  TweenHandle& SetEase(Ease e);
  TweenHandle& SetDelay(float seconds);
  // true: advance with unscaled time, so it runs while the time scale is 0 (pause menus).
  TweenHandle& SetUpdate(bool unscaledTime);
  // loops = -1 repeats forever; 0 is the same as 1.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& OnComplete(std::function<void()> fn);
  TweenHandle& OnUpdate(std::function<void()> fn);
  TweenHandle& OnKill(std::function<void()> fn);
  // `key` is what Tweens::Kill / Tweens::IsTweening look for (usually the target's address);
  // `alive` is the target's liveness token (Object::Token()): once it reads null the tween ends
  // silently without touching the target again. Either may be null.
  TweenHandle& SetTarget(const void* key, AlivePtr alive);

  // Stops the tween. With `complete` it first jumps to the end and calls its completion. Killing a
  // tween inside a sequence stops only that tween; the sequence plays on without it.
  void Kill(bool complete = false);
  // Back to the start, delay included; start values are taken again when it next starts. Works
  // from the tween's own completion callback, which is how a sequence is made to repeat.
  void Restart();
  void Pause();
  void Play();
  // Jumps to the end (with completion) and ends.
  void Complete() { Kill(true); }

  bool IsActive() const;   // neither completed nor killed
  bool IsPlaying() const;  // active and not paused
  float Duration() const;  // one loop, without the delay
  float Elapsed() const;   // seconds played since it started, over all loops, without the delay
  const void* TargetKey() const;
  bool Valid() const { return !_node.expired(); }

 protected:
  friend class SequenceHandle;
  friend class TweenManager;
  std::shared_ptr<detail::TweenNode> Lock() const { return _node.lock(); }
  std::weak_ptr<detail::TweenNode> _node;
};

// A timeline of tweens and callbacks. Positions are in seconds from the sequence's start (after
// its own delay); the sequence lasts until its last tween, interval or callback.
class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<detail::TweenNode> n) : TweenHandle(std::move(n)) {}
  // Adds a tween after everything so far.
  SequenceHandle& Append(TweenHandle t);
  // Adds a tween starting with the last tween, interval or callback added.
  SequenceHandle& Join(TweenHandle t);
  SequenceHandle& Insert(float atTime, TweenHandle t);
  SequenceHandle& AppendInterval(float seconds);
  // Shifts everything added so far later by `seconds`.
  SequenceHandle& PrependInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> fn);
  SequenceHandle& InsertCallback(float atTime, std::function<void()> fn);
};

class TweenManager {
 public:
  // The newest manager is the current one until it is destroyed (the engine owns one).
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  static TweenManager& Current();

  // Builds a tween: the base of every factory. `start` takes the start values when the tween
  // starts (it may be null); `apply` receives the eased progress, 0 at the start and 1 at the end
  // (overshooting eases go beyond). Set the target with SetTarget so the tween ends with it.
  TweenHandle Create(float duration, std::function<void()> start, std::function<void(float)> apply);
  SequenceHandle CreateSequence();

  // Advances every running tween; the engine calls it once a frame, after routines.
  void Update(float dt, float unscaledDt);
  // Ends every tween without callbacks (engine shutdown).
  void KillAll();
  // Kills the tweens whose key is `targetKey`, also inside sequences; returns how many.
  int Kill(const void* targetKey, bool complete = false);
  // True while a tween of `targetKey` is active, or sits inside an active sequence.
  bool IsTweening(const void* targetKey) const;
  // Active top-level tweens and sequences.
  size_t ActiveCount() const;
  // Tweens of every manager of the run still held, sequences and the tweens in them each counted,
  // kept as they are made and let go (an ended tween goes at the end of its frame's update).
  static size_t CountEverywhere();

 private:
  friend class TweenHandle;
  friend class SequenceHandle;
  uint64_t FirstUpdateForNewTween() const;
  void Compact();

  std::vector<std::shared_ptr<detail::TweenNode>> _nodes;
  uint64_t _updates = 0;         // Update calls so far
  int64_t _lastUpdateFrame = 0;  // the engine frame of the last Update
  int _iterating = 0;            // > 0 while the list is walked; removal waits
  TweenManager* _previous = nullptr;
};

// Generic factories, on the current manager.
namespace Tweens {
// From `from` to `to`, no start value to take.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter);
// Drives any value from its start (read by `getter` when the tween starts) to `to`. Colours and
// vectors interpolate per component, rotations along the shortest arc. Chain SetTarget to tie the
// tween to an object.
TweenHandle Value(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
TweenHandle Value(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
TweenHandle Value(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration);
TweenHandle Value(std::function<Vec4()> getter, std::function<void(Vec4)> setter, Vec4 to, float duration);
TweenHandle Value(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);
TweenHandle Value(std::function<Quat()> getter, std::function<void(Quat)> setter, Quat to, float duration);
// Calls `fn` after `seconds` (a tween with no value: it may be killed, paused or sequenced).
TweenHandle DelayedCall(float seconds, std::function<void()> fn);
SequenceHandle Sequence();
int Kill(const void* targetKey, bool complete = false);
bool IsTweening(const void* targetKey);
}  // namespace Tweens

}  // namespace wc
