// A place that clients visit one at a time: an oil factory's pipe, a gold client's platform. The
// way in and the way out are editor way points, whose world positions are taken once at start.
#pragma once

#include "engine/scene/Ref.h"

#include <vector>

namespace wildcat {

class IVisited {
 public:
  virtual ~IVisited() = default;
  // A client is assigned to the place.
  virtual bool IsBusy() const = 0;
  virtual const std::vector<wc::Ref<wc::Transform>>& VisitPath() const = 0;
  virtual const std::vector<wc::Vec3>& VisitPathPositions() const = 0;
  virtual const std::vector<wc::Ref<wc::Transform>>& ExitPath() const = 0;
  virtual const std::vector<wc::Vec3>& ExitPathPositions() const = 0;
  virtual void SetBusy() = 0;
  virtual void SetAvailable() = 0;
};

// The world positions of way points, in list order (a point that is gone is skipped).
std::vector<wc::Vec3> WorldPositions(const std::vector<wc::Ref<wc::Transform>>& points);

}  // namespace wildcat
