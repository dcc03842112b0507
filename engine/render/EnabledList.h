// The renderer's view of the scene: each drawable component type keeps the list of its enabled
// instances (added in OnEnable, removed in OnDisable), so a frame never searches the hierarchy.
// The slot index lives in the component; a copy starts unregistered.
#pragma once

#include <algorithm>
#include <vector>

namespace wc {

struct EnabledSlot {
  int index = -1;
  EnabledSlot() = default;
  EnabledSlot(const EnabledSlot&) {}
  EnabledSlot& operator=(const EnabledSlot&) { return *this; }
};

// `Ordered` keeps enable order (cameras, lights: "the first enabled one" matters); otherwise a
// removal swaps the last item into the hole.
template <class T, bool Ordered = false>
class EnabledList {
 public:
  void Add(T* item, EnabledSlot& slot) {
    if (slot.index >= 0) return;
    slot.index = int(_items.size());
    _items.push_back(item);
  }
  void Remove(T* item, EnabledSlot& slot) {
    if (slot.index < 0) return;
    size_t i = size_t(slot.index);
    slot.index = -1;
    if (i >= _items.size() || _items[i] != item) return;
    if constexpr (Ordered) {
      _items.erase(_items.begin() + std::ptrdiff_t(i));
      for (size_t k = i; k < _items.size(); ++k) SlotOf(_items[k]).index = int(k);
    } else {
      _items[i] = _items.back();
      _items.pop_back();
      if (i < _items.size()) SlotOf(_items[i]).index = int(i);
    }
  }
  const std::vector<T*>& Items() const { return _items; }

 private:
  static EnabledSlot& SlotOf(T* t) { return t->_slot; }
  std::vector<T*> _items;
};

}  // namespace wc
