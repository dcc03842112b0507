// Anything that can be pulled into a point: it flies there, shrinks away and calls back.
#pragma once

#include "engine/core/Math.h"

#include <functional>

namespace wildcat {

class ISuckable {
 public:
  virtual ~ISuckable() = default;
  virtual void Suck(wc::Vec3 suckPointPosition, std::function<void()> callback) = 0;
};

}  // namespace wildcat
