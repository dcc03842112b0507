/*
 * Clears the game's process-wide state and then registers named sections that describe the running
 * game as text. Each section is a callback without captures that looks up its objects when it is
 * called, so it shows the state of that moment and needs no pointer to this session. The
 * destructor removes sections by name, so one session has to end before the next begins: ending
 * later, it would take away the newer session's sections.
 */
#include "game/GameSession.h"

#include "engine/data/Json.h"
#include "engine/data/StateDump.h"
#include "engine/input/Axes.h"
#include "engine/platform/Haptics.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "game/Diagnostics/GoodsStateDump.h"
#include "game/Diagnostics/TradeStateDump.h"
#include "game/Diagnostics/WindowStateDump.h"
#include "game/EnterLogic/EnterObserver.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/MiningLogic/MiningStateFacts.h"
#include "game/Player/Hero.h"

namespace wildcat {

GameSession::GameSession(wc::Engine&) {
  // Services, input axes and the haptics record live outside the session, so whatever an earlier
  // run left in them is dropped before anything is registered.
  AllServices::Container().Reset();
  wc::Axes::ResetAll();
  wc::Haptics::ClearRecord();
  wc::StateDump::Register("progress", [] {
    auto* s = AllServices::Container().Single<IPersistentProgressService>();
    // The text null stands for both a missing service and a service that has no progress yet.
    return s && s->Progress() ? wc::ToJson(*s->Progress()) : std::string("null");
  });
  wc::StateDump::Register("haptics", [] {
    // The count of every play, and the latest ones.
    std::string out = "{\"count\":" + std::to_string(wc::Haptics::PlayedCount()) + ",\"recent\":[";
    bool first = true;
    for (auto& r : wc::Haptics::Played()) {
      if (!first) out += ",";
      first = false;
      out += "{\"pattern\":\"" + std::string(wc::Haptics::Name(r.pattern)) + "\",\"frame\":" + std::to_string(r.frame) +
             ",\"time\":" + wc::FormatDouble(r.time) + "}";
    }
    return out + "]}";
  });
  wc::StateDump::Register("hero", [] {
    auto* hero = wc::FindObjectOfType<Hero>();
    // A scene without a hero gives null rather than an object with empty fields.
    if (!hero) return std::string("null");
    auto vec = [](wc::Vec3 v) {
      return "[" + wc::FormatFloat(v.x) + "," + wc::FormatFloat(v.y) + "," + wc::FormatFloat(v.z) + "]";
    };
    auto* body = hero->GetComponent<wc::Rigidbody>();
    return "{\"position\":" + vec(hero->transform().position()) +
           ",\"velocity\":" + vec(body ? body->velocity() : wc::Vec3(0)) + ",\"load\":" + DumpHeroLoad(*hero) +
           ",\"barrel\":" + DumpHeroBarrel(*hero) + "}";
  });
  wc::StateDump::Register("mines", [] { return DumpMines(); });
  wc::StateDump::Register("stations", [] { return DumpStations(); });
  wc::StateDump::Register("factories", [] { return DumpFactories(); });
  wc::StateDump::Register("clients", [] { return DumpClients(); });
  wc::StateDump::Register("window", [] { return DumpWindow(); });
  wc::StateDump::Register("worker", [] { return DumpWorker(); });
  wc::StateDump::Register("zones", [] {
    // Every hold-to-enter zone of the level, by its object path, with its state.
    std::string out = "{";
    for (auto* zone : wc::FindObjectsOfType<EnterObserver>(true)) {
      // Before the first zone the text is just the opening brace, one character long; anything
      // longer means a zone precedes this one and a comma is due.
      if (out.size() > 1) out += ",";
      wc::AppendJsonString(out, zone->gameObject().Path());
      out += ":";
      wc::AppendJsonString(out, EnterObserver::StateName(zone->CurrentState()));
    }
    return out + "}";
  });
  MiningStateFacts::Register();
}

// Each name registered in the constructor has its match here. A new section needs its own line
// too, or its callback stays registered after the session ends.
GameSession::~GameSession() {
  MiningStateFacts::Unregister();
  wc::StateDump::Unregister("hero");
  wc::StateDump::Unregister("zones");
  wc::StateDump::Unregister("mines");
  wc::StateDump::Unregister("stations");
  wc::StateDump::Unregister("factories");
  wc::StateDump::Unregister("clients");
  wc::StateDump::Unregister("window");
  wc::StateDump::Unregister("worker");
  wc::StateDump::Unregister("progress");
  wc::StateDump::Unregister("haptics");
}

}  // namespace wildcat
