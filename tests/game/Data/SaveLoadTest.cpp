// Saving and loading through the real SQLite store: the exact layout of a new progress, a restart
// round trip, stored text that is unreadable, mistyped or out of range, and a store that fails.
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "game/Data/DataExtensions.h"
#include "game/Data/ProgressRepair.h"
#include "game/Infrastructure/AssetManagement/UpgradesConfig.h"
#include "game/Infrastructure/GameBootstrapper.h"
#include "game/Infrastructure/Services/ProgressServices.h"
#include "game/StaticData/LevelStaticData.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

namespace wildcat {
namespace {

// Boots the real game far enough that a progress is loaded and the level runs.
PlayerProgress* Boot(test::EngineFixture& fx) {
  // Non-fatal checks are used because GoogleTest's ASSERT macros work only in functions that
  // return void. After a failed start the result can therefore be null.
  EXPECT_TRUE(fx.engine().LoadSceneNow("Initial"));
  // Start-up goes on over several frames after the first scene is loaded, so the progress is
  // fetched only once this time has passed.
  fx.Seconds(2.5);
  auto* p = AllServices::Container().Single<IPersistentProgressService>()->Progress();
  EXPECT_NE(p, nullptr);
  return p;
}

// The texts kept under keys that start with `prefix`, in key order.
std::vector<std::string> KeptTexts(wc::PrefsStore& store, const std::string& prefix) {
  std::vector<std::string> keys, texts;
  EXPECT_TRUE(store.Keys(prefix, keys));
  // A key that is listed but cannot be read still adds an element, so a comparison fails visibly
  // and the list does not just come out shorter.
  for (auto& k : keys) texts.push_back(store.Get(k).value_or("(unreadable)"));
  return texts;
}

// The id and the words must occur in the same report; two reports that each match one half do not
// count.
bool SaidWith(const wc::ScopedReportCapture& reports, const std::string& id, const std::string& words) {
  for (auto& r : reports.Reports())
    if (r.id == id && r.message.find(words) != std::string::npos) return true;
  return false;
}

// Gives each test an engine with a real store, and the upgrades config that new records are built
// from. Tests that need a clean run for every case build further fixtures of their own.
class SaveLoadTest : public ::testing::Test {
 protected:
  test::EngineFixture fx;
  // Members are initialised in declaration order, so this must stay below fx, whose engine does
  // the loading. A failed load leaves the pointer null, which is why several tests assert it
  // before dereferencing it.
  std::shared_ptr<UpgradesConfig> config = fx.engine().resources().Load<UpgradesConfig>("Configs/UpgradesConfig");

