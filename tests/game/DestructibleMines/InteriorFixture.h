// Small mine interiors and a mining system written as data files into a scratch assets folder, the
// way the real templates are built, so that the tests go through loading and cloning too.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/platform/Haptics.h"
#include "game/DestructibleMines/DestructibleMine.h"
#include "game/DestructibleMines/DestructibleMinesController.h"
#include "game/Infrastructure/Services/VibrationService.h"
#include "game/MiningLogic/MiningSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace wildcat::test {

// The plan of one interior, which InteriorJson turns into one template file. Parts and deposits
// get their place in the sequence as their id, so tests can use list indexes and ids alike until
// something is removed.
struct TinyInterior {
  std::string path = "Interiors/Mine1";
  MineType mineType = MineType::Mine1;
  int parts = 10;
  // Ids from 0 to parts - 1; a number outside that range has no effect.
  std::set<int> inactive;             // parts switched off when the template was prepared
  std::vector<std::string> deposits;  // each deposit's goods as JSON, e.g. {"Oil": 30}
  // The damage a part takes before it breaks, so with the default a TakeDamage(2) is enough.
  float health = 2;
  bool effects = false;  // the crumble sound and the dust burst of a breaking part
};

// Builds each child object together with the reference to it. Two parts, for example, give the
// objects p0 and p1 and the references "#p0","#p1". The ids have to match the references letter
// for letter, as the links between components are made through them.
inline std::string InteriorJson(const TinyInterior& s) {
  std::string parts, refs;
  for (int i = 0; i < s.parts; ++i) {
    std::string id = "p" + std::to_string(i);
    refs += std::string(i ? "," : "") + "\"#" + id + "\"";
    // Part i stands at x = i at half scale, so every part has a position of its own. Each object
    // begins with a comma, and the one before the first part is cut off at the end. An inactive
    // part is marked twice, on the object and in its component.
    parts += ",{\"name\":\"Part " + std::to_string(i) + "\",\"id\":\"" + id + "\",\"position\":[" +
             std::to_string(i) + ",0,0],\"scale\":[0.5,0.5,0.5]" + (s.inactive.count(i) ? ",\"active\":false" : "") +
             ",\"components\":[{\"type\":\"GroundBlockPart\",\"_currentId\":" + std::to_string(i) +
             ",\"_breakForce\":2,\"_blockHealth\":" + std::to_string(s.health) + ",\"_rigidbody\":\"#" + id +
             "\",\"_collider\":\"#" + id + "\"" + (s.inactive.count(i) ? ",\"_isDisabledOnStart\":true" : "") +
             "},{\"type\":\"Rigidbody\",\"isKinematic\":true,\"useGravity\":false},{\"type\":\"BoxCollider\"}]}";
  }
  std::string deposits, depositRefs;
  for (size_t i = 0; i < s.deposits.size(); ++i) {
    std::string id = "d" + std::to_string(i);
    depositRefs += std::string(i ? "," : "") + "\"#" + id + "\"";
    // The goods are pasted in as they are, so the string must itself be valid JSON, such as
    // {"Oil": 30}.
    deposits += ",{\"name\":\"Deposit " + std::to_string(i) + "\",\"id\":\"" + id +
                "\",\"components\":[{\"type\":\"OilDeposit\",\"_id\":" + std::to_string(i) +
                ",\"_itemsWeights\":" + s.deposits[i] + "}]}";
  }
  std::string effects, effectRefs;
  // The objects and the references to them are added together or not at all, so no reference
  // points to a missing object.
  if (s.effects) {
    effectRefs = ",\"_breakSound\":\"#sound\",\"_breakDust\":\"#dust\",\"_breakDustCount\":5";
    effects = R"(,{"name":"Sound","id":"sound","components":[{"type":"AudioSource"},{"type":"SoundPlayer","_audioClip":"crumble"}]},
      {"name":"Dust","id":"dust","components":[{"type":"ParticleSystem","playOnAwake":false,"looping":false,"rate":0}]})";
  }
  // The mine, its counter and its loader sit on the same object, which is why both references name
  // #root. Only the parts lose their leading comma; deposits and effects keep theirs as the
  // separator from what comes before.
  return "{\"name\":\"Interior " + wc::EnumName(s.mineType) +
         "\",\"id\":\"root\",\"components\":[{\"type\":\"DestructibleMine\",\"_mineType\":\"" +
         wc::EnumName(s.mineType) +
         "\",\"_collectedOilCounter\":\"#root\",\"_destructibleMineLoader\":\"#root\",\"_groundBlockParts\":[" + refs +
         "],\"_oilDeposits\":[" + depositRefs + "]" + effectRefs +
         "},{\"type\":\"CollectedOilCounter\"},{\"type\":\"DestructibleMineLoader\"}],\"children\":[" +
         parts.substr(parts.empty() ? 0 : 1) + deposits + effects + "]}";
}

