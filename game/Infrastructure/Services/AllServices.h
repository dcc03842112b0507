// The service registry: one slot per service interface, global to the process. Services live for
// the whole run; the registry owns the ones registered with shared ownership.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace wildcat {

// The marker that every service interface extends.
class IService {
 public:
  virtual ~IService() = default;
};

class AllServices {
 public:
  static AllServices& Container();

  // Stores the implementation in the slot of TService; a second registration replaces the first.
  template <class TService>
  void RegisterSingle(std::shared_ptr<TService> implementation) {
    _slots[typeid(TService)] = std::shared_ptr<void>(implementation, implementation.get());
    _order.push_back(typeid(TService));
  }
  // Registers a service that something else owns and keeps alive for the run.
  template <class TService>
  void RegisterSingle(TService* implementation) {
    RegisterSingle(std::shared_ptr<TService>(std::shared_ptr<void>(), implementation));
  }
  // What the slot of TService holds, or null when it was never registered.
  template <class TService>
  TService* Single() const {
    auto it = _slots.find(typeid(TService));
    return it == _slots.end() ? nullptr : static_cast<TService*>(it->second.get());
  }

  // The interfaces in the order they were registered (start-up checks and tests).
  const std::vector<std::type_index>& RegistrationOrder() const { return _order; }
  // Forgets every service (between tests, and when a run ends).
  void Reset();

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> _slots;
  std::vector<std::type_index> _order;
};

}  // namespace wildcat
