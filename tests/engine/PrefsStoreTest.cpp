// The preferences store on a real SQLite file: values, failures told apart from absence, and
// files that are not (or not our) stores.
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using wildcat::test::RawDatabase;
using wildcat::test::ReadFile;
using wildcat::test::TempDir;

// File names directly in the folder, as a set, so two listings compare equal whatever order the
// file system gives. A folder that cannot be opened gives an empty set instead of throwing.
std::set<std::string> Listing(const std::filesystem::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
  return out;
}

TEST(PrefsStore, KeepsValuesAcrossReopeningAndTreatsKeysAsPlainData) {
  TempDir dir;
  const std::string tricky = "a'); DROP TABLE prefs; --";
  {
    // The test does not create "save" itself, so opening the store has to. The inner scope closes
    // this store before the second one opens, so what is read later comes from disk.
    wc::PrefsStore s(dir.Path() / "save");
    ASSERT_TRUE(s.Ok()) << s.Error();
    EXPECT_TRUE(s.Get("Progress").missing());
    EXPECT_TRUE(s.Set("Progress", "{\"a\":1}"));
    EXPECT_TRUE(s.Set(tricky, "value with 'quotes' and \"doubles\""));
    EXPECT_TRUE(s.Set("Progress", "{\"a\":2}"));
    // The % is a wildcard in SQL LIKE, and a dot matches any character in a regular expression.
    // With "Progress." taken literally, this key and "Progress.b" match, while "Progress" and
    // "Progress_x" do not.
    EXPECT_TRUE(s.Set("Progress.k%", "1"));
    EXPECT_TRUE(s.Set("Progress.b", "2"));
    EXPECT_TRUE(s.Set("Progress_x", "3"));
  }
  wc::PrefsStore again(dir.Path() / "save");
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(*again.Get("Progress"), "{\"a\":2}");
  EXPECT_EQ(*again.Get(tricky), "value with 'quotes' and \"doubles\"");
  std::vector<std::string> keys;
  ASSERT_TRUE(again.Keys("Progress.", keys));
  // The expected order is sorted, not the order of writing: "Progress.k%" was set first.
  EXPECT_EQ(keys, (std::vector<std::string>{"Progress.b", "Progress.k%"})) << "a prefix is plain text, not a pattern";
  bool existed = false;
  EXPECT_TRUE(again.Delete("Progress", &existed));
  EXPECT_TRUE(existed);
  // Deleting an absent key still succeeds; existed is what tells the two cases apart, and it must
  // be set back to false here.
  EXPECT_TRUE(again.Delete("Progress", &existed));
  EXPECT_FALSE(existed);
  EXPECT_TRUE(again.Get("Progress").missing());
}

TEST(PrefsStore, AReadThatFailsIsToldApartFromAKeyThatIsAbsent) {
  TempDir dir;
  auto file = dir.Path() / "prefs.sqlite3";
  {
    wc::PrefsStore s(dir.Path());
    // Closing this store before the damage matters: when its last connection closes, SQLite folds
    // a write-ahead journal into the main file, so the value lies in the file that gets damaged.
    ASSERT_TRUE(s.Set("Progress", std::string(3000, 'p')));
  }
  // Opened before the damage, so the store itself is fine and the failure has to surface in the
  // read.
  wc::PrefsStore s(dir.Path());
  ASSERT_TRUE(s.Ok()) << s.Error();
  // The table's pages (after the schema's) are damaged on disk.
  wildcat::test::DamageFile(file, 4096, 8192);
  wc::PrefsValue v = s.Get("Progress");
  // A result has three states: a value, missing or failed. Both of the last two convert to false,
  // so a caller that must not mistake damage for a fresh start has to ask failed().
  EXPECT_TRUE(v.failed());
  EXPECT_FALSE(v);
  EXPECT_NE(v.error().find("damaged"), std::string::npos) << v.error();
  EXPECT_NE(v.error().find("Progress"), std::string::npos) << "names the key: " << v.error();
  std::vector<std::string> keys;
  EXPECT_FALSE(s.Keys("Progress", keys));
}

