/*
 * Shows and hides one page of upgrade rows and changes the camera's framing along with it. Both
 * directions reach the rig through Camera, and the page still works when no rig is found.
 */
#include "game/UI/HUD/UpgradeLogic/UpgradePanel.h"

#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/Infrastructure/CameraLogic/RootCamera.h"

namespace wildcat {

WC_REGISTER_COMPONENT(UpgradePanel);

RootCamera* UpgradePanel::Camera() {
  wc::Ref<RootCamera>& rig = _rootCamera;
  // The search runs only while the reference is empty, so a rig once found is reused.
  if (!rig) rig = wc::FindObjectOfType<RootCamera>();
  return rig.get();
}

void UpgradePanel::Initialize(const UpgradesConfig& upgradesConfig) {
  for (auto& row : _statPanels)
    if (row) row->Construct(upgradesConfig);
}

void UpgradePanel::Activate() {
  if (_panelHolder) _panelHolder->SetActive(true);
  if (RootCamera* rig = Camera()) rig->ScaleInCamera();
  for (auto& row : _statPanels)
    if (row) row->Initialize();
}

void UpgradePanel::Deactivate() {
  if (RootCamera* rig = Camera()) rig->ScaleOutCamera();
  if (_panelHolder) _panelHolder->SetActive(false);
}

}  // namespace wildcat
