// Something that carries a target marker (an enemy or a goal a designer wants to flag).
#pragma once

namespace wildcat {

class AttackArrowTarget;

class IAttackArrowTarget {
 public:
  virtual ~IAttackArrowTarget() = default;
  virtual wildcat::AttackArrowTarget* AttackArrowTarget() const = 0;
};

}  // namespace wildcat