// A mining system with its interiors controller (outside the holder the interiors go under).
inline std::string MiningSystemJson(const std::vector<std::string>& interiorPaths) {
  // The paths become a quoted list, for example "Interiors/Mine1","Interiors/Mine2". They leave
  // out the Resources folder and the .json ending that Start adds when it writes the files.
  std::string list;
  for (size_t i = 0; i < interiorPaths.size(); ++i) list += std::string(i ? "," : "") + "\"" + interiorPaths[i] + "\"";
  return R"({"name":"MiningSystem","id":"ms","components":[{"type":"MiningSystem","_destructibleMinesController":"#ctl"}],
  "children":[{"name":"DestructibleMinesController","id":"ctl","components":[{"type":"DestructibleMinesController",
    "_miningSystem":"#ms","_minesHolder":"#holder","_destructibleMinesPrefabs":[)" +
         list + R"(]}]},{"name":"MiningHolder","id":"holder"}]})";
}

class InteriorFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    // The engine has to go first: it was handed a pointer to vibration, and members declared after
    // fx would otherwise be destroyed before it. The haptics record is static, so it is cleared to
    // keep one test's entries out of the next.
    fx.reset();
    wc::Haptics::ClearRecord();
  }
  // Writes the files, then starts the engine on that folder (with physics).
  void Start(const std::vector<TinyInterior>& interiors) {
    // All files are written before the engine starts on the folder. The mining system comes after
    // the interiors because it needs their collected paths.
    std::vector<std::string> paths;
    for (auto& s : interiors) {
      assets.Write("Resources/" + s.path + ".json", InteriorJson(s));
      paths.push_back(s.path);
    }
    assets.Write("Resources/MiningSystem/Test.json", MiningSystemJson(paths));
    assets.Write("Scenes/Empty.json", R"({"objects": []})");
    fx = std::make_unique<EngineFixture>(assets.Path(), false);
    fx->engine().AddModule(std::make_unique<wc::PhysicsWorld>());
    // The fixture's start empties the service registry.
    AllServices::Container().RegisterSingle<IVibrationService>(&vibration);
    // Cleared again after the start, so that a test counts only what it causes itself.
    wc::Haptics::ClearRecord();
  }
  wc::Engine& engine() { return fx->engine(); }
  // Every call makes a new clone, so a test calls it once and keeps the reference. The path must
  // be one that Start has written.
  DestructibleMine& Interior(const std::string& path = "Interiors/Mine1") {
    return *wc::TemplateRef<DestructibleMine>(path).Instantiate();
  }
  // Keeps the order of the list, so comparing with a vector also checks that removals leave the
  // rest in order.
  static std::vector<int> PartIds(const DestructibleMine& m) {
    std::vector<int> ids;
    for (auto& p : m.GroundBlockParts()) ids.push_back(p->Id());
    return ids;
  }
  static std::vector<int> DepositIds(const DestructibleMine& m) {
    std::vector<int> ids;
    for (auto& d : m.OilDeposits()) ids.push_back(d->Id());
    return ids;
  }
  static int LightImpacts() {
    // Counts since the last ClearRecord. The name is wrapped in a string so that the text is
    // compared.
    return int(std::count_if(wc::Haptics::Played().begin(), wc::Haptics::Played().end(),
                             [](auto& r) { return std::string(wc::Haptics::Name(r.pattern)) == "light_impact"; }));
  }

  // Declared before fx and therefore destroyed after it, so the folder is there for as long as the
  // engine is.
  TempDir assets;
  std::unique_ptr<EngineFixture> fx;
  VibrationService vibration;
  PlayerProgress progress;
};

}  // namespace wildcat::test