  PlayerProgress& BootAndGetProgress() { return *Boot(fx); }
  // Builds a new game's record in memory, applies the change and returns its text. The store is
  // not touched, so the caller decides when the text is stored.
  std::string NewRecord(const std::function<void(PlayerProgress&)>& change = nullptr) {
    PlayerProgress p("Level1", *config);
    if (change) change(p);
    return wc::ToJson(p);
  }
};

// The comparison is on text, so a renamed, added, removed or reordered field fails here even if
// the values still load. The fuel and mine lists are empty because their entries are created on
// first request, and the inventory's maximum is 0 until something sets it.
TEST_F(SaveLoadTest, ANewProgressHasThisExactLayout) {
  ASSERT_TRUE(config);
  PlayerProgress p("Level1", *config);
  EXPECT_EQ(DataExtensions::ToJson(p),
            R"({"LevelData":{"CurrentLevel":"Level1"},"CashData":{"CashCount":0},"GdprData":{"IsAccepted":false},)"
            R"("InventoryData":{"Items":[],"MaxItemsWeight":0},"FuelsData":{"FuelDatas":[]},"MinesData":{"MineDatas":[]},)"
            R"("UpgradeLevelsData":{"FuelStationsUpgradeData":{"RespawnTimeData":{"CurrentLevel":0,"MaxLevel":5},)"
            R"("CapacityData":{"CurrentLevel":0,"MaxLevel":5}},"ManipulatorUpgradeData":{"ForceData":{"CurrentLevel":0,)"
            R"("MaxLevel":6},"SizeData":{"CurrentLevel":0,"MaxLevel":5},"FuelCapacityData":{"CurrentLevel":0,"MaxLevel":5}},)"
            R"("HeroCarUpgradeData":{"CapacityData":{"CurrentLevel":0,"MaxLevel":7},"MovementSpeedData":{"CurrentLevel":0,)"
            R"("MaxLevel":6}}},"TutorialData":{"IsMainTutorialCompleted":false,"IsGoldCollectingTutorialCompleted":false},)"
            R"("WorkersData":{"IsWorkerBought":false}})");
  // Every MaxLevel is one less than its table's number of values.
  EXPECT_EQ(p.UpgradeLevelsData.ManipulatorUpgradeData.ForceData.MaxLevel,
            config->DrillForceLevelsData.MaxLevel() - 1);
}

// Sets at least one value in most groups of the record, saves through the registered service and
// compares the whole text after a restart. A field that is written but not read back would return
// to its new-game value and show up as a difference.
TEST_F(SaveLoadTest, SavingRestartingAndLoadingGivesTheSameValuesWithNoSubscribers) {
  PlayerProgress& p = BootAndGetProgress();
  p.CashData.AddCash(321);
  p.InventoryData.SetMaxValue(20);
  p.InventoryData.AddItem(Item(ItemType::Oil, 15, true));
  // 37.9 has no exact binary form, and the check after the restart is for equality, so the stored
  // text must carry enough digits to give back the same float.
  p.FuelsData.GetFuelData(MineType::Mine2).SetCurrentFuelCount(37.9f);
  p.MinesData.GetData(MineType::Mine1).DestroyedGroundBlocksIds = {7, 3, 11};
  p.UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData.IncreaseLevel();
  p.TutorialData.IsMainTutorialCompleted = true;
  // Puts a live subscriber on the record while it is saved, so the later check for no subscribers
  // has something to rule out.
  auto keep = p.CashData.Increased.Subscribe([](int) {});
  AllServices::Container().Single<ISaveLoadService>()->SaveProgress();
  // The text is taken before the restart because p belongs to the run that ends there.
  std::string saved = wc::ToJson(p);

  fx.Restart();
  PlayerProgress& q = BootAndGetProgress();
  EXPECT_EQ(wc::ToJson(q), saved);
  EXPECT_EQ(q.FuelsData.GetFuelData(MineType::Mine2).CurrentFuelCount, 37.9f);
  // Events are not stored: a record read from the store starts with no subscribers (the level's
  // readers subscribe afresh when they read it).
  PersistentProgressService holder;
  auto fresh = SaveLoadService(&holder, nullptr).LoadProgress();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->CashData.Increased.HasSubscribers());
  EXPECT_FALSE(fresh->InventoryData.CurrentCountChanged.HasSubscribers());
  EXPECT_FALSE(fresh->UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData.Increased.HasSubscribers());
}

// Text that cannot become a record goes through a full start: the game comes up as new on Level1,
// the reason is reported, and the text is copied under the unreadable prefix while the main key
// stays as it was.
TEST_F(SaveLoadTest, StoredTextThatIsNoRecordIsKeptAsideAndANewGameStarts) {
  struct Case {
    const char* name;
    std::string text;
    const char* why;  // words of the note
  } cases[] = {
      {"a wrong type", R"({"LevelData":{"CurrentLevel":"Level1"},"CashData":{"CashCount":"lots"}})", "CashData.CashCount"},
      {"cut short", R"({"LevelData":{"CurrentLev)", "not valid JSON"},
      {"not an object", "[1,2,3]", "expected an object"},
      // Refused before it is parsed: the reader never walks a hundred thousand levels.
      {"nested far deeper than any record",
       R"({"LevelData":{"CurrentLevel":)" + std::string(100000, '[') + std::string(100000, ']') + "}}", "deeper"},
  };
  for (auto& c : cases) {
    // A separate engine and store for each case, so that a text kept for one case cannot appear in
    // the list expected for the next.
    test::EngineFixture run;
    run.store()->Set("Progress", c.text);
    // The capture has to exist before the boot, since the report is made while the game starts.
    wc::ScopedReportCapture reports;
    PlayerProgress* p = Boot(run);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_TRUE(SaidWith(reports, "save.unreadable", c.why)) << c.name;
    EXPECT_EQ(p->CashData.CashCount, 0) << c.name;
    EXPECT_EQ(p->LevelData.CurrentLevel, "Level1") << c.name;
    EXPECT_EQ(run.engine().ActiveSceneName(), "Level1") << c.name;
    EXPECT_EQ(KeptTexts(*run.store(), SaveLoadService::UnreadablePrefix), std::vector<std::string>{c.text}) << c.name;
    EXPECT_EQ(run.store()->Get("Progress").value_or(""), c.text) << c.name << ": nothing is overwritten until the next save";
  }
}

// Stores two more distinct texts than the bound allows and loads each one twice. If the bound were
// 3, texts 0 to 4 would be stored and only 2, 3 and 4 would remain, each of them once.
TEST_F(SaveLoadTest, EachUnreadableTextIsKeptOnceUpToABound) {
  PersistentProgressService holder;
  SaveLoadService service(&holder, nullptr, config);
  std::vector<std::string> texts;
  wc::ScopedReportCapture reports;
  for (size_t i = 0; i < SaveLoadService::MaxUnreadable + 2; ++i) {
    // The number makes each text different; identical texts would be taken for one already kept.
    texts.push_back("{ not a record, number " + std::to_string(i));
    fx.store()->Set("Progress", texts.back());
    EXPECT_FALSE(service.LoadProgress());
    EXPECT_FALSE(service.LoadProgress()) << "the same text a second launch finds is not kept twice";
  }
  std::vector<std::string> newest(texts.end() - SaveLoadService::MaxUnreadable, texts.end());
  // KeptTexts returns the texts in key order, so this equality also requires that the keys sort
  // from oldest to newest.
  EXPECT_EQ(KeptTexts(*fx.store(), SaveLoadService::UnreadablePrefix), newest);
  EXPECT_TRUE(SaidWith(reports, "save.unreadable", "oldest kept unreadable progress"));
}

// Puts several kinds of bad value into one record and boots with it. Numbers are brought into
// range, entries of unknown kinds are dropped and an unknown level is replaced, while the complete
// original text is kept under a second key.
TEST_F(SaveLoadTest, ValuesThatWouldBreakTheGameAreRepairedAndTheOriginalKept) {
  ASSERT_TRUE(config);
  PlayerProgress bad("Level1", *config);
  bad.CashData.CashCount = -40;
  bad.UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel = 99;
  bad.UpgradeLevelsData.ManipulatorUpgradeData.ForceData.CurrentLevel = -2;
  bad.UpgradeLevelsData.ManipulatorUpgradeData.SizeData.MaxLevel = 40;
  // The cast yields a value outside the known kinds, as a damaged number in the stored text would.
  bad.InventoryData.Items.push_back(Item(ItemType(9), 5, true));
  bad.InventoryData.Items.push_back(Item(ItemType::Oil, -5, true));
  bad.FuelsData.FuelDatas.emplace_back(MineType(5), 10.0f, 100.0f);
  bad.FuelsData.FuelDatas.emplace_back(MineType::Mine1, 150.0f, 100.0f);
  bad.FuelsData.FuelDatas.emplace_back(MineType::Mine2, 30.0f, 0.0f);
  bad.FuelsData.FuelDatas.emplace_back(MineType::Mine3, 10.0f, -4.0f);
  // This level chooses the capacity given to the tanks that have none: level 2 selects Values[2]
  // of the fuel-capacity table.
  bad.UpgradeLevelsData.ManipulatorUpgradeData.FuelCapacityData.CurrentLevel = 2;
  bad.LevelData.CurrentLevel = "Level99";
  bad.TutorialData.IsMainTutorialCompleted = true;  // its first step would refill Mine1's tank
  std::string text = wc::ToJson(bad);
  fx.store()->Set("Progress", text);

  wc::ScopedReportCapture reports;
  PlayerProgress& p = BootAndGetProgress();
  EXPECT_TRUE(reports.Has("save.repaired"));
  EXPECT_EQ(p.CashData.CashCount, 0);
  // 99 comes down to the table's top level and -2 goes up to 0, so both end at the nearest level
  // that can index the table.
  EXPECT_EQ(p.UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel, 7);
  EXPECT_EQ(p.UpgradeLevelsData.ManipulatorUpgradeData.ForceData.CurrentLevel, 0);
  EXPECT_EQ(p.UpgradeLevelsData.ManipulatorUpgradeData.SizeData.MaxLevel, 5) << "never beyond the table";
  ASSERT_EQ(p.InventoryData.Items.size(), 1u) << "an entry of an unknown kind is dropped";
  EXPECT_EQ(p.InventoryData.Items[0].Weight, 0);
  // Four tanks go in and three come out. The entry for the unknown mine is dropped and the others
  // keep their order, so the indexes 0, 1 and 2 are Mine1, Mine2 and Mine3.
  ASSERT_EQ(p.FuelsData.FuelDatas.size(), 3u);
  EXPECT_EQ(p.FuelsData.FuelDatas[0].CurrentFuelCount, 100);
  // A tank without capacity gets the capacity of its fuel-capacity level, and keeps its fuel.
  float capacity = config->ManipulatorFuelCapacityData.Values[2];
  EXPECT_EQ(p.FuelsData.FuelDatas[1].MaxFuelCount, capacity);
  // This result needs the capacity to be repaired before the fuel is limited: cutting 30 to a
  // maximum of 0 first would empty the tank.
  EXPECT_EQ(p.FuelsData.FuelDatas[1].CurrentFuelCount, 30);
  EXPECT_EQ(p.FuelsData.FuelDatas[2].MaxFuelCount, capacity);
  EXPECT_EQ(p.FuelsData.FuelDatas[2].CurrentFuelCount, 10);
  EXPECT_EQ(p.LevelData.CurrentLevel, "Level1") << "a level that does not exist falls back to the first";
  EXPECT_EQ(fx.engine().ActiveSceneName(), "Level1");
  EXPECT_EQ(fx.store()->Get("Progress.before-repair").value_or(""), text);
}

// A number too large for a float (hand-edited or damaged text) costs only its own field: the
// rest of the progress, cash included, is kept and the tank is repaired.
TEST_F(SaveLoadTest, ANumberBeyondTheFloatRangeIsRepairedNotTheWholeSaveLost) {
  ASSERT_TRUE(config);
  std::string text = NewRecord([](PlayerProgress& p) {
    p.CashData.CashCount = 321;
    p.FuelsData.FuelDatas.emplace_back(MineType::Mine1, 100.0f, 100.0f);
    p.TutorialData.IsMainTutorialCompleted = true;  // its first step would refill Mine1's tank
  });
  // The number is changed in the text because a float field cannot hold -1e300 and so could not be
  // serialised with it.
  auto at = text.find("\"CurrentFuelCount\":100");
  // Has to be fatal, as replacing at npos would throw.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string("\"CurrentFuelCount\":100").size(), "\"CurrentFuelCount\":-1e300");
  fx.store()->Set("Progress", text);

  wc::ScopedReportCapture reports;
  PlayerProgress& p = BootAndGetProgress();
  // Tells the two outcomes apart: an unreadable text would have started a new game and lost the
  // 321 cash, while a repair changes only the damaged field.
  EXPECT_FALSE(reports.Has("save.unreadable"));
  EXPECT_TRUE(reports.Has("save.repaired"));
  EXPECT_EQ(p.CashData.CashCount, 321);
  ASSERT_FALSE(p.FuelsData.FuelDatas.empty());
  EXPECT_EQ(p.FuelsData.FuelDatas[0].CurrentFuelCount, 0) << "below the tank's range is an empty tank";
  EXPECT_EQ(fx.store()->Get("Progress.before-repair").value_or(""), text);
}

// Loads each text through a service of its own, without booting the game. A mistyped key costs
// only its field, so the cash falls to 0 while the capacity level stays 2; a renamed group costs
// the upgrades but keeps the 77 cash; extra bytes after the record cost nothing. All four count as
// repairs, so the original is kept.
TEST_F(SaveLoadTest, MistypedMissingAndTrailingTextIsARepairThatKeepsTheOriginal) {
  ASSERT_TRUE(config);
  // Both values differ from a new game's 0, so a field that fell back to its default can be told
  // from one that was read.
  std::string sound = NewRecord([](PlayerProgress& p) {
    p.CashData.CashCount = 77;
    p.UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel = 2;
  });
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = sound;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    // For a mistyped key the notes must name both the key that is not known and the field that is
    // therefore missing.
    std::vector<std::string> said;  // words of the repair notes
    int cash;
    int heroCapacityLevel;
  } cases[] = {
      {"a mistyped key", replaced("\"CashCount\"", "\"CashCounT\""), {"CashData.CashCounT", "CashData.CashCount"}, 0, 2},
      {"a renamed group", replaced("\"UpgradeLevelsData\"", "\"UpgradeLevelData\""),
       {"UpgradeLevelData", "UpgradeLevelsData"}, 77, 0},
      {"junk after the record", sound + " and then some", {"bytes after the record"}, 77, 2},
      {"a NUL byte and junk after the record", sound + std::string(1, '\0') + "junk", {"NUL"}, 77, 2},
  };
  StaticDataService levels;
  levels.Load();
  for (auto& c : cases) {
    fx.store()->Set("Progress", c.text);
    // Removes the copy left by the previous case, so the check below sees the one made for this
    // text.
    fx.store()->Delete("Progress.before-repair");
    PersistentProgressService holder;
    SaveLoadService service(&holder, nullptr, config, &levels);
    wc::ScopedReportCapture reports;
    auto p = service.LoadProgress();
    ASSERT_TRUE(p) << c.name;
    for (auto& words : c.said) EXPECT_TRUE(SaidWith(reports, "save.repaired", words)) << c.name << ": " << words;
    EXPECT_EQ(p->CashData.CashCount, c.cash) << c.name;
    EXPECT_EQ(p->UpgradeLevelsData.HeroCarUpgradeData.CapacityData.CurrentLevel, c.heroCapacityLevel) << c.name;
    // A field the text lacks takes a new game's value: every upgrade can still be bought.
    EXPECT_EQ(p->UpgradeLevelsData.HeroCarUpgradeData.CapacityData.MaxLevel, config->HeroCapacityLevelsData.MaxLevel() - 1)
        << c.name;
    EXPECT_EQ(p->UpgradeLevelsData.ManipulatorUpgradeData.ForceData.MaxLevel, config->DrillForceLevelsData.MaxLevel() - 1)
        << c.name;
    EXPECT_EQ(fx.store()->Get("Progress.before-repair").value_or(""), c.text) << c.name << ": kept byte for byte";
  }
}

