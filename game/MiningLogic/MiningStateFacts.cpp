/*
 * Publishes the mining mode's state as JSON text under four names in the state dump. Each callback
 * looks up the mining system again when the dump is taken and keeps no pointer to it, so it can
 * stay registered while levels come and go. The helpers build their JSON by hand, and a fact that
 * has nothing to report is the bare word null.
 */
#include "game/MiningLogic/MiningStateFacts.h"

#include "engine/data/Json.h"
#include "engine/data/StateDump.h"
#include "engine/scene/Engine.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/MiningLogic/ManipulatorLogic/Manipulator.h"
#include "game/MiningLogic/MiningSystem.h"

#include <string>

namespace wildcat::MiningStateFacts {

namespace {

// The engine is checked first, so that a dump taken while none exists yields null instead of
// searching for a scene object.
MiningSystem* Find() { return wc::Engine::GetOrNull() ? wc::FindObjectOfType<MiningSystem>() : nullptr; }

std::string Quoted(const std::string& s) {
  std::string out;
  wc::AppendJsonString(out, s);
  return out;
}

const char* ArmStateName(Manipulator::ArmState s) {
  switch (s) {
    case Manipulator::ArmState::Raised: return "raised";
    case Manipulator::ArmState::Lowering: return "lowering";
    case Manipulator::ArmState::Lowered: return "lowered";
    case Manipulator::ArmState::Raising: return "raising";
  }
  // Reached only by a value outside the enumerators; it still gives the dump a valid word.
  return "raised";
}

const char* DepositStateName(OilDeposit::State s) {
  switch (s) {
    case OilDeposit::State::Filling: return "filling";
    case OilDeposit::State::Resting: return "resting";
    case OilDeposit::State::Sucking: return "sucking";
    case OilDeposit::State::Empty: return "empty";
  }
  return "resting";
}

std::string Arm() {
  MiningSystem* ms = Find();
  Manipulator* arm = ms ? ms->Manipulator() : nullptr;
  if (!arm) return "null";
  // In the mining scene's own frame: its ground's surface is at y = 0.
  wc::Vec3 p = ms->transform().InverseTransformPoint(arm->transform().position());
  // Only x and y are written, as depth is left out of the dump.
  return std::string("{\"state\":\"") + ArmStateName(arm->CurrentArmState()) + "\",\"tool\":\"" +
         (arm->IsDrillActivated() ? "drill" : "pump") + "\",\"position\":[" + wc::FormatFloat(p.x) + "," +
         wc::FormatFloat(p.y) + "]}";
}

std::string Interiors() {
  MiningSystem* ms = Find();
  DestructibleMinesController* controller = ms ? ms->DestructibleMinesController() : nullptr;
  if (!controller) return "null";
  std::string out = "{";
  for (auto& mine : controller->SpawnedMines()) {
    if (!mine) continue;
    // The opening brace alone has size 1, so the comma goes before the second and later mines
    // only. Testing the text instead of an index keeps this right when null mines are skipped.
    if (out.size() > 1) out += ",";
    size_t parts = 0;
    // Counts only the references that still point to a part, so the number falls as parts are
    // destroyed.
    for (auto& p : mine->GroundBlockParts()) parts += p ? 1 : 0;
    out += Quoted(wc::EnumName(mine->MineType())) + ":{\"parts\":" + std::to_string(parts) +
           ",\"broken\":" + std::to_string(ms->BrokenDuringVisit(mine->MineType())) + ",\"deposits\":{";
    bool first = true;
    for (auto& d : mine->OilDeposits()) {
      if (!d) continue;
      // The id is quoted because JSON object keys must be strings; the separator and the opening
      // quote are added together.
      out += (first ? "\"" : ",\"") + std::to_string(d->Id()) + "\":{\"particles\":" + std::to_string(d->ParticleCount()) +
             ",\"state\":\"" + DepositStateName(d->CurrentState()) + "\"}";
      first = false;
    }
    out += "}}";
  }
  return out + "}";
}

}  // namespace

void Register() {
  wc::StateDump::Register("mode", [] {
    MiningSystem* ms = Find();
    return ms ? Quoted(wc::EnumName(ms->Mode())) : std::string("null");
  });
  wc::StateDump::Register("arm", [] { return Arm(); });
  wc::StateDump::Register("mine_fuel", [] {
    MiningSystem* ms = Find();
    // The driving check is needed because the mining system keeps the last mine's fuel record
    // after the visit ends.
    if (!ms || ms->Mode() == MiningMode::driving || !ms->CurrentFuelData()) return std::string("null");
    return wc::FormatFloat(ms->CurrentFuelData()->CurrentFuelCount);
  });
  wc::StateDump::Register("interiors", [] { return Interiors(); });
}

// Takes out the same four names that Register puts in; a fact added there needs its line here too.
void Unregister() {
  wc::StateDump::Unregister("interiors");
  wc::StateDump::Unregister("mode");
  wc::StateDump::Unregister("arm");
  wc::StateDump::Unregister("mine_fuel");
}

}  // namespace wildcat::MiningStateFacts
