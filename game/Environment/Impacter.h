// Things that shake the scenery they pass (the hero car): how hard, read by the plants they brush.
//
// Data field of Impacter: "_impactForce" (degrees of wobble per unit of the plant's response).
#pragma once

#include "engine/scene/Component.h"

namespace wildcat {

class IImpacter {
 public:
  virtual ~IImpacter() = default;
  virtual float ImpactForce() const = 0;
};

class Impacter : public wc::Component, public IImpacter {
 public:
  void VisitFields(wc::FieldVisitor& v) override { v("_impactForce", _impactForce); }
  float ImpactForce() const override { return _impactForce; }

 private:
  float _impactForce = 0;
};

}  // namespace wildcat
