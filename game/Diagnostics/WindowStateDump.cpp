#include "game/Diagnostics/WindowStateDump.h"

#include "engine/data/Json.h"
#include "engine/scene/Engine.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/UI/HUD/HeadUpDisplay.h"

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
  auto field = [&out](const char* key, const std::string& value) {
    out += out.empty() ? "{" : ",";
    out += Quoted(key) + ":" + value;
  };
  if (UpgradePanelsHolder* window = hud->UpgradePanelsHolder()) {
    if (UpgradePanel* page = window->ShownPanel()) {
      field("page", Quoted(wc::EnumName(page->UpgradeType())));
      std::string rows = "[";
      for (auto& row : page->StatPanels()) {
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
  if (HireWorkerPanel* hire = hud->HireWorkerPanel(); hire && hire->IsShown() && hire->BuyButton()) {
    field("hire_path", Quoted(hire->BuyButton()->gameObject().Path()));
    field("hire_can_buy", Bool(hire->BuyButton()->IsInteractable()));
  }
  return out.empty() ? "null" : out + "}";
}

std::string DumpWorker() { return "null"; }

}  // namespace wildcat
