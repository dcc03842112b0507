// Multicast events. Handlers run in subscription order. Raising walks a snapshot of the handler
// list, so a subscribe or unsubscribe made inside a handler takes effect at the next raise (a
// handler removed mid-raise still runs in that raise, as the list was taken before).
//
// A subscription is a token the subscriber owns: dropping or resetting it unsubscribes. Tokens and
// events may die in either order. Copying an event yields an empty one: subscribers belong to an
// instance, never to its copy (templates are cloned by copy).
#pragma once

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
}  // namespace detail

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
    auto next = std::make_shared<List>(core->list ? *core->list : List{});
    next->push_back({id, std::make_shared<Handler>(std::move(h))});
    core->list = std::move(next);
    return Subscription(std::weak_ptr<detail::EventCore>(core), id);
  }

  // Calls every handler of the snapshot taken now.
  void Invoke(Args... args) const {
    if (!_core || !_core->list) return;
    std::shared_ptr<const List> snapshot = _core->list;
    for (const auto& e : *snapshot) (*e.handler)(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  bool HasSubscribers() const { return _core && _core->list && !_core->list->empty(); }
  size_t SubscriberCount() const { return _core && _core->list ? _core->list->size() : 0; }
  void Clear() {
    if (_core) _core->list.reset();
  }

 private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<Handler> handler;
  };
  using List = std::vector<Entry>;
  struct CoreImpl : detail::EventCore {
    std::shared_ptr<const List> list;
    uint64_t nextId = 0;
    void Remove(uint64_t id) override {
      if (!list) return;
      auto next = std::make_shared<List>();
      next->reserve(list->size());
      for (const auto& e : *list)
        if (e.id != id) next->push_back(e);
      list = std::move(next);
    }
  };
  std::shared_ptr<CoreImpl>& Core() {
    if (!_core) _core = std::make_shared<CoreImpl>();
    return _core;
  }
  std::shared_ptr<CoreImpl> _core;
};

}  // namespace wc