TEST(PrefsStore, AWriteBlockedByALockFailsWithTheReasonAndTheNextTrySucceeds) {
  TempDir dir;
  wc::PrefsStore s(dir.Path());
  ASSERT_TRUE(s.Set("Progress", "1"));
  RawDatabase other(dir.Path() / "prefs.sqlite3");
  // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until COMMIT, so the store's
  // own write cannot start, yet readers may go on.
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES('theirs', 'x');")) << other.Error();
  EXPECT_FALSE(s.Set("Progress", "2"));
  EXPECT_NE(s.Error().find("locked"), std::string::npos) << s.Error();
  EXPECT_EQ(*s.Get("Progress"), "1") << "reading goes on while another program writes";
  ASSERT_TRUE(other.Exec("COMMIT;"));
  // The same store object is used again: a refused write must not leave it stuck in a failed
  // state.
  EXPECT_TRUE(s.Set("Progress", "2")) << s.Error();
  EXPECT_EQ(*s.Get("Progress"), "2");
}

// The record of what the store did, as the crash tests read it: every write is told before it
// starts and again once it is on disk (or failed), so a process killed in between shows it.
TEST(PrefsStore, TheListenerHearsEachReadAndEachWriteBeforeAndAfterItHappens) {
  TempDir dir;
  wc::PrefsStore s(dir.Path());
  std::vector<std::string> heard;
  s.SetListener([&](std::string_view what, std::string_view key, std::string_view value) {
    // A write is on disk when "written" comes: another connection already sees it.
    std::string seen;
    // This second store has no listener, so its read adds nothing to heard. It sees only committed
    // data, so the value shows up here only if the commit came before the call.
    if (what == "written") seen = " (on disk: " + wc::PrefsStore(dir.Path(), wc::PrefsStore::Access::ReadOnly).Get(key).value_or("none") + ")";
    heard.push_back(std::string(what) + " " + std::string(key) + " " + std::string(value) + seen);
  });
  s.Get("Progress");
  ASSERT_TRUE(s.Set("Progress", "1"));
  s.Get("Progress");
  RawDatabase other(dir.Path() / "prefs.sqlite3");
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES('theirs', 'x');")) << other.Error();
  EXPECT_FALSE(s.Set("Progress", "2"));
  ASSERT_TRUE(other.Exec("COMMIT;"));
  // Three reads or writes of the store give four events, the refused write gives two more, and the
  // row inserted through the raw connection gives none.
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_EQ(heard[0], "read Progress missing");
  EXPECT_EQ(heard[1], "writing Progress 1");
  // The two spaces are right: "written" comes with an empty value, and the on-disk note begins
  // with a space of its own.
  EXPECT_EQ(heard[2], "written Progress  (on disk: 1)");
  EXPECT_EQ(heard[3], "read Progress 1");
  EXPECT_EQ(heard[4], "writing Progress 2");
  EXPECT_EQ(heard[5].rfind("write-failed Progress ", 0), 0u) << heard[5];
  EXPECT_NE(heard[5].find("locked"), std::string::npos) << heard[5];
}

TEST(PrefsStore, AFileThatIsNotADatabaseIsMovedAsideWholeAndANewStoreStarts) {
  TempDir dir;
  const std::string mine = "this is not a database, and it is mine";
  dir.Write("prefs.sqlite3", mine);
  // A -wal file belongs to the database whose name it carries. Left behind, it would lie beside
  // the new prefs.sqlite3 as if it were that store's journal.
  dir.Write("prefs.sqlite3-wal", "its journal");
  wc::ScopedReportCapture reports;
  wc::PrefsStore s(dir.Path());
  ASSERT_TRUE(s.Ok()) << s.Error();
  EXPECT_TRUE(reports.Has("prefs.moved_aside"));
  ASSERT_FALSE(s.MovedAside().empty());
  EXPECT_EQ(s.MovedAside().parent_path(), dir.Path());
  EXPECT_EQ(s.MovedAside().filename().string().rfind("prefs.sqlite3.unreadable-", 0), 0u) << s.MovedAside();
  EXPECT_EQ(ReadFile(s.MovedAside()), mine) << "moved whole";
  auto wal = s.MovedAside();
  wal += "-wal";
  EXPECT_EQ(ReadFile(wal), "its journal") << "its journal stays beside it, under the name SQLite would look for";
  EXPECT_TRUE(s.Get("Progress").missing());
  EXPECT_TRUE(s.Set("Progress", "new"));
}

