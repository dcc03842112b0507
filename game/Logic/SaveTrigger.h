// A zone in a level that saves the progress when anything enters it, then switches itself off:
// at most one save per level load.
#pragma once

#include "engine/scene/Ref.h"

namespace wildcat {

class ISaveLoadService;

class SaveTrigger : public wc::Component {
 public:
  void Awake() override;
  void OnTriggerEnter(wc::Collider& other) override;

 private:
  ISaveLoadService* _saveLoadService = nullptr;
};

}  // namespace wildcat
