// Multicast events. Handlers run in subscription order. Raising walks a snapshot of the handler
// list, so a subscribe or unsubscribe made inside a handler takes effect at the next raise (a
// handler removed mid-raise still runs in that raise, as the list was taken before). Subscribing
// and unsubscribing stay cheap with thousands of subscribers: the list is copied only when a
// raise in progress holds it.
//
// A subscription is a token the subscriber owns: dropping or resetting it unsubscribes. Tokens and
// events may die in either order. Copying an event yields an empty one: subscribers belong to an
// instance, never to its copy (templates are cloned by copy).
//
// LiveSubscriptions() tells how many handlers are subscribed across every event of the run, kept
// as they come and go (a soak that plays for an hour watches it for subscribers nobody drops).
// Like the events themselves, it belongs to the main thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wc {

namespace detail {
struct EventCore {
  virtual ~EventCore() = default;
  virtual void Remove(uint64_t id) = 0;
};
inline size_t g_liveSubscriptions = 0;
}  // namespace detail

// Handlers subscribed to any event now: an event that dies or is cleared takes its handlers along.
inline size_t LiveSubscriptions() { return detail::g_liveSubscriptions; }

class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : _core(std::move(core)), _id(id) {}
  Subscription(Subscription&& o) noexcept : _core(std::move(o._core)), _id(o._id) { o._id = 0; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      _core = std::move(o._core);
      _id = o._id;
      o._id = 0;
    }
    return *this;
  }
  // A copy is empty: subscriptions belong to the instance that made them (components are cloned
  // by copy, and a clone must not share its original's subscriptions).
  Subscription(const Subscription&) {}
  Subscription& operator=(const Subscription& o) {
    if (this != &o) Reset();
    return *this;
  }
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto c = _core.lock()) c->Remove(_id);
    _core.reset();
    _id = 0;
  }
  bool Active() const { return _id != 0 && !_core.expired(); }

 private:
  std::weak_ptr<detail::EventCore> _core;
  uint64_t _id = 0;
};

// A bag of subscriptions dropped together (on disable or destroy).
class SubscriptionSet {
 public:
  SubscriptionSet() = default;
  SubscriptionSet(const SubscriptionSet&) {}
  SubscriptionSet& operator=(const SubscriptionSet& o) {
    if (this != &o) Clear();
    return *this;
  }
  SubscriptionSet(SubscriptionSet&&) noexcept = default;
  SubscriptionSet& operator=(SubscriptionSet&&) noexcept = default;
  void Add(Subscription s) { _subs.push_back(std::move(s)); }
  SubscriptionSet& operator+=(Subscription s) {
    Add(std::move(s));
    return *this;
  }
  void Clear() { _subs.clear(); }
  bool Empty() const { return _subs.empty(); }

 private:
  std::vector<Subscription> _subs;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }
  // Moving carries the subscribers along with the instance they subscribed to.
  Event(Event&& o) noexcept : _core(std::move(o._core)) {}
  Event& operator=(Event&& o) noexcept {
    _core = std::move(o._core);
    return *this;
  }

  [[nodiscard]] Subscription Subscribe(Handler h) {
    auto& core = Core();
    uint64_t id = ++core->nextId;
    core->Writable().push_back({id, std::make_shared<Handler>(std::move(h))});
    ++core->live;
    ++detail::g_liveSubscriptions;
    return Subscription(std::weak_ptr<detail::EventCore>(core), id);
  }

  // Calls every handler of the list as it is now; the raise holds on to that list, so changes
  // made by handlers go to a copy and apply from the next raise.
  void Invoke(Args... args) const {
    if (!_core || !_core->list) return;
    std::shared_ptr<const List> snapshot = _core->list;
    for (const auto& e : *snapshot)
      if (e.handler) (*e.handler)(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  bool HasSubscribers() const { return _core && _core->live > 0; }
  size_t SubscriberCount() const { return _core ? _core->live : 0; }
  void Clear() {
    if (!_core) return;
    _core->list.reset();
    detail::g_liveSubscriptions -= _core->live;
    _core->live = 0;
  }

 private:
  struct Entry {
    uint64_t id;                       // ids grow along the list
    std::shared_ptr<Handler> handler;  // null once unsubscribed (until the list is compacted)
  };
  using List = std::vector<Entry>;
  struct CoreImpl : detail::EventCore {
    std::shared_ptr<List> list;
    size_t live = 0;
    uint64_t nextId = 0;
    ~CoreImpl() override { detail::g_liveSubscriptions -= live; }

    // The list to change. Only while a raise walks it (it is shared then) is it copied first, so
    // subscribing and unsubscribing cost O(1) and O(log n) outside raises, and a raise that
    // changes the list pays one copy.
    List& Writable() {
      if (!list) {
        list = std::make_shared<List>();
      } else if (list.use_count() > 1) {
        auto next = std::make_shared<List>();
        next->reserve(live + 1);
        for (const auto& e : *list)
          if (e.handler) next->push_back(e);
        list = std::move(next);
      }
      return *list;
    }
    static typename List::iterator Find(List& l, uint64_t id) {
      auto it = std::lower_bound(l.begin(), l.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
      return it != l.end() && it->id == id && it->handler ? it : l.end();
    }
    void Remove(uint64_t id) override {
      if (!list || Find(*list, id) == list->end()) return;
      List& l = Writable();
      Find(l, id)->handler.reset();
      --live;
      --detail::g_liveSubscriptions;
      // Holes are squeezed out once they are most of the list (never under a raise: it was copied).
      if (l.size() >= 16 && live * 2 < l.size())
        std::erase_if(l, [](const Entry& e) { return !e.handler; });
    }
  };
  std::shared_ptr<CoreImpl>& Core() {
    if (!_core) _core = std::make_shared<CoreImpl>();
    return _core;
  }
  std::shared_ptr<CoreImpl> _core;
};

}  // namespace wc