// A repair note repeats stored text (a mistyped key, a level name): shortened, never cut inside a
// UTF-8 sequence, and with every control character escaped, since it goes to the player's terminal.
TEST_F(SaveLoadTest, RepairNotesQuoteStoredTextShortAndEscaped) {
  ASSERT_TRUE(config);
  std::string sound = NewRecord();
  auto withKey = [&](const std::string& key) {
    std::string t = sound;
    return t.replace(t.find("\"CashCount\""), std::string("\"CashCount\"").size(), "\"" + key + "\"");
  };
  // In the last case the key has 38 + 2 + 20 = 60 bytes, and with the 9 of "CashData." the name
  // has 69, the total the note gives. The quoted part stops after 47 bytes, before the two-byte
  // letter, and does not keep the first half of it.
  struct Case {
    const char* name;
    std::string text;
    std::string said;
  } cases[] = {
      {"a DEL in a key", withKey("Cash\x7f" "Count"), "\"CashData.Cash\\u007fCount\""},
      {"a terminal escape in a key", withKey("\\u001b]0;x"), "\"CashData.\\u001b]0;x\""},
      {"a C1 control in a key", withKey("\xc2\x9b" "2J"), "\"CashData.\\u009b2J\""},
      {"a key cut where a letter of two bytes starts",
       withKey(std::string(38, 'k') + "\xc3\xa9" + std::string(20, 'k')),
       "\"CashData." + std::string(38, 'k') + "\" (cut; 69 bytes in all)"},
  };
  ProgressRules rules;
  rules.config = config.get();
  for (auto& c : cases) {
    // Calls the reader directly, with neither store nor service between, so the notes are examined
    // exactly as it returns them.
    StoredProgress read = ReadStoredProgress(c.text, rules);
    ASSERT_TRUE(read.progress) << c.name << ": " << read.error;
    std::string all;
    for (auto& r : read.repairs) all += r + "\n";
    EXPECT_NE(all.find(c.said), std::string::npos) << c.name << ": " << all;
    for (auto& r : read.repairs)
      for (size_t i = 0; i < r.size(); ++i) {
        auto b = static_cast<unsigned char>(r[i]);
        // In UTF-8 the C1 controls U+0080 to U+009F are the byte 0xC2 followed by 0x80 to 0x9F.
        // From 0xA0 on the second byte belongs to printable characters, so 0xC2 alone proves
        // nothing, and the length test keeps the look ahead inside the string.
        bool c1 = b == 0xc2 && i + 1 < r.size() && static_cast<unsigned char>(r[i + 1]) < 0xa0;
        EXPECT_FALSE(b < 0x20 || b == 0x7f || c1) << c.name << ": a raw control character in " << r;
      }
  }
}

