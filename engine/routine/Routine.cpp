#include "engine/routine/Routine.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace wc {

namespace {
RoutineScheduler* g_current = nullptr;
size_t g_running = 0;  // the sum of every scheduler's _live
// Waits compare against accumulated float frame times; a small tolerance keeps "wait 1 s at 30 fps"
// at exactly 30 frames instead of 31 when the sum lands a hair below 1.
constexpr double kTimeTolerance = 1e-5;
}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    AssertFailed("routine", __FILE__, __LINE__, e.what());
  } catch (...) {
    AssertFailed("routine", __FILE__, __LINE__, "unknown exception");
  }
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
  auto* s = RoutineScheduler::Current();
  wait = {detail::WaitKind::NextFrame, 0, s ? s->Frame() : 0, {}};
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitSeconds w) {
  auto* s = RoutineScheduler::Current();
  wait = {detail::WaitKind::Scaled, (s ? s->Now() : 0) + w.seconds, 0, {}};
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitSecondsRealtime w) {
  auto* s = RoutineScheduler::Current();
  wait = {detail::WaitKind::Unscaled, (s ? s->UnscaledNow() : 0) + w.seconds, 0, {}};
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
  auto* s = RoutineScheduler::Current();
  wait = {detail::WaitKind::Until, 0, s ? s->Frame() : 0, std::move(w.predicate)};
  return {};
}

RoutineScheduler::RoutineScheduler() {
  if (!g_current) g_current = this;
}
RoutineScheduler::~RoutineScheduler() {
  StopEverything();
  Collect();
  if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() { return g_current; }
void RoutineScheduler::SetCurrent(RoutineScheduler* s) { g_current = s; }

RoutineHandle RoutineScheduler::Start(const void* owner, AlivePtr alive, Routine routine) {
  if (!routine.Valid()) return {};
  auto e = std::make_unique<Entry>();
  e->id = ++_nextId;
  e->owner = owner;
  e->hasAlive = bool(alive);
  e->alive = std::move(alive);
  e->handle = routine.Release();
  e->handle.promise().scheduler = this;
  Entry& ref = *e;
  _entries.push_back(std::move(e));
  _byId.emplace(ref.id, &ref);
  _byOwner[owner].push_back(&ref);
  ++_live;
  ++g_running;
  RoutineScheduler* previous = g_current;
  g_current = this;
  Resume(ref);
  g_current = previous;
  uint64_t id = ref.id;
  bool finished = ref.stopped;
  if (!_ticking) Collect();
  return finished ? RoutineHandle{} : RoutineHandle(this, id);
}

void RoutineScheduler::Resume(Entry& e) {
  e.running = true;
  e.handle.resume();
  e.running = false;
  if (e.handle.done()) MarkStopped(e);
  else if (e.stopped && !e.queued) {
    // It stopped itself while running; its frame can go now that it has suspended.
    e.queued = true;
    _stopped.push_back(&e);
  }
}

void RoutineScheduler::MarkStopped(Entry& e) {
  if (!e.stopped) {
    e.stopped = true;
    --_live;
    --g_running;
  }
  if (!e.queued && !e.running) {
    e.queued = true;
    _stopped.push_back(&e);
  }
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!h.Valid()) return;
  if (auto it = _byId.find(h.Id()); it != _byId.end()) MarkStopped(*it->second);
  if (!_ticking) Collect();
}

void RoutineScheduler::StopAll(const void* owner) {
  auto it = _byOwner.find(owner);
  if (it == _byOwner.end()) return;
  for (Entry* e : it->second) MarkStopped(*e);
  if (!_ticking) Collect();
}

void RoutineScheduler::StopEverything() {
  for (auto& e : _entries)
    if (e->handle) MarkStopped(*e);
  if (!_ticking) Collect();
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
  auto it = _byId.find(id);
  return it != _byId.end() && !it->second->stopped;
}

size_t RoutineScheduler::Count() const { return _live; }
size_t RoutineScheduler::CountEverywhere() { return g_running; }

void RoutineScheduler::Collect() {
  // Destroying a frame runs its locals' destructors, which may stop or start routines: work from
  // a list taken first, and take again until nothing more was stopped.
  ++_collecting;
  while (!_stopped.empty()) {
    auto batch = std::move(_stopped);
    _stopped.clear();
    for (Entry* e : batch) {
      e->queued = false;
      if (e->running) continue;  // queued again once it suspends
      _byId.erase(e->id);
      if (auto it = _byOwner.find(e->owner); it != _byOwner.end()) {
        std::erase(it->second, e);
        if (it->second.empty()) _byOwner.erase(it);
      }
      ++_dead;
      auto h = e->handle;
      e->handle = {};
      h.destroy();  // last: `e` is not touched afterwards
    }
  }
  --_collecting;
  if (_dead > 32 && _dead * 2 > _entries.size()) Compact();
}

void RoutineScheduler::Compact() {
  // Only between passes: a tick walks _entries by index, a collect holds entry pointers.
  if (_ticking || _collecting) return;
  std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return !e->handle; });
  _dead = 0;
}

void RoutineScheduler::Tick(double time, double unscaledTime, int64_t frame) {
  _now = time;
  _unscaledNow = unscaledTime;
  _frame = frame;
  RoutineScheduler* previous = g_current;
  g_current = this;
  ++_ticking;
  // Only routines that existed when the tick began are considered.
  size_t n = _entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *_entries[i];
    if (e.stopped || !e.handle) continue;
    if (e.hasAlive && (!e.alive || !e.alive->object)) {
      MarkStopped(e);
      continue;
    }
    auto& w = e.handle.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case detail::WaitKind::None: ready = true; break;
      case detail::WaitKind::NextFrame: ready = frame > w.frame; break;
      case detail::WaitKind::Scaled: ready = time + kTimeTolerance >= w.until; break;
      case detail::WaitKind::Unscaled: ready = unscaledTime + kTimeTolerance >= w.until; break;
      case detail::WaitKind::Until: ready = frame > w.frame && (!w.predicate || w.predicate()); break;
    }
    if (ready) Resume(e);
  }
  --_ticking;
  g_current = previous;
  Collect();
  Compact();
}

}  // namespace wc
