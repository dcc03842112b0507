// Routines: C++20 coroutines that span frames.
//
//   wc::Routine Blink(...) {
//     co_await wc::WaitSeconds{1.0f};   // scaled game time
//     co_await wc::NextFrame{};          // resume next frame
//     co_await wc::WaitSecondsRealtime{0.2f};
//     co_await wc::WaitUntil{[&] { return op->done; }};
//   }
//
// A routine is started through a scheduler (components do it with StartRoutine) and runs at once
// until its first wait, inside the start call. Afterwards the scheduler resumes it once per frame
// in the routine phase when its wait has elapsed. A routine belongs to an owner key; stopping the
// owner (disabled or destroyed) stops its routines. Stopping a routine that is running right now is
// safe: it is torn down as soon as it next suspends.
//
// Index: awaitables - Routine (the coroutine type) - RoutineHandle - RoutineScheduler.
#pragma once

#include "engine/core/Alive.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace wc {

struct NextFrame {};
struct WaitSeconds {
  float seconds;
};
struct WaitSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};

namespace detail {
enum class WaitKind { None, NextFrame, Scaled, Unscaled, Until };
struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;
  int64_t frame = 0;
  std::function<bool()> predicate;
};
}  // namespace detail

class RoutineScheduler;

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    detail::WaitState wait;
    RoutineScheduler* scheduler = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Suspend {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(NextFrame);
    Suspend await_transform(WaitSeconds w);
    Suspend await_transform(WaitSecondsRealtime w);
    Suspend await_transform(WaitUntil w);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = o._h;
      o._h = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_h) _h.destroy();
  }
  Handle Release() {
    Handle h = _h;
    _h = {};
    return h;
  }
  bool Valid() const { return bool(_h); }

 private:
  Handle _h{};
};

// A weak reference to a started routine. Copyable; reads as not running once it finished or stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool Valid() const { return _id != 0; }
  bool IsRunning() const;
  uint64_t Id() const { return _id; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  friend class RoutineScheduler;
  RoutineHandle(RoutineScheduler* s, uint64_t id) : _scheduler(s), _id(id) {}
  RoutineScheduler* _scheduler = nullptr;
  uint64_t _id = 0;
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts the routine for `owner` and runs it up to its first wait. `alive` (optional) is the
  // owner's liveness token: once it reads destroyed, the routine is dropped without resuming.
  RoutineHandle Start(const void* owner, AlivePtr alive, Routine routine);
  void Stop(RoutineHandle h);
  void StopAll(const void* owner);
  void StopEverything();
  bool IsRunning(uint64_t id) const;
  size_t Count() const;
  // Routines running in every scheduler of the run, kept as they start and end.
  static size_t CountEverywhere();

  // Resumes every routine whose wait has elapsed. Routines started during this call are not
  // resumed again in it.
  void Tick(double time, double unscaledTime, int64_t frame);

  // The scheduler of the running engine, used by RoutineHandle and the awaitables.
  static RoutineScheduler* Current();
  static void SetCurrent(RoutineScheduler* s);

  // The engine sets the clock at the start of every frame, so that waits begun anywhere in the
  // frame count from this frame's time.
  void SetClock(double time, double unscaledTime, int64_t frame) {
    _now = time;
    _unscaledNow = unscaledTime;
    _frame = frame;
  }
  double Now() const { return _now; }
  double UnscaledNow() const { return _unscaledNow; }
  int64_t Frame() const { return _frame; }

 private:
  struct Entry {
    uint64_t id;
    const void* owner;
    AlivePtr alive;
    bool hasAlive;
    Routine::Handle handle;
    bool stopped = false;
    bool running = false;
    bool queued = false;  // in _stopped, waiting for its frame to be destroyed
  };
  void Resume(Entry& e);
  void MarkStopped(Entry& e);
  void Collect();
  void Compact();

  // Every routine in start order (the order of resumption). A finished or stopped one leaves the
  // indexes at once and this list in a later sweep, so stopping costs O(1) however many run.
  std::vector<std::unique_ptr<Entry>> _entries;
  std::unordered_map<uint64_t, Entry*> _byId;
  std::unordered_map<const void*, std::vector<Entry*>> _byOwner;
  std::vector<Entry*> _stopped;  // frames to destroy at the next Collect
  size_t _live = 0;
  size_t _dead = 0;  // gone from the indexes, still in _entries
  uint64_t _nextId = 0;
  double _now = 0, _unscaledNow = 0;
  int64_t _frame = 0;
  int _ticking = 0;
  int _collecting = 0;
};

inline bool RoutineHandle::IsRunning() const { return _scheduler && _id && _scheduler->IsRunning(_id); }

}  // namespace wc
