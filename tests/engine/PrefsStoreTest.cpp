// The preferences store on a real SQLite file.
#include "engine/platform/PrefsStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(PrefsStore, KeepsValuesAcrossReopeningAndTreatsKeysAsPlainData) {
  wildcat::test::TempDir dir;
  const std::string tricky = "a'); DROP TABLE prefs; --";
  {
    wc::PrefsStore s(dir.Path() / "save");
    ASSERT_TRUE(s.Ok()) << s.Error();
    EXPECT_FALSE(s.Get("Progress"));
    EXPECT_EQ(s.GetString("Progress"), "");
    EXPECT_TRUE(s.Set("Progress", "{\"a\":1}"));
    EXPECT_TRUE(s.Set(tricky, "value with 'quotes' and \"doubles\""));
    EXPECT_TRUE(s.Set("Progress", "{\"a\":2}"));
  }
  wc::PrefsStore again(dir.Path() / "save");
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(again.GetString("Progress"), "{\"a\":2}");
  EXPECT_EQ(again.GetString(tricky), "value with 'quotes' and \"doubles\"");
  EXPECT_TRUE(again.Delete("Progress"));
  EXPECT_FALSE(again.Delete("Progress"));
  EXPECT_FALSE(again.Has("Progress"));
}

TEST(PrefsStore, AFileThatIsNotADatabaseIsReportedNotOverwritten) {
  wildcat::test::TempDir dir;
  dir.Write("prefs.sqlite3", "this is not a database, and it is mine");
  wc::PrefsStore s(dir.Path());
  EXPECT_FALSE(s.Ok());
  EXPECT_FALSE(s.Error().empty());
  EXPECT_FALSE(s.Set("k", "v"));
}

}  // namespace
