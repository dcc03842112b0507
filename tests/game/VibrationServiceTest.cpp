/*
 * Calls each trigger of the service and compares the newest haptics record with the pattern's name
 * and the engine's current frame and time. The record is global and not part of the service, so it
 * is cleared before the loop and again at the end.
 */
#include "game/Infrastructure/Services/VibrationService.h"

#include "engine/platform/Haptics.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VibrationService, PlaysEachOfTheFivePatternsByNameWithFrameAndTime) {
  wildcat::test::EngineFixture fx;
  wildcat::VibrationService v;
  struct Case {
    void (wildcat::VibrationService::*trigger)();
    const char* name;
  };
  const Case cases[] = {
      {&wildcat::VibrationService::TriggerSuccess, "success"},
      {&wildcat::VibrationService::TriggerWarning, "warning"},
      {&wildcat::VibrationService::TriggerLightImpact, "light_impact"},
      {&wildcat::VibrationService::TriggerMediumImpact, "medium_impact"},
      {&wildcat::VibrationService::TriggerHeavyImpact, "heavy_impact"},
  };
  wc::Haptics::ClearRecord();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Moving time on gives each call its own frame and time, so an older record can't pass for the
    // new one.
    fx.Frames(2);
    (v.*c.trigger)();
    ASSERT_FALSE(wc::Haptics::Played().empty());
    const auto& r = wc::Haptics::Played().back();
    EXPECT_EQ(std::string(wc::Haptics::Name(r.pattern)), c.name);
    EXPECT_EQ(r.frame, fx.engine().time().frameCount);
    EXPECT_DOUBLE_EQ(r.time, fx.engine().time().time);
  }
  EXPECT_EQ(wc::Haptics::Played().size(), std::size(cases));
  wc::Haptics::ClearRecord();
}

}  // namespace
