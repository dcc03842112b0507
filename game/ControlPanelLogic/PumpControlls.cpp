/*
 * Runs an endless save routine from Start, and holds the upgrade event shared by the whole
 * program.
 */
#include "game/ControlPanelLogic/PumpControlls.h"

#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

WC_REGISTER_COMPONENT(PumpControlls);

wc::Event<>& PumpControlls::OnUpgrade() {
  static wc::Event<> event;
  return event;
}

void PumpControlls::Start() { RunRoutine(SaveLoop()); }

wc::Routine PumpControlls::SaveLoop() {
  for (;;) {
    co_await wc::WaitSeconds{kSaveDelay};
    // Looked up on each round: without a save service the round is skipped and the loop goes on.
    if (auto* save = AllServices::Container().Single<ISaveLoadService>()) save->SaveProgress();
  }
}

}  // namespace wildcat