// Only the name of a real level may come through. Paths that would lead to an existing scene, and
// scenes that are not levels, fall back just like names that do not exist, and none of them may
// end in a fatal error.
TEST_F(SaveLoadTest, AStoredLevelThatIsNoLevelOfTheGameFallsBackToTheFirst) {
  struct Case {
    const char* name;
    // A std::string and not a C string, because the NUL case has to carry all 8 bytes; cut at the
    // NUL it would read as the valid name Level2.
    std::string level;
    const char* expect;
  } cases[] = {
      {"the second level", "Level2", "Level2"},
      {"a level that does not exist", "Level99", "Level1"},
      {"a name too long for a file", std::string(300, 'L'), "Level1"},
      {"a name of two megabytes", std::string(2 << 20, 'x'), "Level1"},
      {"a path out of the scenes", "../Scenes/Level2", "Level1"},
      {"a path inside the scenes", "Level1/../Level2", "Level1"},
      {"a NUL byte", std::string("Level2\0x", 8), "Level1"},
      {"a scene that is not a level", "UiSandbox", "Level1"},
      {"the first scene", "Initial", "Level1"},
      {"nothing", "", "Level1"},
  };
  for (auto& c : cases) {
    test::EngineFixture run;
    std::string text = NewRecord([&](PlayerProgress& p) { p.LevelData.CurrentLevel = c.level; });
    run.store()->Set("Progress", text);
    wc::ScopedReportCapture reports;
    PlayerProgress* p = Boot(run);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_TRUE(run.engine().FatalError().empty()) << c.name << ": " << run.engine().FatalError();
    EXPECT_EQ(run.engine().ActiveSceneName(), c.expect) << c.name;
    EXPECT_EQ(p->LevelData.CurrentLevel, c.expect) << c.name;
    // Only the first row keeps its level, so it alone must produce no repair report and no kept
    // copy.
    bool repaired = c.level != c.expect;
    EXPECT_EQ(reports.Has("save.repaired"), repaired) << c.name;
    EXPECT_EQ(run.store()->Get("Progress.before-repair").value_or(""), repaired ? text : "") << c.name;
    for (auto& r : reports.Reports()) EXPECT_LT(r.message.size(), 400u) << c.name << ": a message quotes a long name cut";
  }
}

