#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

namespace {

using wc::Haptics::Pattern;

TEST(Haptics, TheRecordKeepsTheLatestPlaysAndCountsThemAll) {
  wc::Haptics::ClearRecord();
  // A long mine visit: one light impact per broken part, then a warning.
  const int parts = 1000;
  for (int i = 0; i < parts; ++i) wc::Haptics::Play(Pattern::LightImpact);
  wc::Haptics::Play(Pattern::Warning);
  EXPECT_EQ(wc::Haptics::PlayedCount(), parts + 1);
  ASSERT_EQ(wc::Haptics::Played().size(), wc::Haptics::kRecentPlays);
  EXPECT_EQ(wc::Haptics::Played().back().pattern, Pattern::Warning) << "the newest is kept";
  EXPECT_EQ(wc::Haptics::Played().front().pattern, Pattern::LightImpact);
  wc::Haptics::ClearRecord();
  EXPECT_EQ(wc::Haptics::PlayedCount(), 0);
  EXPECT_TRUE(wc::Haptics::Played().empty());
}

TEST(Haptics, SwitchedOffNothingIsPlayedUntilSwitchedOnOrANewRun) {
  wc::Haptics::ClearRecord();
  wc::Haptics::SetEnabled(false);
  wc::Haptics::Play(Pattern::HeavyImpact);
  EXPECT_EQ(wc::Haptics::PlayedCount(), 0);
  wc::Haptics::SetEnabled(true);
  wc::Haptics::Play(Pattern::Success);
  EXPECT_EQ(wc::Haptics::PlayedCount(), 1);
  wc::Haptics::SetEnabled(false);
  wc::Haptics::ClearRecord();
  EXPECT_TRUE(wc::Haptics::Enabled()) << "a new run plays again";
}

}  // namespace
