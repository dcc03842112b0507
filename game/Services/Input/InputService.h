// The joystick's two axes as one 2-vector.
#pragma once

#include "engine/core/Math.h"
#include "game/Infrastructure/Services/AllServices.h"

namespace wildcat {

class IInputService : public IService {
 public:
  virtual wc::Vec2 Axis() = 0;
};

class InputService : public IInputService {
 public:
  wc::Vec2 Axis() override { return {0, 0}; }
};

class MobileInputService : public InputService {
 public:
  static constexpr const char* Horizontal = "Horizontal";
  static constexpr const char* Vertical = "Vertical";
  wc::Vec2 Axis() override;
};

// Reports (0, 0) always; kept for a desktop build that reads no joystick.
class StandaloneInputService : public InputService {};

}  // namespace wildcat
