#include "engine/tween/Tween.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace wc {

namespace detail {

struct TweenNode {
  // Settings.
  float duration = 0;
  float delay = 0;
  Ease ease = kDefaultEase;
  bool unscaled = false;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::function<void()> start;
  std::function<void(float)> apply;
  std::function<void()> onComplete, onUpdate, onKill;
  const void* key = nullptr;
  AlivePtr alive;
  bool hasAlive = false;
  // State.
  float time = 0;  // since the (first) start of this loop, delay included
  int loopsDone = 0;
  bool started = false, completed = false, killed = false, paused = false;
  bool inSequence = false, inList = false, backward = false, restartRequested = false;
  uint64_t createdFrame = 0;
  bool createdDuringUpdate = false;
  // Sequences.
  bool isSequence = false;
  struct Child {
    float at;
    std::shared_ptr<TweenNode> node;
  };
  struct Callback {
    float at;
    std::function<void()> fn;
    bool fired = false;
  };
  std::vector<Child> children;
  std::vector<Callback> callbacks;
  float lastAppendAt = 0;

  bool TargetDead() const { return hasAlive && (!alive || !alive->object); }
  float Total() const { return delay + duration; }
};

namespace {
constexpr float kEps = 1e-5f;

void ResetState(TweenNode& n) {
  n.time = 0;
  n.loopsDone = 0;
  n.started = false;
  n.completed = false;
  n.backward = false;
  for (auto& c : n.children) ResetState(*c.node);
  for (auto& cb : n.callbacks) cb.fired = false;
}

void Evaluate(TweenNode& n, float t);

void SequenceGoto(TweenNode& s, float local) {
  for (size_t i = 0; i < s.children.size(); ++i) {
    TweenNode& c = *s.children[i].node;
    float ct = local - s.children[i].at;
    if (ct < 0 || c.completed || c.killed) continue;
    if (c.TargetDead()) {
      c.killed = true;
      continue;
    }
    c.time = ct;
    Evaluate(c, std::min(ct, c.Total()));
    if (ct + kEps >= c.Total() && !c.killed) {
      c.completed = true;
      if (c.onComplete) c.onComplete();
    }
    if (s.killed) return;
  }
  for (size_t i = 0; i < s.callbacks.size(); ++i) {
    auto& cb = s.callbacks[i];
    if (!cb.fired && local + kEps >= cb.at) {
      cb.fired = true;
      if (cb.fn) cb.fn();
      if (s.killed) return;
    }
  }
}

void Evaluate(TweenNode& n, float t) {
  if (t + kEps < n.delay && !(n.delay <= 0)) return;
  if (!n.started) {
    n.started = true;
    if (n.start) n.start();
    if (n.killed) return;
  }
  float local = std::max(0.0f, t - n.delay);
  if (n.isSequence) {
    SequenceGoto(n, n.backward ? n.duration - local : local);
  } else {
    float p = n.duration <= 0 ? 1.0f : std::clamp(local / n.duration, 0.0f, 1.0f);
    if (local + kEps >= n.duration) p = 1.0f;
    if (n.backward) p = 1.0f - p;
    if (n.apply) n.apply(EaseValue(n.ease, p));
  }
  if (n.onUpdate && !n.killed) n.onUpdate();
}

// Advances a top-level node; true when it is finished (completed, killed or its target died).
bool Advance(TweenNode& n, float dt) {
  if (n.killed || n.completed) return true;
  if (n.TargetDead()) {
    n.killed = true;  // silently: no callbacks
    return true;
  }
  if (n.paused) return false;
  n.time += dt;
  float total = n.Total();
  Evaluate(n, std::min(n.time, total));
  if (n.killed) return true;
  if (n.time + kEps < total) return false;
  n.loopsDone++;
  if (n.loops < 0 || n.loopsDone < n.loops) {
    float over = std::max(0.0f, n.time - total);
    n.delay = 0;  // a delay applies once, before the first loop
    n.time = over;
    if (n.loopType == LoopType::Yoyo) n.backward = !n.backward;
    if (n.loopType == LoopType::Incremental) n.started = false;
    for (auto& c : n.children) ResetState(*c.node);
    for (auto& cb : n.callbacks) cb.fired = false;
    return false;
  }
  n.completed = true;
  if (n.onComplete) n.onComplete();
  if (n.restartRequested) {
    n.restartRequested = false;
    return false;
  }
  return n.completed || n.killed;
}

bool NodeTweens(const TweenNode& n, const void* key) {
  if (n.killed || n.completed) return false;
  if (n.key == key && key) return true;
  for (auto& c : n.children)
    if (NodeTweens(*c.node, key)) return true;
  return false;
}

TweenManager* g_manager = nullptr;
}  // namespace
}  // namespace detail