// Stores a record with 500 cash, damages the file and plays on it. The failed read gives the
// player a new game with 0 cash, and saving that would destroy data that might still be recovered,
// so saving has to be refused for the whole run.
TEST(SaveLoad, AStoreThatCannotBeReadIsLeftUntouchedAndThisRunSavesNothingOverIt) {
  test::TempDir save;
  auto file = save.Path() / "prefs.sqlite3";
  {
    // This store closes at the end of the block, so the record is written before the file is
    // opened again and damaged.
    wc::PrefsStore store(save.Path());
    PlayerProgress p("Level2", UpgradesConfig{});
    p.CashData.CashCount = 500;
    // Trailing spaces are valid JSON whitespace, so they leave the record readable and only make
    // the stored value more than 4000 bytes long.
    ASSERT_TRUE(store.Set("Progress", wc::ToJson(p) + std::string(4000, ' ')));
  }
  wc::PrefsStore store(save.Path());
  // The store is opened and found working before the damage is done, so the failure appears when
  // the record is read and not when the file is opened.
  ASSERT_TRUE(store.Ok());
  test::DamageFile(file, 4096, 8192);
  // Taken after the damage, so the final comparison covers only what this run might write.
  std::string before = test::ReadFile(file);
  test::EngineFixture fx(test::RealAssets(), /*withStore=*/false);
  // The fixture was built without a store of its own, so this one must be made current before the
  // boot reads the progress.
  wc::PrefsStore::SetCurrent(&store);

  wc::ScopedReportCapture reports;
  PlayerProgress* p = Boot(fx);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(SaidWith(reports, "save.read_failed", "damaged"));
  EXPECT_EQ(p->CashData.CashCount, 0) << "the player can still play, a new game";
  EXPECT_EQ(fx.engine().ActiveSceneName(), "Level1");
  std::string why;
  EXPECT_FALSE(AllServices::Container().Single<ISaveLoadService>()->SaveProgress(&why));
  EXPECT_NE(why.find("could not be read"), std::string::npos) << why;
  fx.Seconds(1);
  EXPECT_EQ(test::ReadFile(file), before) << "nothing of this run was written over the stored data";
}

