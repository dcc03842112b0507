/*
 * Lets a script put goods or cash into a running level. Each command has a check, which sees only
 * the argument strings, and an action, which waits through WhenLevelRuns and then parses the same
 * strings again. The actions dereference the results of Named and Amount untested, so whatever a
 * check accepts must still parse there.
 */
#include "app/GoodsCommands.h"

#include "app/ScenarioCommands.h"
#include "app/Script.h"

#include "engine/data/Enum.h"
#include "engine/scene/Engine.h"
#include "game/Data/Inventory/Item.h"
#include "game/Infrastructure/Services/AllServices.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/MinesLogic/Mine.h"

#include <fmt/format.h>

#include <charconv>
#include <climits>
#include <map>

namespace wildcat::app {

namespace {

using Args = std::vector<std::string>;

// A whole number from 0 to INT_MAX, or nullopt.
std::optional<int> Amount(const std::string& s) {
  int v = 0;
  // from_chars stops at the first character that is no digit, so "30x" leaves end short of the
  // string and is refused. An empty string or a number too big for int sets ec instead.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

template <class E>
std::string NamesOf() {
  std::string out;
  for (int i = 0; i < wc::EnumCount<E>(); ++i) out += (i ? ", " : "") + wc::EnumName(E(i));
  return out;
}

// The match is exact, case included: "oil" does not find Oil. Like NamesOf, it counts up from 0,
// so it relies on enumerators without gaps.
template <class E>
std::optional<E> Named(const std::string& s) {
  for (int i = 0; i < wc::EnumCount<E>(); ++i)
    if (wc::EnumName(E(i)) == s) return E(i);
  return std::nullopt;
}

// Returns why the arguments are refused, or an empty string when they are accepted.
std::string CheckSpawn(const Args& a) {
  if (a.size() < 2) return "needs a mine and at least one TYPE=AMOUNT";
  if (!Named<MineType>(a[0])) return fmt::format("{} is not a mine (one of {})", Quoted(a[0]), NamesOf<MineType>());
  std::map<ItemType, int> seen;
  for (size_t i = 1; i < a.size(); ++i) {
    // The split is at the first '=', so "Oil=3=0" leaves "3=0", which Amount refuses.
    auto eq = a[i].find('=');
    if (eq == std::string::npos) return fmt::format("{} is not TYPE=AMOUNT", Quoted(a[i]));
    auto type = Named<ItemType>(a[i].substr(0, eq));
    if (!type) return fmt::format("{} is not a kind of good (one of {})", Quoted(a[i].substr(0, eq)), NamesOf<ItemType>());
    if (!Amount(a[i].substr(eq + 1)))
      return fmt::format("{} is not an amount (a whole number, 0 or more)", Quoted(a[i].substr(eq + 1)));
    // The action assigns into a map, so without this "Oil=30 Oil=5" would quietly throw out 5.
    if (seen.count(*type)) return fmt::format("{} is given twice", a[i].substr(0, eq));
    seen[*type] = 1;
  }
  return {};
}

}  // namespace

void AddGoodsCommands(CommandTable& table) {
  table.Add("spawn", {"spawn MINE TYPE=AMOUNT...", "the mine throws that table of goods out of its mouth (spawn Mine1 Oil=30)",
                      CheckSpawn, [](const Args& a) {
                        // The arguments are captured by copy because the wait may run over many
                        // frames, after this call has returned.
                        return WhenLevelRuns("spawn", [a] {
                          MineType type = *Named<MineType>(a[0]);
                          Mine* mine = nullptr;
                          for (Mine* m : wc::FindObjectsOfType<Mine>())
                            if (m->MineType() == type) mine = m;
                          // A mine that has no spawner gets the same message as a missing one.
                          if (!mine || !mine->ItemsSpawner())
                            return Outcome::Fail(fmt::format("spawn: the level {} has no {}", wc::SceneManager::ActiveSceneName(), a[0]));
                          std::map<ItemType, int> goods;
                          for (size_t i = 1; i < a.size(); ++i) {
                            auto eq = a[i].find('=');
                            goods[*Named<ItemType>(a[i].substr(0, eq))] = *Amount(a[i].substr(eq + 1));
                          }
                          mine->ItemsSpawner()->SpawnItems(goods);
                          return Outcome::Done();
                        });
                      }});

  table.Add("give", {"give cash N", "add N cash (a test aid, so marked in the analytics line)",
                     [](const Args& a) {
                       // The size is tested first, so a[0] is not read from an empty list. Each
                       // return is a std::string because a lambda's returns must agree on one
                       // type.
                       if (a.size() != 2 || a[0] != "cash") return std::string("needs \"cash\" and an amount (give cash N)");
                       if (!Amount(a[1])) return fmt::format("{} is not an amount (a whole number, 0 or more)", Quoted(a[1]));
                       return std::string();
                     },
                     [](const Args& a) {
                       return WhenLevelRuns("give", [a] {
                         auto* service = AllServices::Container().Single<IPersistentProgressService>();
                         if (!service || !service->Progress()) return Outcome::Fail("give: no progress has been loaded");
                         service->Progress()->CashData.AddCash(*Amount(a[1]), "test_aid");
                         return Outcome::Done();
                       });
                     }});
}

}  // namespace wildcat::app
