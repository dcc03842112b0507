// The haptics library's five patterns.
#pragma once

#include "game/Infrastructure/Services/AllServices.h"

namespace wildcat {

// Game code asks for feedback through this interface, fetched from the services container, and so
// needs no haptics header itself.
class IVibrationService : public IService {
 public:
  virtual void TriggerSuccess() = 0;
  virtual void TriggerWarning() = 0;
  virtual void TriggerLightImpact() = 0;
  virtual void TriggerMediumImpact() = 0;
  virtual void TriggerHeavyImpact() = 0;
};

// Registered by BootstrapState as the IVibrationService; it has no fields to configure.
class VibrationService : public IVibrationService {
 public:
  void TriggerSuccess() override;
  void TriggerWarning() override;
  void TriggerLightImpact() override;
  void TriggerMediumImpact() override;
  void TriggerHeavyImpact() override;
};

}  // namespace wildcat
