/*
 * Changes the flag before calling the handlers, so IsPaused already gives the new state inside
 * them.
 */
#include "game/Logic/PauseHandlerService.h"

#include <algorithm>

namespace wildcat {

void PauseHandlerService::Unregister(IPauseHandler* handler) {
  auto it = std::find(_handlers.begin(), _handlers.end(), handler);
  if (it != _handlers.end()) _handlers.erase(it);
}

void PauseHandlerService::SetPause() {
  _isPaused = true;
  // The copy lets a handler register or unregister during the loop.
  auto copy = _handlers;
  for (auto* h : copy) h->SetPause();
}

void PauseHandlerService::Unpause() {
  _isPaused = false;
  auto copy = _handlers;
  for (auto* h : copy) h->Unpause();
}

}  // namespace wildcat
