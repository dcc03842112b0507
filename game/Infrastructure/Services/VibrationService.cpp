/*
 * Forwards each Trigger call to the haptics library with the matching pattern. The class keeps no
 * state, so calls need no set-up and no order among themselves.
 */
#include "game/Infrastructure/Services/VibrationService.h"

#include "engine/platform/Haptics.h"

namespace wildcat {

using wc::Haptics::Pattern;
void VibrationService::TriggerSuccess() { wc::Haptics::Play(Pattern::Success); }
void VibrationService::TriggerWarning() { wc::Haptics::Play(Pattern::Warning); }
void VibrationService::TriggerLightImpact() { wc::Haptics::Play(Pattern::LightImpact); }
void VibrationService::TriggerMediumImpact() { wc::Haptics::Play(Pattern::MediumImpact); }
void VibrationService::TriggerHeavyImpact() { wc::Haptics::Play(Pattern::HeavyImpact); }

}  // namespace wildcat
