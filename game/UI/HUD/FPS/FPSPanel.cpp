#include "game/UI/HUD/FPS/FPSPanel.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>
#include <string>

namespace wildcat {

WC_REGISTER_COMPONENT(FPSPanel);

std::string FPSPanel::FpsText(float frameTime) {
  if (!(frameTime > 0)) return "0";
  // A frame of exactly 1/30 s is stored as a float a hair over it; without the allowance the
  // panel would read 29 at a steady 30.
  double fps = std::floor(1.0 / double(frameTime) + 1e-4);
  return std::to_string(fps < 1e9 ? (long long)fps : 999999999LL);
}

void FPSPanel::Start() {
  wc::Time::SetTargetFrameRate(TargetFrameRate);
  RunRoutine(ShowLoop());
}

wc::Routine FPSPanel::ShowLoop() {
  for (;;) {
    co_await wc::WaitSeconds{1.0f};
    if (_fpsText) _fpsText->SetText(FpsText(wc::Time::DeltaTime()));
  }
}

}  // namespace wildcat
