// The greedy player behind `autoplay SECONDS`.
//
// Every frame it looks at the screen (the state dump's facts, read once a frame) and, when it is
// not busy with an action (a drive, a tap, holding still somewhere), picks the first thing on
// this list that applies:
//   in a mine         lower the arm, steer the drill at the nearest pocket it sees (the drill
//                     breaks what is in the way; touching the pocket brings the pump out, and it
//                     waits for the pump); once a pocket has been emptied, the tank is dry or no
//                     pocket is left, raise the arm and leave;
//   on the level      take the next location when it is offered; shop in an open upgrade window
//                     or hire card; bring a carried barrel to the mine it works; collect goods
//                     lying at a mine's mouth while the car has room (goods the level cannot sell
//                     are left lying); hand the load to the refinery or the gold works; pick up a
//                     cash pile once its clients are done; go shopping when the cash reaches what
//                     it wants; fetch a waiting barrel for a mine whose tank has room for it; go
//                     mining; else pick up any cash, or wait a moment.
// Shopping: it buys the cheapest useful upgrade it can afford (fuel upgrades become useful once
// the fuel has run short: a dry tank in a mine, or a mine locked for want of fuel); after the
// first upgrade it saves for the worker (his price is read off the hire card) and hires him as
// soon as the cash reaches it, then goes back to upgrades. It learns the prices from the window
// itself: on its first visit it looks at every page.
#include "app/Autoplay.h"

#include "app/DriveTo.h"
#include "app/ScenarioCommands.h"
#include "engine/core/Log.h"
#include "engine/data/StateDump.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiModule.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/FluidCustom/OilDeposit.h"
#include "game/MinesLogic/Mine.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/ManipulatorLogic/ManipulatorMovement.h"
#include "game/MiningLogic/MiningSystem.h"
#include "game/Player/Hero.h"
#include "game/Services/Input/CustomJoystick.h"
#include "game/UpgradeLogic/UpgradePoint.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace wildcat::app {

namespace {

using Json = nlohmann::json;

// Fingers of its own, clear of real touches and of the other commands' fingers (drive-to's
// steering, which autoplay drives with, has 92).
constexpr int kTapFinger = 94;
constexpr int kSteerFinger = 95;

// How far the finger on the drag area swings out, in reference pixels.
constexpr float kSteerReach = 120;
// A visit ends after this long whatever else happens (a drill that cannot get anywhere).
constexpr double kVisitSeconds = 150;
// The drill is stuck when it has not come kStuckProgress metres closer to its pocket for
// kStuckSeconds; it then steers across for kAsideSeconds, to alternate sides.
constexpr float kStuckProgress = 0.25f;
constexpr double kStuckSeconds = 3;
constexpr double kAsideSeconds = 1.2;
// After a tap the screen is given this long to answer before the next look.
constexpr double kAfterTap = 0.2;
// Coming up from a mine it watches the mouth until no new drop has come out for kMouthQuiet (the
// fade back and the spawner's delay come first, then a drop every tenth of a second or so), and
// for kWatchMouth at most when none comes: how long that takes moves with everything that
// changes the visit's timing, so no fixed wait is right for every run.
constexpr double kMouthQuiet = 1.5;
constexpr double kWatchMouth = 8;
// Standing in an intake this long without being served (another giver took the slot and left)
// means stepping off and driving in again, as a player would.
constexpr double kUnservedSeconds = 3;
constexpr float kAtIntake = 1.2f;
// A button still covered after this long is not there to be pressed.
constexpr double kTapWait = 3;
// Actions that fail this many times in a row (a drive that cannot get through, a button that is
// not there) end the command with the last reason.
constexpr int kMaxFailures = 6;

double Now() { return wc::Engine::Get().time().time; }
int64_t Frame() { return wc::Engine::Get().time().frameCount; }

const Json& Null() {
  static const Json null;
  return null;
}
const Json& At(const Json& j, const char* key) {
  if (!j.is_object()) return Null();
  auto it = j.find(key);
  return it == j.end() ? Null() : *it;
}
double Num(const Json& j, double otherwise = 0) { return j.is_number() ? j.get<double>() : otherwise; }
std::string Str(const Json& j) { return j.is_string() ? j.get<std::string>() : std::string(); }
bool True(const Json& j) { return j.is_boolean() && j.get<bool>(); }

// What the screen shows, read from the state dump's facts at most once a frame.
class Screen {
 public:
  void Look() {
    if (Frame() == _frame) return;
    _frame = Frame();
    _facts = Json::object();
    for (auto& [key, value] : wc::StateDump::Collect())
      if (Wanted(key)) _facts[key] = Json::parse(value, nullptr, false);
  }
  const Json& operator[](const char* key) const { return At(_facts, key); }