using detail::TweenNode;

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease e) {
  if (auto n = Lock()) n->ease = e;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float s) {
  if (auto n = Lock()) n->delay = std::max(0.0f, s);
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
  if (auto n = Lock()) n->unscaled = unscaled;
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (auto n = Lock()) {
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
    n->hasAlive = bool(alive);
    n->alive = std::move(alive);
  }
  return *this;
}

void TweenHandle::Kill(bool complete) {
  auto n = Lock();
  if (!n || n->killed || n->completed) return;
  if (complete && !n->TargetDead()) {
    n->time = n->Total();
    detail::Evaluate(*n, n->Total());
    if (!n->killed) {
      n->completed = true;
      if (n->onComplete) n->onComplete();
    }
  }
  n->killed = true;
  n->restartRequested = false;
  if (n->onKill) n->onKill();
}

void TweenHandle::Restart() {
  auto n = Lock();
  if (!n || n->inSequence) return;
  bool wasCompleting = n->completed;
  detail::ResetState(*n);
  n->killed = false;
  n->paused = false;
  if (wasCompleting) n->restartRequested = true;
  if (!n->inList) {
    n->inList = true;
    TweenManager::Current()._nodes.push_back(n);
  }
}

void TweenHandle::Pause() {
  if (auto n = Lock()) n->paused = true;
}
void TweenHandle::Play() {
  if (auto n = Lock()) n->paused = false;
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
  return n ? n->duration : 0;
}
float TweenHandle::Elapsed() const {
  auto n = Lock();
  return n ? n->time : 0;
}
const void* TweenHandle::TargetKey() const {
  auto n = Lock();
  return n ? n->key : nullptr;
}

