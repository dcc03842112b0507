// The gold works' queue and assembly line: each unit the intake took in goes on the line as a raw
// nugget at a fixed rhythm, rides it, and comes off the end as one bar of processed gold that
// slides onto the pile. The machines run from the first unit into an empty queue until a piece
// reaches the end while nothing waits.
#pragma once

#include "engine/core/PerInstance.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Resources.h"
#include "game/ItemsLogic/Gold.h"

#include <vector>

namespace wildcat {

class GoldCollector;
class GoldFactoryActivationHandler;
class GoldKeeper;

class GoldConverter : public wc::Component {
 public:
  void ActivateFactory();
  void DeactivateFactory();
  bool CheckAvailableGoldToConvert() const { return _collectedGoldCount > 0; }
  // Puts one raw nugget on the line.
  void StartConvertGoldConvert();
  // Makes one bar at the end of the line and hands it to the pile.
  void SetGoldToGoldKeeper();

  // Units taken in and not yet on the line.
  int QueuedUnits() const { return _collectedGoldCount; }
  // Nuggets riding the line now.
  int PiecesOnLine() const { return _piecesOnLine; }
  // Bars made since the level was loaded.
  int BarsMade() const { return _barsMade; }

  void VisitFields(wc::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { _collectedSubscription.Reset(); }
  void Update() override;

 private:
  void OnItemCollected();

  wc::TemplateRef<> _rawGoldPrefab;
  wc::TemplateRef<ProcessedGold> _processedGoldPrefab;
  wc::Ref<GoldKeeper> _goldKeeper;
  wc::Ref<GoldCollector> _goldCollector;
  wc::Ref<GoldFactoryActivationHandler> _goldFactoryActivationHandler;
  std::vector<wc::Ref<wc::Transform>> _linePointsPath;
  float _timeBetweenConvert = 0;
  float _timeToConvert = 0;

  wc::PerInstance<std::vector<wc::Vec3>> _linePositionsPath;
  wc::PerInstance<float> _currentDelayBetweenConvert;
  wc::PerInstance<int> _collectedGoldCount;
  wc::PerInstance<int> _piecesOnLine;
  wc::PerInstance<int> _barsMade;
  wc::Subscription _collectedSubscription;
};

}  // namespace wildcat