 private:
  static bool Wanted(const std::string& key) {
    static const std::set<std::string> keys{"progress", "hero",   "mines", "stations", "factories", "clients",
                                            "window",   "worker", "zones", "mode",     "arm",       "mine_fuel",
                                            "interiors"};
    return keys.count(key) > 0;
  }
  int64_t _frame = -1;
  Json _facts = Json::object();
};

struct Row {
  std::string page, buyPath;
  int level = 0;
  double price = 0;
  bool maxed = false;
};

struct Player {
  double end = 0;
  Screen screen;

  // What it has learnt from the upgrade window and the hire card.
  std::map<std::string, Row> rows;  // by stat
  std::set<std::string> pagesSeen;
  std::optional<int> workerPrice;
  int bought = 0;     // levels of every row seen: what the window shows as bought, this run or before
  int boughtNow = 0;  // levels it bought itself
  enum class Until { Level, Upgrade, Worker } until = Until::Level;
  bool fuelShort = false;
  double barrelLitres = 25;  // until it has carried one
  std::set<std::string> usedUp;  // mines whose pockets it has seen all gone

  // The action under way: polled every frame until it is no longer Poll.
  std::function<Outcome()> action;
  std::string doing;
  int failures = 0;

  bool offerTaken = false, loadingSeen = false;
  double backAt = -1;  // when it last came back up from a mine
  size_t mouthDrops = 0;  // drops lying at the mouths when it last looked, and since when
  double mouthSince = -1;
  std::string stepOff;  // an intake that left the car standing unserved

