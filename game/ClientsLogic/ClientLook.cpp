/*
 * Draws one palette colour per part on Awake and sets it on all the part's renderers; an empty
 * palette leaves them unchanged.
 */
#include "game/ClientsLogic/ClientLook.h"

#include "engine/core/Random.h"
#include "engine/scene/TypeRegistry.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ClientLook);

void ClientLook::Awake() {
  for (auto& part : _parts) {
    if (part._colors.empty()) continue;
    const wc::Color& colour = part._colors[size_t(wc::Random::Range(0, int(part._colors.size())))];
    for (auto& r : part._renderers)
      if (r) r->material().SetColor(colour);
  }
}

}  // namespace wildcat
