#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wc {

namespace detail {

struct SequenceItem {
  double at = 0;
  double span = 0;                   // a tween's whole length: delay and loops included
  std::shared_ptr<TweenNode> child;  // null for a callback
  std::function<void()> callback;
};

size_t g_liveNodes = 0;

// Counts the tween nodes in memory: whatever a manager or a sequence still holds.
struct LiveNodeMark {
  LiveNodeMark() { ++g_liveNodes; }
  LiveNodeMark(const LiveNodeMark&) = delete;
  LiveNodeMark& operator=(const LiveNodeMark&) = delete;
  ~LiveNodeMark() { --g_liveNodes; }
};

struct TweenNode {
  LiveNodeMark mark;
  // Settings.
  double duration = 0;
  double delay = 0;
  Ease ease = kDefaultEase;
  bool unscaled = false;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::function<void()> start;
  std::function<void(float)> apply;
  std::function<void()> onComplete, onUpdate, onKill;
  const void* key = nullptr;
  AlivePtr alive;
  // State.
  double waited = 0;  // delay consumed
  double time = 0;    // playhead within the current loop
  int loop = 0;       // index of the loop being played
  uint32_t epoch = 0;  // bumped by Restart, so code that ran a callback can tell it happened
  bool started = false, completed = false, killed = false, paused = false, retired = false;
  bool inSequence = false, inList = false;
  uint64_t firstUpdate = 0;
  // Sequences.
  bool isSequence = false;
  std::vector<SequenceItem> items;
  double lastAt = 0;  // where Join puts the next tween
  double head = 0;    // playhead of the timeline, after easing
  bool fresh = true;  // the playhead sits at the start of a forward pass: items at 0 are due

