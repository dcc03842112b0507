// The level-wide observer of the mines' entrances: tells which mine the hero entered.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Data/Mines/MineData.h"

#include <vector>

namespace wildcat {

class Mine;

class MinesEntersObserver : public wc::Component {
 public:
  void Construct(const std::vector<Mine*>& mines);
  wc::Event<wildcat::MineType> MineEntered;

 private:
  std::vector<wc::Ref<Mine>> _mines;
  wc::SubscriptionSet _subscriptions;
};

}  // namespace wildcat
