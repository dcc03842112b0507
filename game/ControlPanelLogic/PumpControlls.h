// The level's periodic save: every 3 s for as long as it exists, the progress is saved. OnUpgrade
// is raised after every purchase of the car's capacity upgrade; nothing listens to it yet.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace wildcat {

class PumpControlls : public wc::Component {
 public:
  static constexpr float kSaveDelay = 3;
  static wc::Event<>& OnUpgrade();

  void Start() override;

 private:
  wc::Routine SaveLoop();
};

}  // namespace wildcat
