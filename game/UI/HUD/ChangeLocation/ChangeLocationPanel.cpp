#include "game/UI/HUD/ChangeLocation/ChangeLocationPanel.h"

#include "engine/scene/TypeRegistry.h"
#include "game/MinesLogic/MinesOilDepositsObserver.h"

namespace wildcat {

WC_REGISTER_COMPONENT(ChangeLocationPanel);

void ChangeLocationPanel::Construct(MinesOilDepositsObserver* observer) { _minesOilDepositsObserver = observer; }

}  // namespace wildcat
