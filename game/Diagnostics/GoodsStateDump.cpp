/*
 * Writes the current state of mines, fuel stations and the hero's load and barrel as JSON text.
 * Each function reads live scene objects or the progress record at the moment of the call and
 * changes neither. The text is assembled by hand, with names and paths going through
 * AppendJsonString for quoting. Components that may be absent are checked first and come out as
 * null, 0 or false, so a partly built level can still be dumped.
 */
#include "game/Diagnostics/GoodsStateDump.h"

#include "engine/data/Json.h"
#include "engine/scene/Engine.h"
#include "game/FuelStationLogic/FuelKeeper.h"
#include "game/FuelStationLogic/FuelStation.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/MinesLogic/Mine.h"
#include "game/MinesLogic/MineLockerController.h"
#include "game/Player/FuelLogic/FuelHolder.h"
#include "game/Player/Hero.h"
#include "game/Player/InventoryMaxViewer.h"

#include <set>

namespace wildcat {

namespace {

// A missing transform gives a bare null, not a quoted string, so a reader can tell it from a path.
std::string PathOf(const wc::Transform* t) {
  std::string out;
  wc::AppendJsonString(out, t ? t->gameObject().Path() : std::string());
  return t ? out : std::string("null");
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// A key for each object by its name, made unique when two share one ("FuelStation", "FuelStation#2").
std::string UniqueKey(std::set<std::string>& used, const std::string& name) {
  std::string key = name;
  // Counts on past names already taken: objects named A, A#2 and A yield A, A#2 and A#3. The
  // numbers follow the order in which the objects were found, so they do not identify an object by
  // themselves.
  for (int i = 2; used.count(key); ++i) key = name + "#" + std::to_string(i);
  used.insert(key);
  return key;
}

}  // namespace

std::string DumpMines() {
  std::string out = "{";
  std::set<std::string> used;
  for (Mine* mine : wc::FindObjectsOfType<Mine>()) {
    // Length 1 means only the opening brace is there, so the comma goes before every entry but the
    // first.
    if (out.size() > 1) out += ",";
    wc::AppendJsonString(out, UniqueKey(used, mine->gameObject().name()));
    FuelData* fuel = mine->MineFuelViewController() ? mine->MineFuelViewController()->GetFuelData() : nullptr;
    auto* locker = mine->GetComponent<MineLockerController>();
    // Either lock is enough; a mine with neither component reads as unlocked.
    bool locked = (locker && locker->IsLocked()) || (mine->GetEnterObserver() && mine->GetEnterObserver()->IsLocked());
    size_t spawned = mine->ItemsSpawner() ? mine->ItemsSpawner()->SpawnedItems().size() : 0;
    // Null fuel means there is no fuel data, which differs from a mine whose fuel is 0.
    out += ":{\"fuel\":" + (fuel ? wc::FormatFloat(fuel->CurrentFuelCount) : std::string("null")) +
           ",\"max_fuel\":" + (fuel ? wc::FormatFloat(fuel->MaxFuelCount) : std::string("null")) +
           ",\"locked\":" + Bool(locked) + ",\"spawned\":" + std::to_string(spawned) +
           ",\"mouth_path\":" + PathOf(mine->transform().Find("DropPoints/Bottom")) +
           ",\"intake_path\":" + PathOf(mine->transform().Find("FuelIntake")) + "}";
  }
  return out + "}";
}

std::string DumpStations() {
  std::string out = "{";
  std::set<std::string> used;
  for (FuelStation* station : wc::FindObjectsOfType<FuelStation>()) {
    if (out.size() > 1) out += ",";
    wc::AppendJsonString(out, UniqueKey(used, station->gameObject().name()));
    auto* keeper = station->GetComponent<FuelKeeper>();
    FuelGenerator* generator = station->Generator();
    // Without a generator seconds_left is also 0, so that value alone does not show that a barrel
    // is ready; has_barrel does. The path is that of the fuel giver, not of the station.
    out += ":{\"has_barrel\":" + Bool(keeper && keeper->FuelExist()) +
           ",\"seconds_left\":" + wc::FormatFloat(generator ? generator->SecondsLeft() : 0.0f) +
           ",\"path\":" + PathOf(station->FuelGiver() ? &station->FuelGiver()->transform() : nullptr) + "}";
  }
  return out + "}";
}

// The load comes from the shared progress record, not from the hero object; without a record the
// whole result is null.
std::string DumpHeroLoad(const Hero&) {
  auto* service = AllServices::Container().Single<IPersistentProgressService>();
  PlayerProgress* progress = service ? service->Progress() : nullptr;
  if (!progress) return "null";
  const InventoryData& inventory = progress->InventoryData;
  std::string items = "{";
  for (auto& item : inventory.Items) {
    if (items.size() > 1) items += ",";
    wc::AppendJsonString(items, wc::EnumName(item.ItemType));
    items += ":" + std::to_string(item.Weight);
  }
  items += "}";
  auto* viewer = wc::FindObjectOfType<InventoryMaxViewer>();
  // full_label tells whether the label is showing, not whether weight has reached capacity, so the
  // two can be compared.
  return "{\"items\":" + items + ",\"weight\":" + std::to_string(inventory.GetCurrentWeight()) +
         ",\"capacity\":" + std::to_string(inventory.MaxItemsWeight) +
         ",\"full_label\":" + Bool(viewer && viewer->IsShown()) + "}";
}

std::string DumpHeroBarrel(const Hero& hero) {
  auto* holder = hero.GetComponentInChildren<FuelHolder>();
  // No holder and no barrel look the same here, while an empty barrel still gives a number.
  if (!holder || !holder->CurrentBarrel()) return "null";
  return wc::FormatFloat(holder->CurrentBarrel()->FuelValue());
}

}  // namespace wildcat
