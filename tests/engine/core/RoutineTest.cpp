// Routines on the fixed clock: when they run, when waits end, and how they stop.
#include "engine/scene/Engine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Each routine writes to frames when it runs, so a test can tell from its size and values how
// often, and on which frame, a routine was resumed.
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
  // Cancels itself while it is running. Control still goes on to the next co_await, and the 2
  // would appear only if the scheduler resumed it after that.
  wc::Routine StopsItself() {
    frames.push_back(1);
    CancelAllRoutines();
    co_await wc::NextFrame{};
    frames.push_back(2);
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // Must stay above r, whose initialiser uses it: members are initialised in the order they are
  // declared.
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
  // At 1/30 s a frame, 29 frames are just short of one second. The routine started on frame 1
  // resumes on frame 31.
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
  // 16 frames are about 0.53 s, just over the 0.5 s wait. With the scale at zero only the realtime
  // wait gets there; the scaled one needs the 16 frames that follow.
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

  // A disabled component starts no routine, so it is enabled again first. This does not revive
  // EveryFrame, or its frame numbers would show up beside the 1 expected below.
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

// Stopping goes by owner and by handle through indexes; among many routines the rest keep running
// in start order, and a routine's frame torn down on stop may itself stop and start others.
TEST_F(RoutineTest, StoppingAmongManyLeavesTheRestRunningInStartOrder) {
  auto& sched = fx.engine().routines();
  std::vector<int> ticks;
  // The tag is a parameter and is copied into the coroutine's frame, but the capture stays in the
  // lambda object, so loop must outlive every resumption of its routines.
  auto loop = [&ticks](int tag) -> wc::Routine {
    for (;;) {
      ticks.push_back(tag);
      co_await wc::NextFrame{};
    }
  };
  // Only the addresses serve, as owner keys; the values are never read.
  int owners[200];
  std::vector<wc::RoutineHandle> handles;
  for (int i = 0; i < 200; ++i) handles.push_back(sched.Start(&owners[i], nullptr, loop(i)));
  for (int i = 0; i < 200; ++i)
    if (i % 4 != 0) sched.StopAll(&owners[i]);
  sched.Stop(handles[4]);
  // Every fourth of the 200 is kept, which makes 50, and stopping handle 4 leaves 49.
  EXPECT_EQ(sched.Count(), 49u);
  EXPECT_FALSE(handles[1].IsRunning());
  EXPECT_FALSE(handles[4].IsRunning());
  EXPECT_TRUE(handles[8].IsRunning());

  // A frame whose teardown stops the routine of owner 8 and starts a new one for owner 1.
  struct OnTeardown {
    std::function<void()> fn;
    ~OnTeardown() { fn(); }
  };
  auto guarded = [&]() -> wc::Routine {
    // The guard lives in the coroutine's frame and the loop below never ends, so its destructor
    // runs when the routine is stopped. It then calls back into the scheduler in the middle of
    // that StopAll.
    OnTeardown guard{[&] {
      sched.StopAll(&owners[8]);
      sched.Start(&owners[1], nullptr, loop(1));
    }};
    for (;;) co_await wc::NextFrame{};
  };
  int guardOwner = 0;
  sched.Start(&guardOwner, nullptr, guarded());
  ticks.clear();
  fx.Frames(1);
  std::vector<int> expected;
  for (int i = 0; i < 200; i += 4)
    if (i != 4) expected.push_back(i);
  EXPECT_EQ(ticks, expected);

  sched.StopAll(&guardOwner);
  EXPECT_FALSE(handles[8].IsRunning());
  // Drops whatever the new routine recorded when it was started, so only the next frame's ticks
  // are compared.
  ticks.clear();
  fx.Frames(1);
  expected.erase(std::find(expected.begin(), expected.end(), 8));
  // Owner 1's new routine runs last although its tag is low, because order follows the start and
  // not the owner.
  expected.push_back(1);
  EXPECT_EQ(ticks, expected);
  EXPECT_EQ(sched.Count(), expected.size());
}

TEST_F(RoutineTest, ADisabledComponentStartsNoRoutine) {
  r.SetEnabled(false);
  EXPECT_FALSE(r.RunRoutine(r.EveryFrame()).Valid());
  // Calling EveryFrame only creates the routine; its body runs once it is started, so a refused
  // start records nothing.
  EXPECT_TRUE(r.frames.empty());
}

}  // namespace
