// The hands that see a new player through a mine visit while a step waits for goods that only a
// finished visit throws out: with the arm up, the hand taps the drill switch; with it down, the
// dragging hand swipes toward the nearest oil pocket, pocket after pocket, until the visit has
// pumped out enough to fill the car (counted as the whole items the mine will throw out), or one
// item of the good the step asks for, or no pocket is left; then the hand taps the switch again to raise the arm, and the exit button once
// it shows. Outside mining mode it shows nothing.
#pragma once

#include "engine/scene/Ref.h"
#include "game/Data/Inventory/Item.h"

#include <optional>
#include <vector>

namespace wildcat {

class HeadUpDisplay;
class MiningSystem;
class ClickingTutorialHand;
class Mine;
struct InventoryData;

class MineVisitGuide {
 public:
  // Without `wanted`, the visit is enough once it fills the car; with it, once one item of it comes.
  MineVisitGuide(HeadUpDisplay* headUpDisplay, MiningSystem* miningSystem, ClickingTutorialHand* clickingHand,
                 wc::Transform* draggingHand, const std::vector<Mine*>& mines, InventoryData& inventoryData,
                 std::optional<ItemType> wanted = std::nullopt);
  // The car is in a mine (or on its way in or out): the level's pointers have nothing to show.
  bool InMine() const;
  // Shows the hand the visit needs now (at most one).
  void Update();
  void Hide();

 private:
  enum class Hint { None, Toggle, Steer, Exit };
  void Show(Hint hint, wc::Vec2 direction);

  wc::Ref<HeadUpDisplay> _headUpDisplay;
  wc::Ref<MiningSystem> _miningSystem;
  wc::Ref<ClickingTutorialHand> _clickingHand;
  wc::Ref<wc::Transform> _draggingHand;
  std::vector<wc::Ref<Mine>> _mines;
  InventoryData* _inventoryData;
  std::optional<ItemType> _wanted;
  Hint _shown = Hint::None;
};

}  // namespace wildcat