  bool TargetDead() const { return alive && !alive->object; }
  bool Backward() const { return loopType == LoopType::Yoyo && (loop & 1); }
  int LoopCount() const { return loops < 0 ? 1 : loops; }
  double Span() const { return delay + duration * LoopCount(); }
};

namespace {

// Frame times are floats summed in doubles; this absorbs their rounding at the end of a tween.
constexpr double kEps = 1e-5;

TweenManager* g_manager = nullptr;

bool BadNumber(double v) { return !std::isfinite(v) || v < 0; }

void SequenceMove(TweenNode& s, double to, bool fire);

// Ends a tween whose target died, or every tween at shutdown: no callbacks, for it or its children.
void Silence(TweenNode& n) {
  n.killed = true;
  n.retired = true;
  for (auto& it : n.items)
    if (it.child) Silence(*it.child);
}

// The tween is over for good: OnKill, children first.
void Retire(TweenNode& n) {
  if (n.retired) return;
  n.retired = true;
  for (size_t i = 0; i < n.items.size(); ++i) {
    std::shared_ptr<TweenNode> c = n.items[i].child;
    if (c) Retire(*c);
  }
  if (n.onKill) n.onKill();
}

// Takes the start values. False when the tween cannot go on (its target died, or its start killed it).
bool Begin(TweenNode& n) {
  if (n.started) return !n.killed;
  if (n.TargetDead()) {
    Silence(n);
    return false;
  }
  n.started = true;
  if (n.start) n.start();
  return !n.killed;
}

// Puts the tween at `t` seconds into its current loop; `end` marks the loop's end (a tween of no
// length is at its start until then).
void Place(TweenNode& n, double t, bool end) {
  double p = end ? 1.0 : n.duration <= 0 ? 0.0 : std::clamp(t / n.duration, 0.0, 1.0);
  if (n.Backward()) p = 1.0 - p;
  if (n.isSequence) {
    double head = n.ease == Ease::Linear ? p : std::clamp(double(EaseValue(n.ease, float(p))), 0.0, 1.0);
    SequenceMove(n, head * n.duration, true);
  } else if (n.apply) {
    if (n.TargetDead()) {
      Silence(n);
      return;
    }
    n.apply(EaseValue(n.ease, float(p)));
  }
}

// Leaving a nested sequence's loop for another: finish (or rewind) the old one, then stand at the
// edge of the new one.
void SwitchLoop(TweenNode& c, int idx, bool fire) {
  if (c.isSequence) {
    bool ahead = idx > c.loop;
    bool back = c.Backward();
    SequenceMove(c, (ahead != back) ? c.duration : 0.0, fire);
    if (c.killed) return;
    c.loop = idx;
    if (c.loopType == LoopType::Restart) {
      SequenceMove(c, ahead ? 0.0 : c.duration, false);
      c.fresh = ahead;
    }
  } else {
    c.loop = idx;
  }
}

// Puts a sequence's child at `ct` seconds into its span.
void ChildGoto(TweenNode& c, double ct, bool forward, bool fire) {
  if (c.killed) return;
  if (c.TargetDead()) {
    Silence(c);
    return;
  }
  const bool beforeStart = ct + kEps < c.delay;
  if (!c.started) {
    if (!forward || beforeStart) return;
    if (!Begin(c)) return;
  }
  const uint32_t epoch = c.epoch;
  const int count = c.LoopCount();
  // Going backwards a child is never done: the next forward pass completes it again.
  const bool atEnd = forward && ct + kEps >= c.Span();
  int idx = 0;
  double within = 0;
  if (atEnd) {
    idx = count - 1;
    within = c.duration;
  } else if (!beforeStart && c.duration > 0) {
    double local = std::max(0.0, ct - c.delay);
    idx = std::min(count - 1, int(local / c.duration));
    within = std::min(c.duration, local - idx * c.duration);
  }
  if (idx != c.loop) {
    SwitchLoop(c, idx, fire);
    if (c.killed) return;
  }
  c.time = within;
  Place(c, within, atEnd);
  if (c.killed || c.epoch != epoch) return;
  if (fire && c.onUpdate) {
    c.onUpdate();
    if (c.killed || c.epoch != epoch) return;
  }
  if (!atEnd) {
    c.completed = false;
  } else if (forward && !c.completed) {
    c.completed = true;
    if (fire && c.onComplete) c.onComplete();
  }
}

// Moves a sequence's playhead to `to`, playing what it passes: children in order going forwards,
// in reverse going backwards; callbacks fire once per pass (only with `fire`; rewinds are quiet).
void SequenceMove(TweenNode& s, double to, bool fire) {
  const double from = s.head;
  const bool fresh = s.fresh;
  const uint32_t epoch = s.epoch;
  s.fresh = false;
  s.head = to;
  auto interrupted = [&] { return s.killed || s.epoch != epoch; };
  if (to >= from) {
    const double lo = fresh ? -std::numeric_limits<double>::infinity() : from + kEps;
    for (size_t i = 0; i < s.items.size(); ++i) {
      const double at = s.items[i].at;
      if (!s.items[i].child) {
        if (fire && at > lo && at <= to + kEps && s.items[i].callback) {
          auto fn = s.items[i].callback;  // the callback may add to this sequence
          fn();
          if (interrupted()) return;
        }
        continue;
      }
      std::shared_ptr<TweenNode> c = s.items[i].child;
      if (c->killed || c->completed || to + kEps < at) continue;
      ChildGoto(*c, std::clamp(to - at, 0.0, s.items[i].span), true, fire);
      if (interrupted()) return;
    }
  } else {
    for (size_t i = s.items.size(); i-- > 0;) {
      const double at = s.items[i].at;
      if (!s.items[i].child) {
        if (fire && at >= to - kEps && at < from - kEps && s.items[i].callback) {
          auto fn = s.items[i].callback;
          fn();
          if (interrupted()) return;
        }
        continue;
      }
      std::shared_ptr<TweenNode> c = s.items[i].child;
      const double span = s.items[i].span;
      if (c->killed || !c->started || from + kEps < at || to > at + span + kEps) continue;
      ChildGoto(*c, std::clamp(to - at, 0.0, span), false, fire);
      if (interrupted()) return;
    }
    // A quiet rewind to the start (a Restart loop) makes what sits at 0 due again. A yoyo turning
    // there does not: those fired on the way back.
    if (!fire && to <= 0) s.fresh = true;
  }
}

// Puts a node and everything in it back to before its start. Children a Kill stopped stay stopped.
void Reset(TweenNode& n, bool revive) {
  n.waited = 0;
  n.time = 0;
  n.loop = 0;
  n.epoch++;
  n.started = false;
  n.completed = false;
  n.paused = false;
  if (revive) {
    n.killed = false;
    n.retired = false;
  }
  n.head = 0;
  n.fresh = true;
  for (auto& it : n.items)
    if (it.child && !it.child->killed) Reset(*it.child, false);
}

// The next loop of a top-level tween. Restart loops of a sequence rewind its children first, so
// every loop begins from the same values.
void NextLoop(TweenNode& n) {
  n.time -= n.duration;
  n.loop++;
  if (n.isSequence && n.loopType == LoopType::Restart) {
    SequenceMove(n, 0.0, false);
    n.fresh = true;
  }
}

// Advances a top-level node by dt; true when it is finished (completed, killed or its target died).
bool Advance(TweenNode& n, double dt) {
  if (n.killed || n.completed) return true;
  if (n.TargetDead()) {
    Silence(n);
    return true;
  }
  if (n.paused) return false;
  const uint32_t epoch = n.epoch;
  auto interrupted = [&] { return n.killed || n.epoch != epoch; };
  if (n.waited < n.delay) {
    n.waited += dt;
    if (n.waited + kEps < n.delay) return false;
    dt = std::max(0.0, n.waited - n.delay);
    n.waited = n.delay;
  }
  if (!Begin(n)) return true;
  if (interrupted()) return n.killed;
  n.time += dt;
  for (int pass = 0;; ++pass) {
    const bool ends = n.time + kEps >= n.duration;
    Place(n, ends ? n.duration : n.time, ends);
    if (interrupted()) return n.killed;
    if (!ends || n.time + kEps < n.duration) break;  // not at the end (a sequence may have grown)
    if (n.loops >= 0 && n.loop + 1 >= n.loops) {
      n.time = n.duration;
      if (n.onUpdate) {
        n.onUpdate();
        if (interrupted()) return n.killed;
      }
      n.completed = true;
      if (n.onComplete) n.onComplete();
      if (n.epoch != epoch) return n.killed;  // restarted from its own completion
      Retire(n);
      return true;
    }
    NextLoop(n);
    if (interrupted()) return n.killed;
    // A loop of no length runs once a frame, not forever.
    if (n.duration <= kEps || pass > 1000) {
      n.time = 0;
      break;
    }
  }
  if (n.onUpdate) n.onUpdate();
  return n.killed;
}

void KillNode(const std::shared_ptr<TweenNode>& n, bool complete) {
  if (n->killed || (n->completed && !n->inSequence)) return;
  if (n->TargetDead()) {
    Silence(*n);
    return;
  }
  const uint32_t epoch = n->epoch;
  if (complete) {
    if (n->inSequence) {
      ChildGoto(*n, n->Span(), true, true);
    } else {
      n->waited = n->delay;
      if (!Begin(*n)) return;
      // The last loop's end; a sequence plays from where it is to there.
      if (n->loops >= 0) n->loop = n->loops - 1;
      n->time = n->duration;
      Place(*n, n->duration, true);
      if (n->killed || n->epoch != epoch) return;
      n->completed = true;
      if (n->onComplete) n->onComplete();
    }
    if (n->killed || n->epoch != epoch) return;  // killed or restarted by its completion
  }
  n->killed = true;
  Retire(*n);
}

int KillChildren(TweenNode& s, const void* key, bool complete) {
  int count = 0;
  for (size_t i = 0; i < s.items.size(); ++i) {
    std::shared_ptr<TweenNode> c = s.items[i].child;
    if (!c || c->killed) continue;
    if (c->key == key) {
      KillNode(c, complete);
      ++count;
    } else if (c->isSequence) {
      count += KillChildren(*c, key, complete);
    }
  }
  return count;
}

bool HoldsKey(const TweenNode& s, const void* key) {
  for (auto& it : s.items) {
    if (!it.child || it.child->killed) continue;
    if (it.child->key == key || (it.child->isSequence && HoldsKey(*it.child, key))) return true;
  }
  return false;
}

bool Contains(const TweenNode& outer, const TweenNode* inner) {
  for (auto& it : outer.items)
    if (it.child && (it.child.get() == inner || Contains(*it.child, inner))) return true;
  return false;
}

}  // namespace
}  // namespace detail