// A second connection holds the database's write lock, so two saves fail in a row and only the
// first is reported. After the lock is released the same service saves again without being reset.
TEST_F(SaveLoadTest, AFailedSaveIsToldOnceAndTheNextSaveMomentTriesAgain) {
  PersistentProgressService holder;
  holder.SetProgress(std::make_shared<PlayerProgress>("Level1", *config));
  holder.Progress()->CashData.CashCount = 12;
  SaveLoadService service(&holder, nullptr, config);
  test::RawDatabase other(fx.SaveDir() / "prefs.sqlite3");
  // BEGIN IMMEDIATE takes SQLite's write lock at once and keeps it until COMMIT, so a write by the
  // service in between finds the database locked.
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES('theirs', 'x');")) << other.Error();

  wc::ScopedReportCapture reports;
  std::string why;
  EXPECT_FALSE(service.SaveProgress(&why));
  EXPECT_NE(why.find("locked"), std::string::npos) << why;
  EXPECT_FALSE(service.SaveProgress());
  size_t told = 0;
  // The comparison adds 1 for each matching report and 0 for the others.
  for (auto& r : reports.Reports()) told += r.id == "save.failed";
  EXPECT_EQ(told, 1u) << "told once, not at every save moment";

  ASSERT_TRUE(other.Exec("COMMIT;"));
  EXPECT_TRUE(service.SaveProgress(&why)) << why;
  EXPECT_TRUE(reports.Has("save.recovered"));
  EXPECT_EQ(fx.store()->Get("Progress").value_or(""), wc::ToJson(*holder.Progress()));
}

TEST_F(SaveLoadTest, AnEmptyOrAbsentKeyMeansANewGameWithoutAnyReport) {
  fx.store()->Set("Progress", "");
  wc::ScopedReportCapture reports;
  PlayerProgress& p = BootAndGetProgress();
  EXPECT_EQ(p.LevelData.CurrentLevel, "Level1");
  // Each captured report fails the test and prints its id, so the test passes only if the start
  // reported nothing at all.
  for (auto& r : reports.Reports()) ADD_FAILURE() << r.id;
}

}  // namespace
}  // namespace wildcat
