#include "game/GameSession.h"

#include "engine/data/Json.h"
#include "engine/data/StateDump.h"
#include "engine/input/Axes.h"
#include "engine/platform/Haptics.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/ProgressServices.h"

namespace wildcat {

GameSession::GameSession(wc::Engine&) {
  AllServices::Container().Reset();
  wc::Axes::ResetAll();
  wc::Haptics::ClearRecord();
  wc::StateDump::Register("progress", [] {
    auto* s = AllServices::Container().Single<IPersistentProgressService>();
    return s && s->Progress() ? wc::ToJson(*s->Progress()) : std::string("null");
  });
  wc::StateDump::Register("haptics", [] {
    std::string out = "[";
    for (auto& r : wc::Haptics::Played()) {
      if (out.size() > 1) out += ",";
      out += "{\"pattern\":\"" + std::string(wc::Haptics::Name(r.pattern)) + "\",\"frame\":" + std::to_string(r.frame) +
             ",\"time\":" + wc::FormatDouble(r.time) + "}";
    }
    return out + "]";
  });
}

GameSession::~GameSession() {
  wc::StateDump::Unregister("progress");
  wc::StateDump::Unregister("haptics");
}

}  // namespace wildcat
