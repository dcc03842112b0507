// The gold works' face: where cars hand over raw gold, and where its bars wait on the pile.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class GoldCollector;
class GoldConverter;
class GoldKeeper;

class GoldFactory : public wc::Component {
 public:
  // The intake zone.
  wc::Transform* CollectPoint() const;
  // The pile's first slot.
  wc::Transform* GoldKeepPoint() const;
  GoldConverter* Converter() const { return _goldConverter.get(); }
  GoldCollector* Collector() const { return _goldCollector.get(); }
  GoldKeeper* Keeper() const { return _goldKeeper.get(); }

  void VisitFields(wc::FieldVisitor& v) override;

 private:
  wc::Ref<GoldConverter> _goldConverter;
  wc::Ref<GoldCollector> _goldCollector;
  wc::Ref<GoldKeeper> _goldKeeper;
};

}  // namespace wildcat
