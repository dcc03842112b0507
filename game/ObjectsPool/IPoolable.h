// Something the object pool hands out: inactive until its user sets it up and activates it.
#pragma once

#include "engine/data/Enum.h"
#include "engine/scene/Transform.h"

#include <string>

namespace wildcat {

WC_ENUM(PoolableObjectType, MovementUICash, DamageText)

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual wc::Transform& transform() const = 0;
  virtual std::string PoolableName() const = 0;
  virtual bool Activated() const = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
};

}  // namespace wildcat
