// The renderer's view of the scene: each drawable component type keeps the list of its enabled
// instances (added in OnEnable, removed in OnDisable), so a frame never searches the hierarchy.
// The slot index lives in the component.
#pragma once

#include "engine/core/PerInstance.h"

#include <algorithm>
#include <vector>

namespace wc {

// The component's index in its list, -1 while not in it; a copy starts unregistered.
using EnabledSlot = PerInstance<int, -1>;

// `Ordered` keeps enable order (cameras, lights: "the first enabled one" matters); otherwise a
// removal swaps the last item into the hole.
template <class T, bool Ordered = false>
class EnabledList {
 public:
  void Add(T* item, EnabledSlot& slotRef) {
    int& slot = slotRef;
    if (slot >= 0) return;
    slot = int(_items.size());
    _items.push_back(item);
  }
  void Remove(T* item, EnabledSlot& slotRef) {
    int& slot = slotRef;
    if (slot < 0) return;
    size_t i = size_t(slot);
    slot = -1;
    if (i >= _items.size() || _items[i] != item) return;
    if constexpr (Ordered) {
      _items.erase(_items.begin() + std::ptrdiff_t(i));
      for (size_t k = i; k < _items.size(); ++k) SlotOf(_items[k]) = int(k);
    } else {
      _items[i] = _items.back();
      _items.pop_back();
      if (i < _items.size()) SlotOf(_items[i]) = int(i);
    }
  }
  const std::vector<T*>& Items() const { return _items; }

 private:
  static EnabledSlot& SlotOf(T* t) { return t->_slot; }
  std::vector<T*> _items;
};

}  // namespace wc