using detail::TweenNode;

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease e) {
  if (auto n = Lock()) {
    if (EnumIsValid(e)) {
      n->ease = e;
    } else {
      ReportError("tween.bad_ease", "ease {} is not a known curve; keeping {}", int(e), EnumName(n->ease));
    }
  }
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float s) {
  if (auto n = Lock()) {
    if (detail::BadNumber(s)) {
      ReportError("tween.bad_delay", "a tween delay must be a finite number of seconds >= 0, got {}; using 0", s);
      s = 0;
    }
    n->delay = s;
  }
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
  if (auto n = Lock()) n->unscaled = unscaled;
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (auto n = Lock()) {
    if (loops < -1) {
      ReportError("tween.bad_loops", "loops must be -1 (forever) or a count, got {}; playing once", loops);
      loops = 1;
    }
    n->loops = loops == 0 ? 1 : loops;
    n->loopType = type;
  }
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (auto n = Lock()) n->onComplete = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (auto n = Lock()) n->onUpdate = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::OnKill(std::function<void()> fn) {
  if (auto n = Lock()) n->onKill = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::SetTarget(const void* key, AlivePtr alive) {
  if (auto n = Lock()) {
    n->key = key;
    n->alive = std::move(alive);
  }
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (auto n = Lock()) detail::KillNode(n, complete);
}

void TweenHandle::Restart() {
  auto n = Lock();
  if (!n) return;
  if (n->inSequence) {
    ReportError("tween.child_control", "Restart was called on a tween inside a sequence; restart the sequence");
    return;
  }
  detail::Reset(*n, true);
  TweenManager& m = TweenManager::Current();
  n->firstUpdate = m.FirstUpdateForNewTween();
  if (!n->inList) {
    n->inList = true;
    m._nodes.push_back(n);
  }
}

void TweenHandle::Pause() {
  auto n = Lock();
  if (!n) return;
  if (n->inSequence) {
    ReportError("tween.child_control", "Pause was called on a tween inside a sequence; pause the sequence");
    return;
  }
  n->paused = true;
}
void TweenHandle::Play() {
  auto n = Lock();
  if (!n) return;
  if (n->inSequence) {
    ReportError("tween.child_control", "Play was called on a tween inside a sequence; play the sequence");
    return;
  }
  n->paused = false;
}
bool TweenHandle::IsActive() const {
  auto n = Lock();
  return n && !n->killed && !n->completed;
}
bool TweenHandle::IsPlaying() const {
  auto n = Lock();
  return n && !n->killed && !n->completed && !n->paused;
}
float TweenHandle::Duration() const {
  auto n = Lock();
  return n ? float(n->duration) : 0.0f;
}
float TweenHandle::Elapsed() const {
  auto n = Lock();
  return n && n->started ? float(n->loop * n->duration + n->time) : 0.0f;
}
const void* TweenHandle::TargetKey() const {
  auto n = Lock();
  return n ? n->key : nullptr;
}

SequenceHandle& SequenceHandle::Insert(float at, TweenHandle t) {
  auto s = Lock();
  if (!s) return *this;
  auto c = t.Lock();
  if (!c) {
    ReportError("tween.sequence_bad_child", "a tween added to a sequence has already ended; it is left out");
    return *this;
  }
  if (c == s || c->inSequence || detail::Contains(*c, s.get())) {
    ReportError("tween.sequence_bad_child",
                "a tween added to a sequence is already in one (or is the sequence itself); it is left out");
    return *this;
  }
  if (detail::BadNumber(at)) {
    ReportError("tween.bad_time", "a sequence position must be a finite number of seconds >= 0, got {}; using 0", at);
    at = 0;
  }
  if (c->loops < 0)
    ReportError("tween.sequence_infinite_loops", "a tween looping forever was added to a sequence; it plays once there");
  c->inSequence = true;
  c->paused = false;
  s->items.push_back({at, c->Span(), c, nullptr});
  s->lastAt = at;
  s->duration = std::max(s->duration, double(at) + c->Span());
  return *this;
}
SequenceHandle& SequenceHandle::Append(TweenHandle t) {
  auto s = Lock();
  return s ? Insert(float(s->duration), std::move(t)) : *this;
}
SequenceHandle& SequenceHandle::Join(TweenHandle t) {
  auto s = Lock();
  return s ? Insert(float(s->lastAt), std::move(t)) : *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (auto s = Lock()) {
    if (detail::BadNumber(seconds)) {
      ReportError("tween.bad_time", "an interval must be a finite number of seconds >= 0, got {}; using 0", seconds);
      seconds = 0;
    }
    s->lastAt = s->duration;
    s->duration += seconds;
  }
  return *this;
}
SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
  if (auto s = Lock()) {
    if (detail::BadNumber(seconds)) {
      ReportError("tween.bad_time", "an interval must be a finite number of seconds >= 0, got {}; using 0", seconds);
      seconds = 0;
    }
    for (auto& it : s->items) it.at += seconds;
    s->lastAt += seconds;
    s->duration += seconds;
  }
  return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
  if (auto s = Lock()) {
    s->items.push_back({s->duration, 0, nullptr, std::move(fn)});
    s->lastAt = s->duration;
  }
  return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> fn) {
  if (auto s = Lock()) {
    if (detail::BadNumber(at)) {
      ReportError("tween.bad_time", "a sequence position must be a finite number of seconds >= 0, got {}; using 0", at);
      at = 0;
    }
    s->items.push_back({at, 0, nullptr, std::move(fn)});
    s->lastAt = at;
    s->duration = std::max(s->duration, double(at));
  }
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Manager
// ---------------------------------------------------------------------------------------------

TweenManager::TweenManager() : _lastUpdateFrame(CurrentTime().frameCount), _previous(detail::g_manager) {
  detail::g_manager = this;
}
TweenManager::~TweenManager() {
  KillAll();
  if (detail::g_manager == this) detail::g_manager = _previous;
}
TweenManager& TweenManager::Current() {
  WC_ASSERT(detail::g_manager, "no tween manager is running");
  return *detail::g_manager;
}

uint64_t TweenManager::FirstUpdateForNewTween() const {
  // Made before this frame's tween update (in Update, say): that update must not move it yet.
  bool updatedThisFrame = _iterating > 0 || CurrentTime().frameCount == _lastUpdateFrame;
  return _updates + (updatedThisFrame ? 1 : 2);
}

TweenHandle TweenManager::Create(float duration, std::function<void()> start, std::function<void(float)> apply) {
  if (detail::BadNumber(duration)) {
    ReportError("tween.bad_duration", "a tween duration must be a finite number of seconds >= 0, got {}; using 0",
                duration);
    duration = 0;
  }
  auto n = std::make_shared<TweenNode>();
  n->duration = duration;
  n->start = std::move(start);
  n->apply = std::move(apply);
  n->firstUpdate = FirstUpdateForNewTween();
  n->inList = true;
  _nodes.push_back(n);
  return TweenHandle(n);
}

SequenceHandle TweenManager::CreateSequence() {
  auto h = Create(0, nullptr, nullptr);
  auto n = h.Lock();
  n->isSequence = true;
  n->ease = Ease::Linear;
  return SequenceHandle(n);
}

void TweenManager::Update(float dt, float unscaledDt) {
  ++_updates;
  _lastUpdateFrame = CurrentTime().frameCount;
  ++_iterating;
  // Tweens made during this pass sit past `count` and wait for the next frame. Nothing leaves the
  // list while it is walked, so the nodes stay alive.
  const size_t count = _nodes.size();
  for (size_t i = 0; i < count && i < _nodes.size(); ++i) {
    TweenNode& node = *_nodes[i];
    if (node.inSequence || node.killed || node.completed || node.firstUpdate > _updates) continue;
    detail::Advance(node, node.unscaled ? unscaledDt : dt);
  }
  --_iterating;
  Compact();
}

void TweenManager::Compact() {
  if (_iterating > 0) return;
  std::erase_if(_nodes, [](const std::shared_ptr<TweenNode>& x) {
    bool gone = x->inSequence || x->killed || x->completed;
    if (gone) x->inList = false;
    return gone;
  });
}

void TweenManager::KillAll() {
  for (auto& n : _nodes) detail::Silence(*n);
  Compact();
}

int TweenManager::Kill(const void* key, bool complete) {
  if (!key) return 0;
  int count = 0;
  ++_iterating;
  for (size_t i = 0; i < _nodes.size(); ++i) {
    std::shared_ptr<TweenNode> n = _nodes[i];  // callbacks may add to the list and move its slots
    if (n->inSequence || n->killed || n->completed) continue;
    if (n->key == key) {
      detail::KillNode(n, complete);
      ++count;
    } else if (n->isSequence) {
      count += detail::KillChildren(*n, key, complete);
    }
  }
  --_iterating;
  Compact();
  return count;
}

bool TweenManager::IsTweening(const void* key) const {
  if (!key) return false;
  for (auto& n : _nodes) {
    if (n->inSequence || n->killed || n->completed) continue;
    if (n->key == key || (n->isSequence && detail::HoldsKey(*n, key))) return true;
  }
  return false;
}

size_t TweenManager::CountEverywhere() { return detail::g_liveNodes; }

size_t TweenManager::ActiveCount() const {
  size_t c = 0;
  for (auto& n : _nodes) c += !n->inSequence && !n->killed && !n->completed;
  return c;
}

// ---------------------------------------------------------------------------------------------
// Factories
// ---------------------------------------------------------------------------------------------

namespace Tweens {

TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter) {
  if (!setter) {
    ReportError("tween.missing_accessor", "Tweens::Float was given no setter; the tween drives nothing");
    return TweenManager::Current().Create(duration, nullptr, nullptr);
  }
  return TweenManager::Current().Create(duration, nullptr, [from, to, setter = std::move(setter)](float p) {
    setter(from + (to - from) * p);
  });
}

namespace {
template <class T>
struct ValueState {
  std::function<T()> get;
  std::function<void(T)> set;
  T from{};
  T to{};
};

template <class T, class LerpFn>
TweenHandle ValueImpl(std::function<T()> getter, std::function<void(T)> setter, T to, float duration, LerpFn lerp) {
  if (!getter || !setter) {
    ReportError("tween.missing_accessor", "Tweens::Value needs both a getter and a setter; the tween drives nothing");
    return TweenManager::Current().Create(duration, nullptr, nullptr);
  }
  auto st = std::make_shared<ValueState<T>>(ValueState<T>{std::move(getter), std::move(setter), T{}, to});
  return TweenManager::Current().Create(
      duration, [st] { st->from = st->get(); }, [st, lerp](float p) { st->set(lerp(st->from, st->to, p)); });
}

template <class V>
V LerpLinear(V a, V b, float p) {
  return a + (b - a) * p;
}
}  // namespace

TweenHandle Value(std::function<float()> g, std::function<void(float)> s, float to, float d) {
  return ValueImpl<float>(std::move(g), std::move(s), to, d, LerpLinear<float>);
}
TweenHandle Value(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 to, float d) {
  return ValueImpl<Vec2>(std::move(g), std::move(s), to, d, LerpLinear<Vec2>);
}
TweenHandle Value(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 to, float d) {
  return ValueImpl<Vec3>(std::move(g), std::move(s), to, d, LerpLinear<Vec3>);
}
TweenHandle Value(std::function<Vec4()> g, std::function<void(Vec4)> s, Vec4 to, float d) {
  return ValueImpl<Vec4>(std::move(g), std::move(s), to, d, LerpLinear<Vec4>);
}
TweenHandle Value(std::function<Color()> g, std::function<void(Color)> s, Color to, float d) {
  return ValueImpl<Color>(std::move(g), std::move(s), to, d, [](Color a, Color b, float p) { return Color::Lerp(a, b, p); });
}
TweenHandle Value(std::function<Quat()> g, std::function<void(Quat)> s, Quat to, float d) {
  return ValueImpl<Quat>(std::move(g), std::move(s), to, d, [](Quat a, Quat b, float p) {
    // Shortest way; eased progress beyond [0, 1] (back, elastic) carries on along the same arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, p));
  });
}

TweenHandle DelayedCall(float seconds, std::function<void()> fn) {
  auto h = TweenManager::Current().Create(seconds, nullptr, nullptr);
  h.SetEase(Ease::Linear).OnComplete(std::move(fn));
  return h;
}

SequenceHandle Sequence() { return TweenManager::Current().CreateSequence(); }
int Kill(const void* key, bool complete) { return TweenManager::Current().Kill(key, complete); }
bool IsTweening(const void* key) { return TweenManager::Current().IsTweening(key); }

}  // namespace Tweens

}  // namespace wc
