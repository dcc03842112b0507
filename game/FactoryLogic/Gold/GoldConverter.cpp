/*
 * Counts units announced by the collector's event and turns each into a nugget ride and then a
 * bar. OnItemCollected only raises the queue count; Update lowers it on a timer and launches a
 * nugget, and the tween's completion makes the bar and may stop the machines. Queue and line are
 * counted separately, so a unit on the line no longer counts as waiting.
 */
#include "game/FactoryLogic/Gold/GoldConverter.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ClientsLogic/IVisited.h"
#include "game/FactoryLogic/Gold/GoldCollector.h"
#include "game/FactoryLogic/Gold/GoldFactoryActivationHandler.h"
#include "game/FactoryLogic/Gold/GoldKeeper.h"

namespace wildcat {

WC_REGISTER_COMPONENT(GoldConverter);

void GoldConverter::VisitFields(wc::FieldVisitor& v) {
  v("_rawGoldPrefab", _rawGoldPrefab);
  v("_processedGoldPrefab", _processedGoldPrefab);
  v("_goldKeeper", _goldKeeper);
  v("_goldCollector", _goldCollector);
  v("_goldFactoryActivationHandler", _goldFactoryActivationHandler);
  v("_linePointsPath", _linePointsPath);
  v("_timeBetweenConvert", _timeBetweenConvert);
  v("_timeToConvert", _timeToConvert);
}

void GoldConverter::Awake() {
  if (_linePointsPath.empty())
    wc::ReportError("factory.no_line_points", "{}: the assembly line has no _linePointsPath; bars come off at the converter itself",
                    gameObject().Path());
}

// The path points are read once here, so moving them later does not move the line.
void GoldConverter::Start() { _linePositionsPath = WorldPositions(_linePointsPath); }

void GoldConverter::OnEnable() {
  if (_goldCollector) _collectedSubscription = _goldCollector->ItemCollected.Subscribe([this] { OnItemCollected(); });
}

void GoldConverter::ActivateFactory() {
  if (_goldFactoryActivationHandler) _goldFactoryActivationHandler->Activate();
}

void GoldConverter::DeactivateFactory() {
  if (_goldFactoryActivationHandler) _goldFactoryActivationHandler->Deactivate();
}

void GoldConverter::OnItemCollected() {
  // Tested before the increment, so only a step from 0 to 1 starts the machines. Nuggets may still
  // be riding then, so activation has to tolerate machines that already run.
  if (_collectedGoldCount <= 0) ActivateFactory();
  _collectedGoldCount = _collectedGoldCount + 1;
}

void GoldConverter::Update() {
  if (_collectedGoldCount <= 0) return;
  _currentDelayBetweenConvert = _currentDelayBetweenConvert + wc::Time::DeltaTime();
  if (_currentDelayBetweenConvert < _timeBetweenConvert) return;
  // Any overshoot is dropped: with an interval of 1 s and frames of 0.4 s, a nugget starts at 1.2
  // s and counting begins again from 0. At most one starts per frame.
  _currentDelayBetweenConvert = 0;
  StartConvertGoldConvert();
  _collectedGoldCount = _collectedGoldCount - 1;
}

void GoldConverter::StartConvertGoldConvert() {
  const std::vector<wc::Vec3>& line = _linePositionsPath;
  wc::Vec3 start = line.empty() ? transform().position() : line.front();
  wc::GameObject* piece = _rawGoldPrefab.Instantiate(start);
  _piecesOnLine = _piecesOnLine + 1;
  // The ride can outlast the converter, so the callback holds a Ref and tests it before touching
  // any count.
  wc::Ref<GoldConverter> self(this);
  auto arrived = [self](wc::Ref<wc::GameObject> rode) {
    if (!self) return;
    self->_piecesOnLine = self->_piecesOnLine - 1;
    self->SetGoldToGoldKeeper();
    if (self->_collectedGoldCount <= 0) self->DeactivateFactory();
    if (rode) wc::Destroy(*rode);
  };
  // Without a nugget there is nothing to ride, so the unit becomes a bar at once instead of being
  // lost.
  if (!piece) return arrived(nullptr);
  wc::Ref<wc::GameObject> rode(piece);
  wc::Tweens::Path(piece->transform(), line, _timeToConvert).SetEase(wc::Ease::Linear).OnComplete([arrived, rode] {
    arrived(rode);
  });
}

void GoldConverter::SetGoldToGoldKeeper() {
  const std::vector<wc::Vec3>& line = _linePositionsPath;
  wc::Vec3 end = line.empty() ? transform().position() : line.back();
  ProcessedGold* bar = _processedGoldPrefab.Instantiate(end);
  if (!bar) return;
  bar->SetWeight(1);
  // Counted before the pile is looked up, so a bar made with no keeper still counts.
  _barsMade = _barsMade + 1;
  if (_goldKeeper) _goldKeeper->AddGold(*bar);
}

}  // namespace wildcat
