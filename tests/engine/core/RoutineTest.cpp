// Routines on the fixed clock: when they run, when waits end, and how they stop.
#include "engine/scene/Engine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Runner : wc::Component {
  std::vector<int64_t> frames;
  wc::Routine WaitOneSecond() {
    frames.push_back(wc::Time::FrameCount());
    co_await wc::WaitSeconds{1.0f};
    frames.push_back(wc::Time::FrameCount());
  }
  wc::Routine EveryFrame() {
    for (;;) {
      frames.push_back(wc::Time::FrameCount());
      co_await wc::NextFrame{};
    }
  }
  wc::Routine StopsItself() {
    frames.push_back(1);
    CancelAllRoutines();
    co_await wc::NextFrame{};
    frames.push_back(2);
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  wildcat::test::EngineFixture fx{wildcat::test::RealAssets(), false};
  Runner& r = fx.engine().CreateObject("runner").AddComponent<Runner>();
};

TEST_F(RoutineTest, RunsToItsFirstWaitInsideTheStartCall) {
  fx.Frames(2);
  r.RunRoutine(r.WaitOneSecond());
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0], 2);
}

TEST_F(RoutineTest, OneSecondAtThirtyFramesASecondIsThirtyFrames) {
  fx.Frames(1);
  r.RunRoutine(r.WaitOneSecond());
  fx.Frames(29);
  EXPECT_EQ(r.frames.size(), 1u);
  fx.Frames(1);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[1] - r.frames[0], 30);
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleRealtimeWaitsDoNot) {
  struct W : wc::Component {
    bool scaled = false, real = false;
    wc::Routine Scaled() {
      co_await wc::WaitSeconds{0.5f};
      scaled = true;
    }
    wc::Routine Real() {
      co_await wc::WaitSecondsRealtime{0.5f};
      real = true;
    }
  };
  auto& w = fx.engine().CreateObject("w").AddComponent<W>();
  fx.Frames(1);
  wc::Time::SetTimeScale(0);
  w.RunRoutine(w.Scaled());
  w.RunRoutine(w.Real());
  fx.Frames(16);
  EXPECT_TRUE(w.real);
  EXPECT_FALSE(w.scaled);
  wc::Time::SetTimeScale(1);
  fx.Frames(16);
  EXPECT_TRUE(w.scaled);
}

TEST_F(RoutineTest, StopsWithItsOwnerAndMayStopItself) {
  fx.Frames(1);
  auto h = r.RunRoutine(r.EveryFrame());
  fx.Frames(2);
  EXPECT_TRUE(h.IsRunning());
  r.SetEnabled(false);
  EXPECT_FALSE(h.IsRunning());
  size_t n = r.frames.size();
  fx.Frames(2);
  EXPECT_EQ(r.frames.size(), n);

  r.SetEnabled(true);
  r.frames.clear();
  r.RunRoutine(r.StopsItself());
  fx.Frames(3);
  EXPECT_EQ(r.frames, (std::vector<int64_t>{1}));

  auto again = r.RunRoutine(r.EveryFrame());
  fx.engine().Destroy(r.gameObject());
  fx.Frames(1);
  EXPECT_FALSE(again.IsRunning());
}

TEST_F(RoutineTest, ADisabledComponentStartsNoRoutine) {
  r.SetEnabled(false);
  EXPECT_FALSE(r.RunRoutine(r.EveryFrame()).Valid());
  EXPECT_TRUE(r.frames.empty());
}

}  // namespace
