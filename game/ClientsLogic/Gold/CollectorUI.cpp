/*
 * Formats both counts into one text, so 2 and 5 show as 2/5; without a text nothing happens.
 */
#include "game/ClientsLogic/Gold/CollectorUI.h"

#include "engine/scene/TypeRegistry.h"

#include <fmt/format.h>

namespace wildcat {

WC_REGISTER_COMPONENT(CollectorUI);

void CollectorUI::SetValue(int currentCount, int maxCount) {
  if (_textCount) _textCount->SetText(fmt::format("{0}/{1}", currentCount, maxCount));
}

}  // namespace wildcat
