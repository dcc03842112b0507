/*
 * Works out afresh on each Update which single hint a mine visit needs, from the mining mode, the
 * goods gathered so far, the oil deposits left and the state of the arm. Update decides and hands
 * its choice to Show, which moves the tapping or the dragging hand, or to Hide. What is on screen
 * is remembered in _shown, so the hands are switched only when the hint changes. The owner has to
 * keep calling Update, and calls Hide when its step ends.
 */
#include "game/Tutorial/MineVisitGuide.h"

#include "engine/physics/Physics.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/Data/Inventory/InventoryData.h"
#include "game/MinesLogic/Mine.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorMovement.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/Tutorial/TutorialHands/ClickingTutorialHand.h"
#include "game/Tutorial/TutorialPointers.h"
#include "game/UI/HUD/HeadUpDisplay.h"

#include <limits>

namespace wildcat {

// The inventory is kept as a plain pointer and must outlive the guide. The scene objects are kept
// as handles, which are tested before use.
MineVisitGuide::MineVisitGuide(HeadUpDisplay* headUpDisplay, MiningSystem* miningSystem,
                               ClickingTutorialHand* clickingHand, wc::Transform* draggingHand,
                               const std::vector<Mine*>& mines, InventoryData& inventoryData,
                               std::optional<ItemType> wanted)
    : _headUpDisplay(headUpDisplay),
      _miningSystem(miningSystem),
      _clickingHand(clickingHand),
      _draggingHand(draggingHand),
      _mines(mines.begin(), mines.end()),
      _inventoryData(&inventoryData),
      _wanted(wanted) {}

// Without a mining system the answer is false, so a caller goes on as if the car were driving.
bool MineVisitGuide::InMine() const { return _miningSystem && _miningSystem->Mode() != MiningMode::driving; }

void MineVisitGuide::Update() {
  MiningSystem* mining = _miningSystem.get();
  Manipulator* arm = mining ? mining->Manipulator() : nullptr;
  ControlPanelUI* controls = _headUpDisplay ? _headUpDisplay->ControlPanelUI() : nullptr;
  if (!mining || !arm || !controls || mining->Mode() != MiningMode::mining) return Hide();

  DestructibleMinesController* interiors = mining->DestructibleMinesController();
  DestructibleMine* interior = interiors ? interiors->SpawnedMine(mining->CurrentActivatedMineType()) : nullptr;
  // What the mine will throw out: whole items only, the rest of each kind is lost.
  ItemsSpawner* spawner = nullptr;
  // The mine in the level and its interior are separate objects, matched by mine type. The spawner
  // is needed only for the weight of one item.
  for (auto& mine : _mines)
    if (mine && mine->MineType() == mining->CurrentActivatedMineType()) spawner = mine->ItemsSpawner();
  int64_t coming = 0, wantedComing = 0;
  if (interior && interior->CollectedItemsWeights())
    for (auto& [type, weight] : *interior->CollectedItemsWeights()) {
      // Rounds down to whole items: a weight of 10 at 3 an item gives 3 items, so 9 counts.
      // Without a spawner one unit counts as an item, and a weight of zero or less per item skips
      // the division.
      int one = spawner ? spawner->WeightOfOne(type) : 1;
      int64_t whole = one > 0 ? int64_t(weight / one) * one : weight;
      coming += whole;
      if (_wanted && type == *_wanted) wantedComing += whole;
    }
  // With a limit of 20 and 5 on board there is room for 15, so 14 coming is too little and 15 is
  // enough. The test for more than zero matters when the car is already full: room is then 0, and
  // an empty visit would otherwise pass as finished.
  int64_t room = _inventoryData->MaxItemsWeight - _inventoryData->GetCurrentWeight();
  bool collected = _wanted ? wantedComing > 0 : coming > 0 && coming >= room;

  // The arm's head, where the drill and the pump meet the ground; the interior lies in the x-y
  // plane, and the drag area steers in it as the finger moves on the screen.
  wc::Transform* head = arm->Movement() && arm->Movement()->Rigidbody() ? &arm->Movement()->Rigidbody()->transform()
                                                                         : &arm->transform();
  // A zero vector stands for no deposit found, so each deposit that is found must give a direction
  // that isn't zero.
  wc::Vec2 toDeposit(0);
  if (interior) {
    float best = std::numeric_limits<float>::infinity();
    for (auto& deposit : interior->OilDeposits()) {
      if (!deposit || !deposit->gameObject().activeInHierarchy()) continue;
      wc::Vec3 d = deposit->transform().position() - head->position();
      float distance = glm::length(wc::Vec2(d.x, d.y));
      if (distance < best) {
        best = distance;
        // An offset of (3, 4) has length 5 and becomes (0.6, 0.8). With the head practically on
        // the deposit there is no usable direction and the division could be by zero, so straight
        // down is taken, which still counts as a deposit left.
        toDeposit = distance > 1e-4f ? wc::Vec2(d.x, d.y) / distance : wc::Vec2(0, -1);
      }
    }
  }
  bool depositLeft = toDeposit != wc::Vec2(0);

  using State = Manipulator::ArmState;
  State state = arm->CurrentArmState();
  wc::Transform* exit = controls->ExitFromManipulatorButtonTransform();
  bool exitShown = exit && exit->gameObject().activeInHierarchy();
  // While goods are lacking and a deposit remains, the arm has to be down to work, so a raised arm
  // gets the switch hint. In the other case the arm has to come up before leaving, so the same
  // hint now serves to raise it.
  if (!collected && depositLeft) {
    if (state == State::Lowered) return Show(Hint::Steer, toDeposit);
    if (state == State::Raised) return Show(Hint::Toggle, {});
  } else {
    if (state == State::Lowered) return Show(Hint::Toggle, {});
    if (state == State::Raised && exitShown) return Show(Hint::Exit, {});
  }
  Hide();  // the arm is on its way: nothing to do but wait
}

// Needs a control panel, which Update has checked before it gets here.
void MineVisitGuide::Show(Hint hint, wc::Vec2 direction) {
  ControlPanelUI* controls = _headUpDisplay ? _headUpDisplay->ControlPanelUI() : nullptr;
  wc::GameObject* tap = _clickingHand ? &_clickingHand->gameObject() : nullptr;
  wc::GameObject* drag = _draggingHand ? &_draggingHand->gameObject() : nullptr;
  if (hint == Hint::Steer) {
    if (_shown != Hint::Steer) {
      TutorialPointers::HideHand(tap);
      TutorialPointers::ShowHand(drag, controls->DragAreaTransform());
    }
    // Runs on each call, not just on a change of hint, because the direction shifts as the arm
    // moves and deposits run out.
    if (auto* placement = drag ? drag->GetComponent<HandPlacement>() : nullptr) placement->SetDirection(direction);
  } else if (_shown != hint) {
    TutorialPointers::HideHand(drag);
    TutorialPointers::ShowHand(tap, hint == Hint::Exit ? controls->ExitFromManipulatorButtonTransform()
                                                       : controls->ToggleMiningButtonTransform());
  }
  _shown = hint;
}

void MineVisitGuide::Hide() {
  if (_shown == Hint::None) return;
  TutorialPointers::HideHand(_clickingHand ? &_clickingHand->gameObject() : nullptr);
  // The direction is cleared before the hand is hidden, so the next showing doesn't start from the
  // old one.
  if (wc::Transform* drag = _draggingHand.get()) {
    if (auto* placement = drag->gameObject().GetComponent<HandPlacement>()) placement->SetDirection({});
    TutorialPointers::HideHand(&drag->gameObject());
  }
  _shown = Hint::None;
}

}  // namespace wildcat
