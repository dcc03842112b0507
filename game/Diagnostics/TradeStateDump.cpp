/*
 * Builds JSON text by hand from the factories and clients found in the scene at the moment of the
 * call, keeping nothing between calls. DumpFactories puts oil and gold factories into one object
 * keyed by name, while DumpClients writes one array for each trade plus the cash of the gold side.
 * The string helpers return values already quoted and escaped, so the callers splice them in as
 * they are. Both dumps get their cash fields from CashFacts, which keeps those fields alike.
 */
#include "game/Diagnostics/TradeStateDump.h"

#include "engine/data/Json.h"
#include "engine/scene/Engine.h"
#include "game/CashLogic/CashCollector.h"
#include "game/ClientsLogic/ClientCashGiver.h"
#include "game/ClientsLogic/Gold/ClientGoldCollector.h"
#include "game/ClientsLogic/Gold/GoldClientsController.h"
#include "game/ClientsLogic/Oil/ClientOilCollector.h"
#include "game/ClientsLogic/Oil/ClientsController.h"
#include "game/FactoryLogic/Gold/GoldCollector.h"
#include "game/FactoryLogic/Gold/GoldConverter.h"
#include "game/FactoryLogic/Gold/GoldFactory.h"
#include "game/FactoryLogic/Gold/GoldKeeper.h"
#include "game/FactoryLogic/Oil/Factory.h"
#include "game/FactoryLogic/Oil/FactoryOilKeeper.h"
#include "game/FactoryLogic/Oil/OilCollector.h"
#include "game/FactoryLogic/Oil/OilConverter.h"

#include <set>