SequenceHandle& SequenceHandle::Insert(float at, TweenHandle t) {
  auto s = Lock();
  auto c = t.Lock();
  if (!s || !c || c == s || c->inSequence) return *this;
  c->inSequence = true;
  s->children.push_back({at, c});
  s->lastAppendAt = at;
  s->duration = std::max(s->duration, at + c->Total());
  return *this;
}
SequenceHandle& SequenceHandle::Append(TweenHandle t) {
  auto s = Lock();
  return s ? Insert(s->duration, std::move(t)) : *this;
}
SequenceHandle& SequenceHandle::Join(TweenHandle t) {
  auto s = Lock();
  if (!s) return *this;
  float at = s->lastAppendAt;
  Insert(at, std::move(t));
  s->lastAppendAt = at;
  return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (auto s = Lock()) s->duration += std::max(0.0f, seconds);
  return *this;
}
SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
  if (auto s = Lock()) {
    seconds = std::max(0.0f, seconds);
    for (auto& c : s->children) c.at += seconds;
    for (auto& cb : s->callbacks) cb.at += seconds;
    s->duration += seconds;
  }
  return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
  if (auto s = Lock()) s->callbacks.push_back({s->duration, std::move(fn)});
  return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> fn) {
  if (auto s = Lock()) {
    s->callbacks.push_back({at, std::move(fn)});
    s->duration = std::max(s->duration, at);
  }
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Manager
// ---------------------------------------------------------------------------------------------

TweenManager::TweenManager() {
  if (!detail::g_manager) detail::g_manager = this;
}
TweenManager::~TweenManager() {
  if (detail::g_manager == this) detail::g_manager = nullptr;
}
TweenManager& TweenManager::Current() {
  WC_ASSERT(detail::g_manager, "no tween manager is running");
  return *detail::g_manager;
}

TweenHandle TweenManager::Create(float duration, std::function<void()> start, std::function<void(float)> apply) {
  auto n = std::make_shared<TweenNode>();
  n->duration = std::max(0.0f, duration);
  n->start = std::move(start);
  n->apply = std::move(apply);
  n->createdFrame = _frame;
  n->createdDuringUpdate = _updating > 0;
  n->inList = true;
  _nodes.push_back(n);
  return TweenHandle(n);
}

SequenceHandle TweenManager::CreateSequence() {
  auto h = Create(0, nullptr, nullptr);
  h.Lock()->isSequence = true;
  h.Lock()->ease = Ease::Linear;
  return SequenceHandle(h.Lock());
}

void TweenManager::Update(float dt, float unscaledDt) {
  ++_frame;
  ++_updating;
  size_t n = _nodes.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenNode> node = _nodes[i];
    if (node->inSequence || node->killed || node->completed) continue;
    // A tween first advances in the frame after the one it was made in.
    if (!node->createdDuringUpdate && node->createdFrame + 1 == _frame && node->time == 0 && !node->started) continue;
    detail::Advance(*node, node->unscaled ? unscaledDt : dt);
  }
  --_updating;
  std::erase_if(_nodes, [](const std::shared_ptr<TweenNode>& x) {
    bool gone = x->inSequence || x->killed || (x->completed && !x->restartRequested);
    if (gone) x->inList = false;
    return gone;
  });
}

void TweenManager::KillAll() {
  for (auto& n : _nodes) {
    n->killed = true;
    n->inList = false;
  }
  _nodes.clear();
}

int TweenManager::Kill(const void* key, bool complete) {
  int count = 0;
  auto copy = _nodes;
  for (auto& n : copy) {
    if (n->inSequence || n->killed || n->completed) continue;
    if (detail::NodeTweens(*n, key)) {
      TweenHandle(n).Kill(complete);
      ++count;
    }
  }
  return count;
}

bool TweenManager::IsTweening(const void* key) const {
  for (auto& n : _nodes)
    if (!n->inSequence && detail::NodeTweens(*n, key)) return true;
  return false;
}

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
  return TweenManager::Current().Create(duration, nullptr, [from, to, setter = std::move(setter)](float p) {
    setter(from + (to - from) * p);
  });
}

namespace {
template <class T, class LerpFn>
TweenHandle ValueImpl(std::function<T()> getter, std::function<void(T)> setter, T to, float duration, LerpFn lerp) {
  auto start = std::make_shared<T>();
  return TweenManager::Current().Create(
      duration, [start, getter] { *start = getter(); },
      [start, setter = std::move(setter), to, lerp](float p) { setter(lerp(*start, to, p)); });
}
}  // namespace

TweenHandle Value(std::function<float()> g, std::function<void(float)> s, float to, float d) {
  return ValueImpl<float>(std::move(g), std::move(s), to, d, [](float a, float b, float p) { return a + (b - a) * p; });
}
TweenHandle Value(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 to, float d) {
  return ValueImpl<Vec3>(std::move(g), std::move(s), to, d, [](Vec3 a, Vec3 b, float p) { return a + (b - a) * p; });
}
TweenHandle Value(std::function<Color()> g, std::function<void(Color)> s, Color to, float d) {
  return ValueImpl<Color>(std::move(g), std::move(s), to, d, [](Color a, Color b, float p) { return Color::Lerp(a, b, p); });
}

SequenceHandle Sequence() { return TweenManager::Current().CreateSequence(); }
int Kill(const void* key, bool complete) { return TweenManager::Current().Kill(key, complete); }
bool IsTweening(const void* key) { return TweenManager::Current().IsTweening(key); }

}  // namespace Tweens

}  // namespace wc