TEST(PrefsStore, AStoreOfAnotherLayoutIsRefusedAndLeftUntouched) {
  // Each layout breaks one expectation: a key that is not unique, other column names, an extra
  // column, an integer key, and a database with no prefs table at all.
  const char* layouts[] = {
      "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('Progress', 'a'), ('Progress', 'b');",
      "CREATE TABLE prefs(name TEXT PRIMARY KEY, data TEXT);",
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL, stamp INTEGER);",
      "CREATE TABLE prefs(key INTEGER PRIMARY KEY, value TEXT);",
      "CREATE TABLE settings(a, b); INSERT INTO settings VALUES(1, 2);",
  };
  for (const char* sql : layouts) {
    TempDir dir;
    auto file = dir.Path() / "prefs.sqlite3";
    {
      RawDatabase db(file);
      ASSERT_TRUE(db.Exec(sql)) << db.Error();
    }
    // Bytes and file names are both recorded, so a changed file, a leftover journal and a copy
    // moved aside would each show up.
    std::string before = ReadFile(file);
    auto listing = Listing(dir.Path());
    // Read-write access goes first on the same file, so the read-only pass also meets whatever
    // that left.
    for (auto access : {wc::PrefsStore::Access::ReadWrite, wc::PrefsStore::Access::ReadOnly}) {
      wc::PrefsStore s(dir.Path(), access);
      EXPECT_FALSE(s.Ok()) << sql;
      EXPECT_NE(s.Error().find("another"), std::string::npos) << s.Error();
      EXPECT_NE(s.Error().find("left untouched"), std::string::npos) << s.Error();
      EXPECT_FALSE(s.Set("Progress", "x"));
    }
    EXPECT_EQ(ReadFile(file), before) << sql;
    EXPECT_EQ(Listing(dir.Path()), listing) << sql;
  }
}

TEST(PrefsStore, ReadOnlyAccessCreatesNothingAndMovesNothing) {
  TempDir dir;
  auto absent = dir.Path() / "no" / "such" / "folder";
  {
    wc::PrefsStore s(absent, wc::PrefsStore::Access::ReadOnly);
    // With read-only access, a folder that does not exist counts as an empty store, not as an
    // error.
    EXPECT_TRUE(s.Ok()) << s.Error();
    EXPECT_TRUE(s.Get("Progress").missing());
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no"));

  TempDir junk;
  junk.Write("prefs.sqlite3", "not a database");
  {
    wc::PrefsStore s(junk.Path(), wc::PrefsStore::Access::ReadOnly);
    // Read-write access would move this file aside and start anew; read-only access has to refuse
    // it instead.
    EXPECT_FALSE(s.Ok());
    EXPECT_NE(s.Error().find("not a database"), std::string::npos) << s.Error();
  }
  EXPECT_EQ(Listing(junk.Path()), std::set<std::string>{"prefs.sqlite3"});
  EXPECT_EQ(ReadFile(junk.Path() / "prefs.sqlite3"), "not a database");

  // The temporary store is destroyed at the end of the statement, so it is closed before the
  // listing is taken.
  TempDir stored;
  { ASSERT_TRUE(wc::PrefsStore(stored.Path()).Set("Progress", "kept")); }
  auto listing = Listing(stored.Path());
  {
    wc::PrefsStore s(stored.Path(), wc::PrefsStore::Access::ReadOnly);
    EXPECT_EQ(*s.Get("Progress"), "kept");
    EXPECT_FALSE(s.Set("Progress", "x"));
  }
  EXPECT_EQ(Listing(stored.Path()), listing);
}

TEST(PrefsStore, OtherRefusalsSayWhatIsWrong) {
  TempDir dir;
  dir.Write("file", "a file where the save folder should be");
  // The parent of "save" is a regular file, so the folder cannot be made.
  wc::PrefsStore underFile(dir.Path() / "file" / "save");
  EXPECT_FALSE(underFile.Ok());
  EXPECT_NE(underFile.Error().find("cannot create the save folder"), std::string::npos) << underFile.Error();

  TempDir locked;
  RawDatabase other(locked.Path() / "prefs.sqlite3");
  // Unlike BEGIN IMMEDIATE above, an exclusive lock can keep readers out too, so opening the store
  // already fails.
  ASSERT_TRUE(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE t(a);")) << other.Error();
  wc::PrefsStore s(locked.Path());
  EXPECT_FALSE(s.Ok());
  EXPECT_NE(s.Error().find("another program holds the store locked"), std::string::npos) << s.Error();
  // A lock says nothing about what the file is, so the message must not cast doubt on its kind.
  EXPECT_EQ(s.Error().find("is it a preferences store"), std::string::npos);
}

}  // namespace
