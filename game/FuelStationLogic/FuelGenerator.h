// Makes the station's next barrel: once the ready one is taken, it waits the respawn time of the
// current upgrade level (read when the wait begins) and reports a new barrel.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/StaticData/ValuePriceData.h"

namespace wildcat {

class FuelKeeper;
class GenerationPanelUI;

class FuelGenerator : public wc::Component, public ISavedProgressReader {
 public:
  wc::Event<> Generated;

  void SetRespawnData(const ValuePriceData& respawnLevelData) { _respawnLevelData = respawnLevelData; }
  void LoadProgress(PlayerProgress& progress) override;
  // Reports a barrel at once (nothing in the game calls it).
  void GenerateFuel();
  bool IsGeneratingFuel() const { return _isGeneratingFuel; }
  // Seconds until the barrel under way is ready; 0 when none is being made.
  float SecondsLeft() const;

  void VisitFields(wc::FieldVisitor& v) override;
  void Start() override { GenerateFuel(); }
  void Update() override;

 private:
  wc::Ref<GenerationPanelUI> _generationPanelUI;
  wc::Ref<FuelKeeper> _fuelKeeper;
  UpgradeData* _respawnTimeData = nullptr;
  ValuePriceData _respawnLevelData;
  bool _isGeneratingFuel = false;
  float _currentDelayToGenerate = 0;
  float _timeToGenerate = 0;
};

}  // namespace wildcat