namespace wildcat {

namespace {

// A missing transform gives a bare null, not a quoted string, so a reader can tell "no such point"
// from a path.
std::string PathOf(const wc::Transform* t) {
  if (!t) return "null";
  std::string out;
  wc::AppendJsonString(out, t->gameObject().Path());
  return out;
}

// The guard inside the call keeps a null component from being dereferenced; the final choice then
// drops the quoted empty string in favour of a bare null.
std::string Name(const wc::Component* c) {
  std::string out;
  wc::AppendJsonString(out, c ? c->gameObject().name() : std::string());
  return c ? out : std::string("null");
}

// Objects may share a name, but keys in one JSON object must differ. With "Factory" already taken,
// the loop tries "Factory#2", then "Factory#3", until one is free. The plain key goes into the set
// before quoting, so later lookups compare unescaped names.
std::string UniqueKey(std::set<std::string>& used, const std::string& name) {
  std::string key = name;
  for (int i = 2; used.count(key); ++i) key = name + "#" + std::to_string(i);
  used.insert(key);
  std::string out;
  wc::AppendJsonString(out, key);
  return out;
}

std::string Stage(ClientStage s) {
  std::string out;
  wc::AppendJsonString(out, wc::EnumName(s));
  return out;
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// Returns members without the enclosing braces, so a caller can put them among its own fields or
// wrap them itself. The branch for a missing stack must list the same keys as the full one, so
// that readers find the same shape.
std::string CashFacts(const CashCollector* stack) {
  if (!stack) return "\"pile\":0,\"pile_notes\":0,\"flying\":0,\"car_at_pile\":false,\"pile_path\":null";
  return "\"pile\":" + std::to_string(stack->PileValue()) + ",\"pile_notes\":" + std::to_string(stack->LandedCash().size()) +
         ",\"flying\":" + std::to_string(stack->FlyingValue()) + ",\"car_at_pile\":" + Bool(stack->IsCarInZone()) +
         ",\"pile_path\":" + PathOf(stack->PickupZone());
}

}  // namespace

std::string DumpFactories() {
  std::string out = "{";
  // Shared by both loops below, so a gold factory named like an oil one still gets its own key.
  std::set<std::string> used;
  for (Factory* f : wc::FindObjectsOfType<Factory>()) {
    // The text starts as "{", so a length above 1 means an entry is already there and needs a
    // comma after it.
    if (out.size() > 1) out += ",";
    FactoryOilKeeper* tank = f->OilKeeper();
    // Searched among the factory's children and possibly absent; its counts then read 0 rather
    // than the entry being dropped.
    auto* converter = f->GetComponentInChildren<OilConverter>();
    out += UniqueKey(used, f->gameObject().name()) + ":{\"kind\":\"oil\",\"tank\":" +
           wc::FormatFloat(tank ? tank->OilCount() : 0.0f) + ",\"capacity\":" + wc::FormatFloat(tank ? tank->MaxCapacity() : 0.0f) +
           ",\"product\":" + std::to_string(converter ? converter->ConvertedUnits() : 0) +
           ",\"queue\":" + std::to_string(converter ? converter->QueuedUnits() : 0) + "," + CashFacts(f->CashCollector()) +
           ",\"busy\":" + Bool(f->IsBusy()) + ",\"car_at_intake\":" + Bool(f->OilCollector() && f->OilCollector()->CurrentGiver()) +
           ",\"intake_path\":" + PathOf(f->CollectOilPoint()) + "}";
  }
  for (GoldFactory* g : wc::FindObjectsOfType<GoldFactory>()) {
    if (out.size() > 1) out += ",";
    GoldConverter* converter = g->Converter();
    GoldKeeper* pile = g->Keeper();
    // Unlike the oil entry, this one has no cash fields: its pile is a count of bars. The queue
    // adds what waits and what is already on the line, so 3 waiting and 2 on the line read 5.
    out += UniqueKey(used, g->gameObject().name()) + ":{\"kind\":\"gold\",\"tank\":null,\"product\":" +
           std::to_string(converter ? converter->BarsMade() : 0) + ",\"queue\":" +
           std::to_string(converter ? converter->QueuedUnits() + converter->PiecesOnLine() : 0) +
           ",\"pile\":" + std::to_string(pile ? pile->BarsLying() : 0) +
           ",\"car_at_intake\":" + Bool(g->Collector() && g->Collector()->CurrentGiver()) + ",\"intake_path\":" + PathOf(g->CollectPoint()) +
           ",\"pile_path\":" + PathOf(g->GoldKeepPoint()) + "}";
  }
  return out + "}";
}

std::string DumpClients() {
  std::string oil = "[";
  for (ClientsController* c : wc::FindObjectsOfType<ClientsController>()) {
    for (auto& client : c->SpawnedClients()) {
      // Empty slots are passed over before the comma is written; the other way round would leave a
      // stray comma and break the JSON.
      if (!client) continue;
      if (oil.size() > 1) oil += ",";
      oil += "{\"stage\":" + Stage(client->Stage()) + ",\"factory\":" + Name(client->CurrentVisitPlace()) +
             ",\"gulps\":" + std::to_string(client->OilCollector() ? client->OilCollector()->CurrentCountOfCollectedOil() : 0) +
             ",\"paid\":" + std::to_string(client->CashGiver() ? client->CashGiver()->PaidValue() : 0) + "}";
    }
  }
  oil += "]";
  std::string gold = "[";
  // Stays null when the scene has no gold clients controller.
  std::string goldCash = "null";
  for (GoldClientsController* c : wc::FindObjectsOfType<GoldClientsController>()) {
    goldCash = "{" + CashFacts(c->CashCollector()) + "}";
    for (auto& client : c->Clients()) {
      if (!client) continue;
      if (gold.size() > 1) gold += ",";
      // A client without an order is still listed, with 0 ordered, 0 taken and car_in_zone false.
      ClientGoldCollector* order = client->GoldCollector();
      gold += "{\"stage\":" + Stage(client->Stage()) + ",\"platform\":" + Name(client->CurrentPlatform()) +
              ",\"order\":" + std::to_string(order ? order->NeededCount() : 0) +
              ",\"taken\":" + std::to_string(order ? order->CountOfCollectedGoldCount() : 0) +
              ",\"paid\":" + std::to_string(client->CashGiver() ? client->CashGiver()->PaidValue() : 0) +
              ",\"car_in_zone\":" + Bool(order && order->CurrentGiver()) + ",\"zone_path\":" + PathOf(client->CollectedPoint()) + "}";
    }
  }
  gold += "]";
  return "{\"oil\":" + oil + ",\"gold\":" + gold + ",\"gold_cash\":" + goldCash + "}";
}

}  // namespace wildcat
