/*
 * Keeps an upgrade row in step with two sources, the stat's level and the player's cash. A
 * concrete row stores its table in Construct and its record before the base LoadProgress runs,
 * which then subscribes to both. From there every change of level or cash ends in
 * InitializeBuyButton, which works out the price, the texts and the button anew. A purchase does
 * not touch the widgets itself: it changes the cash and the level and lets their events redraw the
 * row.
 */
#include "game/UI/HUD/UpgradeLogic/UpgradeStatPanel.h"

#include "engine/platform/Analytics.h"
#include "engine/scene/Tweens.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTweens.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <locale>

namespace wildcat {

WC_REGISTER_COMPONENT(DrillPowerStatPanel);
WC_REGISTER_COMPONENT(DrillSizeStatPanel);
WC_REGISTER_COMPONENT(ManipulatorFuelCapacityStatPanel);
WC_REGISTER_COMPONENT(HeroMovementSpeedStatPanel);
WC_REGISTER_COMPONENT(HeroOilCapacityStatPanel);
WC_REGISTER_COMPONENT(CapacityFuelStationStatPanel);
WC_REGISTER_COMPONENT(RespawnFuelStationStatPanel);

namespace {
constexpr std::string_view kLevelFormat = "LVL. {0}";
constexpr std::string_view kBonusAtMax = "<color=\"green\">{0}";
constexpr std::string_view kBonusToNext = "<color=\"grey\">{0}<color=\"green\">\u2192{1}";
const wc::Color kRefusedRed{1.0f, 0.32f, 0.28f, 1};

float At(const std::vector<float>& list, int index) {
  // The tables are checked at start-up to cover every level; this only keeps a broken one from
  // reading past its end.
  if (list.empty()) return 0;
  // An index outside the list gives the nearest end: with 5 entries, 5 reads entry 4 and -1 reads
  // entry 0.
  return list[size_t(std::clamp(index, 0, int(list.size()) - 1))];
}
}  // namespace

std::string UpgradeStatPanel::FormatValue(float value) {
  // The shortest text that reads back as the same float (99.5, 1.15, 120), with the device's
  // decimal mark and no digit grouping.
  std::string s = fmt::format("{}", value);
  char point = std::use_facet<std::numpunct<char>>(wc::DeviceLocale()).decimal_point();
  for (char& c : s) {
    // With a comma as the decimal mark, 99.5 becomes 99,5; a value in exponent form such as 1e+20
    // gets a capital E.
    if (c == '.') c = point;
    else if (c == 'e') c = 'E';
  }
  return s;
}

void UpgradeStatPanel::VisitFields(wc::FieldVisitor& v) {
  v("_currentLevelText", _currentLevelText);
  v("_bonusTransitionText", _bonusTransitionText);
  v("_levelCellsController", _levelCellsController);
  v("_buyButton", _buyButton);
  v("_maxButtonTransform", _maxButtonTransform);
  v("_priceText", _priceText);
}

void UpgradeStatPanel::Construct(const UpgradesConfig&) {}

void UpgradeStatPanel::LoadProgress(PlayerProgress& progress) {
  // The concrete row must have stored its record by now; without one nothing is subscribed and
  // IsLoaded stays false.
  if (!_upgradeData) return;
  if (_levelCellsController) _levelCellsController->SetUpgradeData(*_upgradeData);
  _increased = _upgradeData->Increased.Subscribe([this] { OnUpgradeIncreased(); });
  _cashData = &progress.CashData;
  _cashIncreased = _cashData->Increased.Subscribe([this](int delta) { OnCashDataChanged(delta); });
  _cashDecreased = _cashData->Decreased.Subscribe([this](int delta) { OnCashDataChanged(delta); });
}

void UpgradeStatPanel::Start() {
  // Taken before any flash, so that OnRefusedPress can fade back to the true colour even when it
  // interrupts an earlier fade.
  if (_priceText) _priceColor = _priceText->color();
  if (!_buyButton) return;
  _click = _buyButton->onClick.Subscribe([this] { OnClickBuyButton(); });
  _refused = _buyButton->onRefusedClick.Subscribe([this] { OnRefusedPress(); });
}

void UpgradeStatPanel::OnDestroy() {
  // The handlers hold a bare this, while the events belong to the progress, so the subscriptions
  // must not outlast the row.
  _increased.Reset();
  _cashIncreased.Reset();
  _cashDecreased.Reset();
}

void UpgradeStatPanel::Initialize() {
  if (_levelCellsController) _levelCellsController->InitializeLevel();
  InitializeBuyButton();
}

// Levels count from 0, and both tables are read by level. At level 2 of a MaxLevel of 4 the row
// shows "LVL. 3", the price Prices[2] and the change from Values[2] to Values[3]; at level 4 it
// shows Values[4] alone.
void UpgradeStatPanel::InitializeBuyButton() {
  if (!IsLoaded()) return;
  const int level = _upgradeData->CurrentLevel;
  const bool atMax = level == _upgradeData->MaxLevel;
  _currentPrice = At(_valuePriceData->Prices, level);
  if (_priceText) _priceText->SetText(fmt::format(fmt::runtime("{0}"), FormatValue(_currentPrice)));
  if (_currentLevelText) _currentLevelText->SetText(fmt::format(fmt::runtime(kLevelFormat), level + 1));
  if (_bonusTransitionText) {
    std::string now = FormatValue(At(_valuePriceData->Values, level));
    _bonusTransitionText->SetText(atMax ? fmt::format(fmt::runtime(kBonusAtMax), now)
                                        : fmt::format(fmt::runtime(kBonusToNext), now,
                                                      FormatValue(At(_valuePriceData->Values, level + 1))));
  }
  if (!atMax) {
    // Cash equal to the price is enough: 100 buys at a price of 100.
    if (_buyButton) _buyButton->SetInteractable(!(_currentPrice > float(_cashData->CashCount)));
    return;
  }
  // For good: a level never goes down.
  if (_buyButton) _buyButton->gameObject().SetActive(false);
  if (_maxButtonTransform) _maxButtonTransform->gameObject().SetActive(true);
}

// Reads the button's own state as the last refresh left it and does not compare the cash again; a
// row in a hidden window cannot buy.
bool UpgradeStatPanel::CanBuy() const {
  return IsLoaded() && _buyButton && _buyButton->gameObject().activeInHierarchy() && _buyButton->IsInteractable();
}

// Charges the price stored by the last refresh, so 99.5 takes 99. Raising the level first would
// refresh _currentPrice and charge the next level's price instead.
void UpgradeStatPanel::OnClickBuyButton() {
  if (!IsLoaded()) return;
  // Decreased refreshes every row at the old level, then Increased this one at the new level and
  // everything that uses the stat.
  _cashData->TakeCash(int(_currentPrice));
  _upgradeData->IncreaseLevel();
}

// Sends the level as it stands at the call, so a row calls this after the base click handler has
// raised it.
void UpgradeStatPanel::ReportUpgrade() {
  if (_upgradeData) wc::Analytics::ItemUpgraded(ItemId(), _upgradeData->CurrentLevel, "progression");
}

void UpgradeStatPanel::OnRefusedPress() {
  if (_buyButton) {
    wc::Transform& t = _buyButton->transform();
    // Ends a shake still under way, so that quick repeated presses do not pile up their rotations.
    wc::Tweens::Kill(t, true);
    wc::Tweens::PunchRotation(t, wc::Vec3(0, 0, 9), 0.35f, 6);
  }
  if (_priceText) {
    wc::Tweens::Kill(*_priceText, true);
    _priceText->SetColor(kRefusedRed);
    wc::Tweens::Color(*_priceText, _priceColor, 0.45f).SetEase(wc::Ease::InQuad);
  }
}

}  // namespace wildcat
