// A gold client's platform in the market: the way up to it, the way away, and whether a client
// holds it.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "game/ClientsLogic/IVisited.h"

namespace wildcat {

// Pairs a busy flag with two routes, each kept as editor way points and as world positions.
// GoldClientsController sets the flag when it sends a client and clears it once that client has
// paid, before the client has walked off.
class Platform : public wc::Component, public IVisited {
 public:
  bool IsBusy() const override { return _isBusy; }
  void SetBusy() override { _isBusy = true; }
  void SetAvailable() override { _isBusy = false; }
  const std::vector<wc::Ref<wc::Transform>>& VisitPath() const override { return _visitPath; }
  const std::vector<wc::Vec3>& VisitPathPositions() const override { return _visitPositions; }
  const std::vector<wc::Ref<wc::Transform>>& ExitPath() const override { return _exitPath; }
  const std::vector<wc::Vec3>& ExitPathPositions() const override { return _exitPositions; }

  void VisitFields(wc::FieldVisitor& v) override {
    v("_visitPath", _visitPath);
    v("_exitPath", _exitPath);
  }
  // Both position lists are filled here, so they are empty before Start, and way points moved
  // later do not change them. Missing points are skipped, so indexes need not match those of
  // VisitPath and ExitPath.
  void Start() override {
    _visitPositions = WorldPositions(_visitPath);
    _exitPositions = WorldPositions(_exitPath);
  }

 private:
  std::vector<wc::Ref<wc::Transform>> _visitPath;
  std::vector<wc::Ref<wc::Transform>> _exitPath;
  wc::PerInstance<bool> _isBusy;
  wc::PerInstance<std::vector<wc::Vec3>> _visitPositions;
  wc::PerInstance<std::vector<wc::Vec3>> _exitPositions;
};

}  // namespace wildcat