  // The mining visit.
  std::string enteredMine;
  bool inVisit = false;
  size_t depositsAtStart = 0;
  double visitSince = 0;
  bool steering = false;
  wc::Vec2 steerCentre{0}, steerAt{0};
  float steerScale = 1;
  wc::Ref<OilDeposit> pocket;
  float bestDistance = std::numeric_limits<float>::infinity();
  double bestAt = 0;
  float side = 1;
  double asideUntil = -1;
};

using PlayerPtr = std::shared_ptr<Player>;

Outcome AfterFrame(int64_t frame, std::function<Outcome()> then) {
  return Outcome::Later([frame, then = std::move(then)]() {
    if (Frame() <= frame) return AfterFrame(frame, then);
    return then();
  });
}

// --- actions ----------------------------------------------------------------------------------

// Holds still (no finger down) until `done` says so or `seconds` pass; either way it is Done.
std::function<Outcome()> Hold(double seconds, std::function<bool()> done = nullptr) {
  auto until = std::make_shared<double>(-1);
  return [until, seconds, done]() -> Outcome {
    if (*until < 0) *until = Now() + seconds;
    auto step = std::make_shared<std::function<Outcome()>>();
    *step = [until, done, step]() -> Outcome {
      if (Now() >= *until || (done && done())) {
        auto self = std::move(*step);  // breaks the cycle the closure keeps with itself
        return Outcome::Done();
      }
      return AfterFrame(Frame(), *step);
    };
    return (*step)();
  };
}

// Whether a press at a screen point would reach the object (or one of its children): a screen
// fade, or a panel still popping in over it, takes the press instead.
bool Reaches(wc::GameObject& target, wc::Vec2 at) {
  auto* ui = wc::UiModule::Current();
  if (!ui) return true;
  wc::GameObject* hit = ui->Raycast(at);
  return hit && (hit == &target || hit->transform().IsChildOf(target.transform()));
}

// Presses a UI object (by path) at its centre, lifts the next frame and lets the screen answer.
// Like a player it waits, up to kTapWait seconds from `since`, until nothing covers the button.
Outcome TapAt(const std::string& path, double since) {
  auto* input = wc::InputModule::Current();
  if (!input) return Outcome::Fail("autoplay: this run has no input module");
  wc::GameObject* g = FindByNameOrPath(path);
  auto geo = g ? wc::ComputeUiGeometry(*g) : std::nullopt;
  if (!geo) return Outcome::Fail(fmt::format("autoplay: {} is not on the screen", Quoted(path)));
  wc::Vec2 at = wc::Apply(geo->toScreen, geo->LocalRect().center());
  if (!Reaches(*g, at)) {
    if (Now() - since > kTapWait) {
      auto* ui = wc::UiModule::Current();
      wc::GameObject* hit = ui ? ui->Raycast(at) : nullptr;
      return Outcome::Fail(fmt::format("autoplay: {} stays covered by {}", Quoted(path), hit ? Quoted(hit->Path()) : "nothing"));
    }
    return AfterFrame(Frame(), [path, since] { return TapAt(path, since); });
  }
  input->InjectPointerDown(kTapFinger, at);
  return AfterFrame(Frame(), [at]() {
    if (auto* in = wc::InputModule::Current()) in->InjectPointerUp(kTapFinger, at);
    return Hold(kAfterTap)();
  });
}

std::function<Outcome()> Tap(std::string path) {
  return [path]() { return TapAt(path, Now()); };
}

// Drives to a scene object (by path) until within `reach`, then holds still until `arrived`
// says so (or `hold` seconds pass).
std::function<Outcome()> DriveThenHold(std::string path, float reach, double hold, std::function<bool()> arrived) {
  return [path, reach, hold, arrived]() -> Outcome {
    wc::GameObject* target = FindByNameOrPath(path);
    if (!target) return Outcome::Fail(fmt::format("autoplay: no {} to drive to", Quoted(path)));
    Outcome drive = DriveToward("autoplay", *target, reach, 40, [arrived]() -> std::optional<Outcome> {
      if (arrived && arrived()) return Outcome::Done();
      return std::nullopt;
    });
    auto then = Hold(hold, arrived);
    auto chain = std::make_shared<std::function<Outcome(Outcome)>>();
    *chain = [then, chain](Outcome o) -> Outcome {
      if (o.kind == Outcome::Kind::Done) {
        auto self = std::move(*chain);
        return then();
      }
      if (o.kind != Outcome::Kind::Poll) {
        auto self = std::move(*chain);
        return o;
      }
      return Outcome::Later([poll = std::move(o.poll), chain]() { return (*chain)(poll()); });
    };
    return (*chain)(std::move(drive));
  };
}

double Cash(const Player& p) { return Num(At(At(p.screen["progress"], "CashData"), "CashCount")); }

void Start(Player& p, std::string doing, std::function<Outcome()> action) {
  static const bool trace = std::getenv("WILDCAT_AUTOPLAY_TRACE") != nullptr;
  if (trace && doing != p.doing)
    fmt::print(stderr, "autoplay {:7.1f} cash {:4.0f} fuel {}: {}\n", Now(), Cash(p), p.screen["mine_fuel"].dump(), doing);
  p.doing = std::move(doing);
  p.action = std::move(action);
}

// --- what the screen says ---------------------------------------------------------------------


const Json& Load(const Player& p) { return At(p.screen["hero"], "load"); }
double LoadWeight(const Player& p) { return Num(At(Load(p), "weight")); }
double Room(const Player& p) { return Num(At(Load(p), "capacity")) - LoadWeight(p); }

// The intake that takes a kind of good in this level ("oil" for Oil, "gold" for RawGold), or empty.
std::string IntakeFor(const Player& p, ItemType type) {
  const char* kind = type == ItemType::Oil ? "oil" : type == ItemType::RawGold ? "gold" : nullptr;
  if (!kind) return {};
  for (auto& [name, f] : p.screen["factories"].items())
    if (Str(At(f, "kind")) == kind && At(f, "intake_path").is_string()) return Str(At(f, "intake_path"));
  return {};
}

bool WorkerOffered(const Player& p) {
  const Json& worker = p.screen["worker"];
  return worker.is_object() && !True(At(worker, "bought")) && p.screen["zones"].contains("WorkersSystem/HireZone");
}

bool IsFuelRow(const std::string& stat) { return stat.find("fuel") != std::string::npos; }

// The cheapest upgrade worth buying, whatever the cash.
const std::pair<const std::string, Row>* CheapestUseful(const Player& p) {
  const std::pair<const std::string, Row>* best = nullptr;
  for (auto& entry : p.rows) {
    const Row& r = entry.second;
    if (r.maxed || (IsFuelRow(entry.first) && !p.fuelShort)) continue;
    if (!best || r.price < best->second.price) best = &entry;
  }
  return best;
}

bool SavingForWorker(const Player& p) { return WorkerOffered(p) && p.bought > 0; }

bool WantsHire(const Player& p) {
  if (!WorkerOffered(p) || p.bought == 0) return false;
  return !p.workerPrice || Cash(p) >= *p.workerPrice;
}

const std::pair<const std::string, Row>* WantedUpgrade(const Player& p) {
  if (SavingForWorker(p)) return nullptr;
  auto* best = CheapestUseful(p);
  return best && best->second.price <= Cash(p) ? best : nullptr;
}

// Upgrade pads by their zones' paths ("DrillUpgrade/Zone"), nearest first.
std::vector<std::string> Pads(const Player& p) {
  std::vector<std::pair<float, std::string>> pads;
  wc::Vec3 hero(0);
  const Json& at = At(p.screen["hero"], "position");
  if (at.is_array() && at.size() == 3) hero = {Num(at[0]), Num(at[1]), Num(at[2])};
  for (auto& [path, state] : p.screen["zones"].items()) {
    wc::GameObject* zone = FindByNameOrPath(path);
    if (!zone || !zone->transform().parent() || !zone->transform().parent()->gameObject().GetComponent<UpgradePoint>())
      continue;
    wc::Vec3 d = zone->transform().position() - hero;
    pads.emplace_back(std::hypot(d.x, d.z), path);
  }
  std::sort(pads.begin(), pads.end());
  std::vector<std::string> out;
  for (auto& [d, path] : pads) out.push_back(path);
  return out;
}

// The mine it works: the first open one whose pockets are not all gone.
std::string WorkedMine(const Player& p) {
  for (auto& [name, mine] : p.screen["mines"].items()) {
    if (p.usedUp.count(name)) continue;
    const Json& interior = At(p.screen["interiors"], name.c_str());
    if (interior.is_object() && At(interior, "deposits").is_array() && At(interior, "deposits").empty()) continue;
    bool dry = Num(At(mine, "fuel")) <= 0;
    if (True(At(mine, "locked")) && !dry) continue;  // locked by the drill's level
    return name;
  }
  return {};
}

// --- shopping ---------------------------------------------------------------------------------

void LearnPage(Player& p) {
  const Json& window = p.screen["window"];
  std::string page = Str(At(window, "page"));
  if (page.empty()) return;
  p.pagesSeen.insert(page);
  double cash = Cash(p);
  for (auto& row : At(window, "rows")) {
    std::string stat = Str(At(row, "stat"));
    Row r;
    r.page = page;
    r.buyPath = Str(At(row, "buy_path"));
    r.level = int(Num(At(row, "level")));
    r.price = Num(At(row, "price"));
    r.maxed = !True(At(row, "can_buy")) && cash >= r.price;
    if (auto it = p.rows.find(stat); it != p.rows.end() && r.level > it->second.level) {
      p.boughtNow += r.level - it->second.level;
      wc::ReportNote("autoplay.bought", "autoplay: {:.1f} s bought {} level {}", Now(), stat, r.level);
    }
    p.rows[stat] = r;
  }
  p.bought = 0;
  for (auto& [stat, r] : p.rows) p.bought += r.level;
}

void Shop(Player& p) {
  LearnPage(p);
  std::string page = Str(At(p.screen["window"], "page"));
  for (int i = 0; i < wc::EnumCount<UpgradeType>(); ++i) {
    std::string name = wc::EnumName(UpgradeType(i));
    if (!p.pagesSeen.count(name)) return Start(p, "looking at the " + name + " page", Tap("HUD/UpgradeWindow/Window/Tabs/" + name));
  }
  if (auto* want = WantedUpgrade(p)) {
    if (want->second.page != page)
      return Start(p, "turning to the " + want->second.page + " page", Tap("HUD/UpgradeWindow/Window/Tabs/" + want->second.page));
    return Start(p, "buying " + want->first, Tap(want->second.buyPath));
  }
  Start(p, "closing the upgrade window", Tap("HUD/UpgradeWindow/Window/Tabs/Close"));
}

void Hire(Player& p) {
  if (!p.workerPrice)
    if (wc::GameObject* label = FindByNameOrPath("HUD/HireWorkerPanel/Panel/Buy/Price"))
      if (auto* text = label->GetComponent<wc::Text>()) {
        std::string digits;
        for (char c : text->text())
          if (c >= '0' && c <= '9') digits += c;
        if (!digits.empty() && digits.size() < 9) p.workerPrice = std::stoi(digits);
      }
  const Json& window = p.screen["window"];
  if (True(At(window, "hire_can_buy")) && WantsHire(p)) {
    wc::ReportNote("autoplay.hired", "autoplay: {:.1f} s hires the worker", Now());
    return Start(p, "hiring the worker", Tap(Str(At(window, "hire_path"))));
  }
  Start(p, "closing the hire card", Tap("HUD/HireWorkerPanel/Panel/Close"));
}

// --- mining -----------------------------------------------------------------------------------

void LiftSteer(Player& p) {
  if (!p.steering) return;
  if (auto* input = wc::InputModule::Current()) input->InjectPointerUp(kSteerFinger, p.steerAt);
  p.steering = false;
}

DestructibleMine* Interior() {
  auto* ms = wc::FindObjectOfType<MiningSystem>();
  auto* controller = ms ? ms->DestructibleMinesController() : nullptr;
  return controller ? controller->SpawnedMine(ms->CurrentActivatedMineType()) : nullptr;
}

size_t PocketsLeft(DestructibleMine* interior) {
  size_t n = 0;
  if (interior)
    for (auto& d : interior->OilDeposits()) n += d && d->gameObject().activeInHierarchy() ? 1 : 0;
  return n;
}

// Steers the drill at the nearest pocket through the drag area.
void Steer(Player& p, DestructibleMine* interior) {
  auto* ms = wc::FindObjectOfType<MiningSystem>();
  Manipulator* arm = ms ? ms->Manipulator() : nullptr;
  auto* input = wc::InputModule::Current();
  if (!arm || !input || !interior) return;
  wc::Transform* head = arm->Movement() && arm->Movement()->Rigidbody() ? &arm->Movement()->Rigidbody()->transform()
                                                                         : &arm->transform();
  OilDeposit* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (auto& d : interior->OilDeposits()) {
    if (!d || !d->gameObject().activeInHierarchy()) continue;
    wc::Vec3 v = d->transform().position() - head->position();
    float distance = glm::length(wc::Vec2(v.x, v.y));
    if (distance < best) best = distance, nearest = d.get();
  }
  if (!nearest) return LiftSteer(p);
  if (p.pocket.get() != nearest) {
    p.pocket = wc::Ref<OilDeposit>(nearest);
    p.bestDistance = best;
    p.bestAt = Now();
  }
  if (best < p.bestDistance - kStuckProgress) {
    p.bestDistance = best;
    p.bestAt = Now();
  }
  if (p.asideUntil < 0 && Now() - p.bestAt > kStuckSeconds) {
    p.side = -p.side;
    p.asideUntil = Now() + kAsideSeconds;
  }
  if (p.asideUntil >= 0 && Now() >= p.asideUntil) {
    p.asideUntil = -1;
    p.bestDistance = best;
    p.bestAt = Now();
  }
  wc::Vec3 v = nearest->transform().position() - head->position();
  wc::Vec2 way = best > 1e-4f ? wc::Vec2(v.x, v.y) / best : wc::Vec2(0, -1);
  if (p.asideUntil >= 0) way = wc::Vec2(-way.y, way.x) * p.side;

  if (!p.steering) {
    wc::GameObject* area = FindByNameOrPath("HUD/ControlPanelUI/MiningControls/DragArea");
    auto geo = area ? wc::ComputeUiGeometry(*area) : std::nullopt;
    if (!geo) return;
    p.steerCentre = wc::Apply(geo->toScreen, geo->LocalRect().center());
    p.steerScale = geo->canvasScale;
    p.steerAt = p.steerCentre;
    input->InjectPointerDown(kSteerFinger, p.steerCentre);
    p.steering = true;
    return;  // the finger moves from the next frame on, as a finger's would
  }
  // The screen is y down; the way is y up.
  wc::Vec2 to = p.steerCentre + wc::Vec2(way.x, -way.y) * kSteerReach * p.steerScale;
  if (glm::length(to - p.steerAt) > 0.5f) {
    input->InjectPointerMove(kSteerFinger, to);
    p.steerAt = to;
  }
}

void PlayInMine(Player& p) {
  DestructibleMine* interior = Interior();
  size_t left = PocketsLeft(interior);
  if (!p.inVisit) {
    p.inVisit = true;
    p.depositsAtStart = left;
    p.visitSince = Now();
    p.pocket = {};
    p.asideUntil = -1;
  }
  double fuel = Num(p.screen["mine_fuel"]);
  bool done = left < p.depositsAtStart || left == 0 || fuel <= 0 || Now() - p.visitSince > kVisitSeconds;
  if (fuel <= 0) p.fuelShort = true;
  const Json& arm = p.screen["arm"];
  std::string state = Str(At(arm, "state")), tool = Str(At(arm, "tool"));
  if (state == "raised") {
    LiftSteer(p);
    if (!done) {
      return Start(p, "lowering the arm", Tap("HUD/ControlPanelUI/MiningControls/Toggle"));
    }
    wc::GameObject* exit = FindByNameOrPath("HUD/ControlPanelUI/MiningControls/Exit");
    if (exit && exit->activeInHierarchy()) {
      if (left == 0 && !p.enteredMine.empty() && p.usedUp.insert(p.enteredMine).second)
        wc::ReportNote("autoplay.used_up", "autoplay: {:.1f} s {} has no pockets left", Now(), p.enteredMine);
      return Start(p, "leaving the mine", Tap("HUD/ControlPanelUI/MiningControls/Exit"));
    }
    return;
  }
  if (state != "lowered") return LiftSteer(p);
  if (done) {
    LiftSteer(p);
    return Start(p, "raising the arm", Tap("HUD/ControlPanelUI/MiningControls/Toggle"));
  }
  if (tool != "drill") return LiftSteer(p);  // the pump is at work
  Steer(p, interior);
}

// --- on the level -----------------------------------------------------------------------------

// The nearest good lying at a mine's mouth that the car has room for and the level can sell, as
// the mine's landing spot it lies by (the car takes what lies around the spot).
std::string LyingGoods(const Player& p) {
  auto* hero = wc::FindObjectOfType<Hero>();
  if (!hero) return {};
  wc::Vec3 car = hero->transform().position();
  double room = Room(p);
  float best = std::numeric_limits<float>::infinity();
  std::string spot;
  for (Mine* mine : wc::FindObjectsOfType<Mine>()) {
    if (!mine->ItemsSpawner()) continue;
    wc::Transform* spots = mine->transform().Find("DropPoints");
    for (ICollectableItem* item : mine->ItemsSpawner()->SpawnedItems()) {
      const wildcat::Item* record = item->Item();
      if (!record || record->Weight > room || IntakeFor(p, record->ItemType).empty()) continue;
      wc::Vec3 at = item->transform().position();
      wc::Vec3 d = at - car;
      float distance = std::hypot(d.x, d.z);
      if (distance >= best || !spots) continue;
      // The spot it lies by.
      float nearestSpot = std::numeric_limits<float>::infinity();
      for (auto& s : spots->gameObject().Children()) {
        wc::Vec3 e = s->transform().position() - at;
        if (float ds = std::hypot(e.x, e.z); ds < nearestSpot) nearestSpot = ds, spot = s->Path();
      }
      best = distance;
    }
  }
  return spot;
}

void Drive(Player& p) {
  const Json& window = p.screen["window"];
  if (At(window, "page").is_string()) return Shop(p);
  if (At(window, "hire_path").is_string()) return Hire(p);

  const Json& mines = p.screen["mines"];
  std::string worked = WorkedMine(p);
  const Json& hero = p.screen["hero"];
  if (At(hero, "barrel").is_number()) {
    p.barrelLitres = Num(At(hero, "barrel"), p.barrelLitres);
    // The mine with the emptiest tank among those it can work.
    std::string to = worked;
    double lowest = std::numeric_limits<double>::infinity();
    for (auto& [name, mine] : mines.items())
      if (!True(At(mine, "locked")) || Num(At(mine, "fuel")) <= 0)
        if (double f = Num(At(mine, "fuel")) / std::max(1.0, Num(At(mine, "max_fuel"), 1)); f < lowest && !p.usedUp.count(name))
          lowest = f, to = name;
    if (to.empty()) to = mines.begin() != mines.end() ? mines.begin().key() : std::string();
    std::string intake = Str(At(At(mines, to.c_str()), "intake_path"));
    if (!intake.empty()) {
      auto* player = &p;
      return Start(p, "bringing the barrel to " + to, DriveThenHold(intake, 0.6f, 3, [player] {
                     player->screen.Look();
                     return !At(player->screen["hero"], "barrel").is_number();
                   }));
    }
  }

  if (std::string spot = LyingGoods(p); !spot.empty())
    return Start(p, "collecting at " + spot, DriveThenHold(spot, 0.8f, 0.8, nullptr));

  // Hand the load over: oil to the refinery, raw gold to the gold works.
  for (auto& [goods, weight] : At(Load(p), "items").items()) {
    if (Num(weight) <= 0) continue;
    std::string kind = goods;  // a lambda cannot capture a structured binding
    auto type = kind == "Oil" ? ItemType::Oil : kind == "RawGold" ? ItemType::RawGold : ItemType::ProcessedGold;
    std::string intake = IntakeFor(p, type);
    if (intake.empty()) continue;
    auto* player = &p;
    if (p.stepOff == intake) {
      // Off the pad and back: driving in again is what makes the intake see the car.
      p.stepOff.clear();
      std::string away;
      for (auto& [name, f] : p.screen["factories"].items())
        if (Str(At(f, "intake_path")) == intake && At(f, "pile_path").is_string()) away = Str(At(f, "pile_path"));
      if (!away.empty()) return Start(p, "stepping off " + intake, DriveThenHold(away, 0.8f, 0, nullptr));
    }
    auto last = std::make_shared<std::pair<double, double>>(Num(weight), Now());
    auto unserved = std::make_shared<double>(-1);
    return Start(p, "handing " + kind + " to " + intake, DriveThenHold(intake, 0.6f, 12, [player, kind, intake, last, unserved] {
                   player->screen.Look();
                   double w = Num(At(At(Load(*player), "items"), kind.c_str()));
                   // The intake stops taking (the tank is full, or it takes no more of this kind):
                   // counted only while the car stands in it.
                   bool atIntake = false;
                   for (auto& [name, f] : player->screen["factories"].items())
                     if (Str(At(f, "intake_path")) == intake) atIntake = True(At(f, "car_at_intake"));
                   if (w < last->first || !atIntake) *last = {w, Now()};
                   // On the pad and not served: it steps off and comes back.
                   bool onPad = false;
                   if (wc::GameObject* pad = FindByNameOrPath(intake); pad && !atIntake)
                     if (auto* car = wc::FindObjectOfType<Hero>()) {
                       wc::Vec3 d = pad->transform().position() - car->transform().position();
                       onPad = std::hypot(d.x, d.z) < kAtIntake;
                     }
                   if (!onPad) *unserved = -1;
                   else if (*unserved < 0) *unserved = Now();
                   if (*unserved >= 0 && Now() - *unserved > kUnservedSeconds) {
                     player->stepOff = intake;
                     return true;
                   }
                   return w <= 0 || Now() - last->second > 2.5;
                 }));
  }

  // Cash lying on a pad: the refinery is where the load was just handed over, so it is close by.
  auto pickUp = [&p]() -> bool {
    for (auto& [name, f] : p.screen["factories"].items()) {
      if (Num(At(f, "pile")) <= 0 || !At(f, "pile_path").is_string()) continue;
      auto* player = &p;
      std::string factory = name;
      Start(p, "picking up the cash at " + name, DriveThenHold(Str(At(f, "pile_path")), 0.6f, 4, [player, factory] {
              player->screen.Look();
              const Json& now = At(player->screen["factories"], factory.c_str());
              return Num(At(now, "pile")) <= 0 && Num(At(now, "flying")) <= 0;
            }));
      return true;
    }
    return false;
  };
  if (pickUp()) return;

  bool shopping = p.pagesSeen.empty() ? Cash(p) > 0 : WantedUpgrade(p) != nullptr;
  if (shopping) {
    auto pads = Pads(p);
    if (!pads.empty()) {
      auto* player = &p;
      return Start(p, "going shopping at " + pads.front(), DriveThenHold(pads.front(), 0.6f, 3, [player] {
                     player->screen.Look();
                     return At(player->screen["window"], "page").is_string();
                   }));
    }
  }
  if (WantsHire(p) && (p.workerPrice || !At(window, "offer_path").is_string())) {
    auto* player = &p;
    return Start(p, "going to hire the worker", DriveThenHold("WorkersSystem/HireZone", 0.6f, 3, [player] {
                   player->screen.Look();
                   return At(player->screen["window"], "hire_path").is_string();
                 }));
  }

  // Everything sold and spent: move on when offered (the goods still lying would be lost). The
  // offer comes up as the car leaves the used-up mine, before the visit's goods fly out of it, so
  // it first watches the mouth.
  if (At(window, "offer_path").is_string() && p.backAt >= 0 && Now() - p.backAt < kWatchMouth) {
    size_t drops = 0;
    for (auto& [name, mine] : mines.items()) drops += size_t(Num(At(mine, "spawned")));
    if (drops != p.mouthDrops || p.mouthSince < p.backAt) p.mouthDrops = drops, p.mouthSince = Now();
    // Nothing came out yet, or the last drop came out only a moment ago: more may follow.
    if (drops == 0 || Now() - p.mouthSince < kMouthQuiet) return Start(p, "watching the mine's mouth", Hold(0.25));
  }
  if (At(window, "offer_path").is_string()) {
    wc::ReportNote("autoplay.next_location", "autoplay: {:.1f} s takes the next location", Now());
    p.offerTaken = true;
    return Start(p, "taking the next location", Tap(Str(At(window, "offer_path"))));
  }

  if (!worked.empty()) {
    const Json& mine = At(mines, worked.c_str());
    double fuel = Num(At(mine, "fuel")), max = Num(At(mine, "max_fuel"));
    if (fuel <= 0) p.fuelShort = true;
    if (fuel <= max - p.barrelLitres) {
      // A barrel that is waiting is fetched; below half a tank it waits at the station for the next
      // one rather than going down for a short visit.
      for (int wait = 0; wait < 2; ++wait)
        for (auto& [name, station] : p.screen["stations"].items()) {
          if (!At(station, "path").is_string()) continue;
          bool ready = True(At(station, "has_barrel"));
          if (!ready && (wait == 0 || fuel >= max / 2)) continue;
          auto* player = &p;
          return Start(p, (ready ? "fetching a barrel from " : "waiting for a barrel at ") + name,
                       DriveThenHold(Str(At(station, "path")), 0.6f, ready ? 3 : 30, [player] {
                         player->screen.Look();
                         return At(player->screen["hero"], "barrel").is_number();
                       }));
        }
    }
    if (fuel > 0 && !True(At(mine, "locked"))) {
      p.enteredMine = worked;
      auto* player = &p;
      return Start(p, "entering " + worked, DriveThenHold(worked + "/Entrance", 0.6f, 4, [player] {
                     player->screen.Look();
                     return Str(player->screen["mode"]) != "driving";
                   }));
    }
  }
  Start(p, "waiting", Hold(0.5));
}

// Whether a finger put on the car joystick now would reach it (a screen fade takes every press).
bool JoystickFree() {
  auto* stick = wc::FindObjectOfType<CustomJoystick>();
  auto* ui = wc::UiModule::Current();
  if (!stick || !ui) return stick != nullptr;
  wc::GameObject* hit = ui->Raycast(stick->ScreenCenter());
  return hit && (hit == &stick->gameObject() || hit->transform().IsChildOf(stick->transform()));
}

void Decide(Player& p) {
  std::string mode = Str(p.screen["mode"]);
  if (mode == "mining") return PlayInMine(p);
  LiftSteer(p);
  if (mode == "entering" || mode == "leaving") return;
  if (p.inVisit) p.backAt = Now();
  p.inVisit = false;
  // A player waits for the screen to clear before steering (panels are tapped, not driven).
  const Json& window = p.screen["window"];
  if (!window.is_object() && !JoystickFree()) return;
  Drive(p);
}

// --- the command ------------------------------------------------------------------------------

Outcome Finish(Player& p, Outcome outcome) {
  LiftSteer(p);
  p.action = nullptr;
  return outcome;
}

Outcome Tick(const PlayerPtr& p) {
  auto next = [p] { return AfterFrame(Frame(), [p] { return Tick(p); }); };
  if (Now() >= p->end) return Finish(*p, Outcome::Done());
  if (p->action) {
    Outcome o = p->action();
    switch (o.kind) {
      case Outcome::Kind::Poll: p->action = std::move(o.poll); return next();
      case Outcome::Kind::Done: p->action = nullptr; p->failures = 0; break;
      case Outcome::Kind::WaitUntil: p->action = Hold(o.until - Now()); return next();
      case Outcome::Kind::Quit: return Finish(*p, o);
      case Outcome::Kind::Fail:
        p->action = nullptr;
        if (++p->failures >= kMaxFailures)
          return Finish(*p, Outcome::Fail(fmt::format("autoplay: gave up {} after {} tries: {}", p->doing, p->failures, o.message)));
        wc::ReportWarning("autoplay.retry", "autoplay: {} failed ({}); trying something else", p->doing, o.message);
        break;
    }
  }
  if (p->until == Player::Until::Upgrade && p->boughtNow > 0 && !p->action) return Finish(*p, Outcome::Done());
  if (p->until == Player::Until::Worker && True(At(p->screen["worker"], "bought")) && !p->action)
    return Finish(*p, Outcome::Done());
  std::string loading = LevelNotRunning();
  if (p->offerTaken) {
    if (!loading.empty()) p->loadingSeen = true;
    else if (p->loadingSeen) return Finish(*p, Outcome::Done());
    return next();
  }
  if (!loading.empty()) return next();
  p->screen.Look();
  Decide(*p);
  return next();
}

}  // namespace

void AddAutoplayCommand(CommandTable& table) {
  table.Add("autoplay",
            {"autoplay SECONDS [upgrade|worker]",
             "play greedily for SECONDS of game time (mine, sell, upgrade, hire, move on), only with a player's input",
             [](const std::vector<std::string>& a) {
               double v;
               if (a.empty() || a.size() > 2 || !ParseNumber(a[0], v) || v <= 0)
                 return std::string("needs one positive number, SECONDS, then optionally upgrade or worker");
               if (a.size() == 2 && a[1] != "upgrade" && a[1] != "worker")
                 return fmt::format("{} is not a stage to stop at (upgrade or worker)", Quoted(a[1]));
               return std::string();
             },
             [](const std::vector<std::string>& a) {
               double seconds = 0;
               ParseNumber(a[0], seconds);
               auto until = a.size() < 2 ? Player::Until::Level : a[1] == "upgrade" ? Player::Until::Upgrade : Player::Until::Worker;
               return WhenLevelRuns("autoplay", [seconds, until] {
                 auto p = std::make_shared<Player>();
                 p->end = Now() + seconds;
                 p->until = until;
                 return Tick(p);
               });
             }});
}

}  // namespace wildcat::app
