/*
 * Writes two independent JSON facts by string building: what the HUD's panels offer now, and what
 * the hired worker is doing and carrying. DumpWindow adds a field only for a panel that passes its
 * checks, so an absent key means there is nothing to press. DumpWorker keeps a fixed set of keys
 * and uses null for what it cannot tell. Both look their root object up afresh on each call and
 * return null without it.
 */
#include "game/Diagnostics/WindowStateDump.h"

#include "engine/data/Json.h"
#include "engine/scene/Engine.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/HeadUpDisplay.h"
#include "game/WorkersLogic/WorkersSystem.h"

namespace wildcat {

namespace {
std::string Bool(bool b) { return b ? "true" : "false"; }
std::string Quoted(const std::string& s) {
  std::string out;
  wc::AppendJsonString(out, s);
  return out;
}
}  // namespace

std::string DumpWindow() {
  auto* hud = wc::FindObjectOfType<HeadUpDisplay>();
  if (!hud) return "null";
  std::string out;
  // The first field opens the object and later ones add a comma, so callers need not know which
  // came before. If no field is written, out stays empty and the function returns null instead of
  // an unclosed brace.
  auto field = [&out](const char* key, const std::string& value) {
    out += out.empty() ? "{" : ",";
    out += Quoted(key) + ":" + value;
  };
  if (UpgradePanelsHolder* window = hud->UpgradePanelsHolder()) {
    if (UpgradePanel* page = window->ShownPanel()) {
      field("page", Quoted(wc::EnumName(page->UpgradeType())));
      std::string rows = "[";
      for (auto& row : page->StatPanels()) {
        // Skipped before the comma, so a missing row leaves no gap in the array.
        if (!row) continue;
        if (rows.size() > 1) rows += ",";
        wc::Button* buy = row->BuyButton();
        rows += "{\"stat\":" + Quoted(std::string(row->ItemId())) + ",\"level\":" + std::to_string(row->CurrentLevel()) +
                ",\"price\":" + wc::FormatFloat(row->CurrentPrice()) + ",\"can_buy\":" + Bool(row->CanBuy()) +
                ",\"buy_path\":" + (buy ? Quoted(buy->gameObject().Path()) : std::string("null")) + "}";
      }
      field("rows", rows + "]");
    }
  }
  if (ChangeLocationPanel* offer = hud->ChangeLocationPanel(); offer && offer->IsOffered() && offer->NextLevelButton())
    field("offer_path", Quoted(offer->NextLevelButton()->gameObject().Path()));
  // The button is part of the condition because both fields below dereference it.
  if (HireWorkerPanel* hire = hud->HireWorkerPanel(); hire && hire->IsShown() && hire->BuyButton()) {
    field("hire_path", Quoted(hire->BuyButton()->gameObject().Path()));
    field("hire_can_buy", Bool(hire->BuyButton()->IsInteractable()));
  }
  return out.empty() ? "null" : out + "}";
}

std::string DumpWorker() {
  auto* system = wc::FindObjectOfType<WorkersSystem>();
  if (!system) return "null";
  Worker* worker = system->Worker();
  // These defaults are valid JSON as they stand, so without a worker the result still has its four
  // keys.
  std::string state = "null";
  std::string position = "null";
  std::string load = "null";
  if (worker) {
    wc::Vec3 p = worker->transform().position();
    position = "[" + wc::FormatFloat(p.x) + "," + wc::FormatFloat(p.y) + "," + wc::FormatFloat(p.z) + "]";
    if (WorkerStateMachine* machine = worker->AIHandler() ? worker->AIHandler()->StateMachine() : nullptr) {
      IExitableState* active = machine->ActiveState();
      // States are told apart by identity: the active pointer is compared with the machine's own
      // instance of each type. A state other than these three leaves null.
      if (active == machine->GetState<ItemsCollectingState>()) state = Quoted("collecting");
      else if (active == machine->GetState<GiveItemsState>()) state = Quoted("giving");
      else if (active == machine->GetState<ReturnToBaseState>()) state = Quoted("returning");
    }
    if (WorkerItemsCollector* collector = worker->ItemsCollector()) {
      const InventoryData& inv = collector->Inventory();
      load = "{\"items\":{";
      // A flag is needed here because load already holds the opening text, so its length cannot
      // show whether an item was written.
      bool first = true;
      for (const Item& i : inv.Items) {
        if (!first) load += ",";
        first = false;
        load += Quoted(wc::EnumName(i.ItemType)) + ":" + std::to_string(i.Weight);
      }
      load += "},\"weight\":" + std::to_string(inv.GetCurrentWeight()) + ",\"capacity\":" + std::to_string(inv.MaxItemsWeight) + "}";
    }
  }
  // Whether he is bought is asked of the system, not the worker, so it can be told while worker is
  // null.
  return "{\"bought\":" + Bool(system->IsWorkerBought()) + ",\"state\":" + state + ",\"position\":" + position +
         ",\"load\":" + load + "}";
}

}  // namespace wildcat
