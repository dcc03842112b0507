/*
 * Keeps the cash label in step with the player's cash, redrawing it on every increase or decrease.
 */
#include "game/UI/HUD/Cash/CashPanel.h"

#include "engine/scene/TypeRegistry.h"

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(CashPanel);

void CashPanel::LoadProgress(PlayerProgress& progress) {
  _cashData = &progress.CashData;
  // The event's number is ignored, since Refresh reads the count itself.
  _increased = _cashData->Increased.Subscribe([this](int) { Refresh(); });
  _decreased = _cashData->Decreased.Subscribe([this](int) { Refresh(); });
}

void CashPanel::Refresh() {
  if (_cashText && _cashData) _cashText->SetText(fmt::format("{0}", _cashData->CashCount));
}

}  // namespace wildcat
