/*
 * Looks up the save service once, in Awake, and uses it when a collider enters.
 */
#include "game/Logic/SaveTrigger.h"

#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

WC_REGISTER_COMPONENT(SaveTrigger);

void SaveTrigger::Awake() { _saveLoadService = AllServices::Container().Single<ISaveLoadService>(); }

void SaveTrigger::OnTriggerEnter(wc::Collider&) {
  // Without a service nothing is saved, but the zone still switches off.
  if (_saveLoadService) _saveLoadService->SaveProgress();
  gameObject().SetActive(false);
}

}  // namespace wildcat
