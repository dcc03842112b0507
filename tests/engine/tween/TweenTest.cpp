// The tween core on the fixed 1/30 s clock: when tweens advance and land, delays, time scale,
// kills, sequences and their timelines, loops, and callbacks that rearrange the tweens they run in.
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using wc::Ease;
using wc::Tweens::Value;

// The expected frame numbers in these tests are on this count: in a new engine the first frame run
// is number 1, and a half-second tween made before it completes in frame 15.
int64_t Frame() { return wc::Time::FrameCount(); }

// Records the frame it is called in.
std::function<void()> Stamp(std::vector<int64_t>& into) {
  // Keeps a reference to the vector, so the vector must still exist in whatever frame the callback
  // runs.
  return [&into] { into.push_back(Frame()); };
}

// Runs a hook in Update or LateUpdate of one chosen frame.
struct Hook : wc::Component {
  // No frame has the number -1, so a hook that has not been set up does not call its empty
  // function.
  int64_t frame = -1;
  bool late = false;
  std::function<void()> fn;
  void Update() override {
    // Exactly one of the two methods acts, chosen by the late flag, so the function runs once, on
    // the wanted side of the tween phase.
    if (!late && Frame() == frame) fn();
  }
  void LateUpdate() override {
    if (late && Frame() == frame) fn();
  }
};

class TweenTest : public ::testing::Test {
 protected:
  wildcat::test::EngineFixture fx{wildcat::test::RealAssets(), false};
  // The value most tests tween. It belongs to the fixture because the accessors made by OfX read
  // and write it through the captured this.
  float x = 0;

  // A float tween of `x` to `to`.
  wc::TweenHandle OfX(float to, float duration) {
    return Value([this] { return x; }, [this](float v) { x = v; }, to, duration);
  }
};

TEST(TweenTiming, HalfASecondLandsExactlyOnItsEndOnThe15thFrameAfterItsCreationFrame) {
  // Made before the first frame, in an Update (before the tween phase) or in a LateUpdate (after
  // it): either way the tween first moves in the next frame and lands 15 frames after its own.
  struct Case {
    const char* where;
    int64_t frame;
    bool late;
  };
  for (Case c : {Case{"set-up", 0, false}, Case{"Update", 3, false}, Case{"LateUpdate", 3, true}}) {
    SCOPED_TRACE(c.where);
    // An engine of its own for each case, so that frame numbers start again and "set-up" really
    // comes before the first frame.
    wildcat::test::EngineFixture env{wildcat::test::RealAssets(), false};
    float v = 0;
    std::vector<int64_t> done;
    auto make = [&] {
      Value([&] { return v; }, [&](float nv) { v = nv; }, 2.0f, 0.5f).OnComplete(Stamp(done));
    };
    // Frame 0 is before the engine has run, when no hook could fire, so the tween is made
    // directly.
    if (c.frame == 0) {
      make();
    } else {
      auto& hook = env.engine().CreateObject("hook").AddComponent<Hook>();
      hook.frame = c.frame;
      hook.late = c.late;
      hook.fn = make;
    }
    // For the set-up case this runs no frames. For the others it runs up to and including the
    // frame in which the hook makes the tween, and the value must not have moved yet.
    env.Frames(int(c.frame));
    EXPECT_EQ(v, 0.0f) << "moved in its creation frame";
    // One frame short of the end: the value has to be strictly between start and target, with no
    // completion so far.
    env.Frames(14);
    EXPECT_GT(v, 0.0f);
    EXPECT_LT(v, 2.0f);
    EXPECT_TRUE(done.empty());
    env.Frames(1);
    EXPECT_EQ(v, 2.0f);
    // Gives frame 15 for the set-up case and 18 for both hooks, so making the tween in Update or
    // LateUpdate comes to the same.
    EXPECT_EQ(done, std::vector<int64_t>{c.frame + 15});
  }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enumeration itself, so a curve added to it later is tested without a change here.
  for (Ease e : wc::EnumValues<Ease>()) {
    SCOPED_TRACE(wc::EnumName(e));
    EXPECT_EQ(wc::EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(wc::EaseValue(e, 1.0f), 1.0f);
    // Progress outside 0 to 1 is held at the nearer end.
    EXPECT_EQ(wc::EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(wc::EaseValue(e, 1.5f), 1.0f);
    // No jump at the end: the curve arrives at 1 rather than snapping there.
    EXPECT_NEAR(wc::EaseValue(e, 0.9999f), 1.0f, 0.01f);
  }
}

TEST(Ease, FlashBlinksIntoPlaceWithoutLeavingTheRange) {
  // Starts at the top of the range, so that the minimum taken below can only go down from there.
  float lowestAfterPeak = 1;
  for (int i = 0; i <= 300; ++i) {
    float t = float(i) / 300;
    float v = wc::EaseValue(Ease::Flash, t);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    // Sample 100 is the peak itself at a third, and the strict comparison leaves it out.
    if (t > 1.0f / 3) lowestAfterPeak = std::min(lowestAfterPeak, v);
  }
  EXPECT_NEAR(wc::EaseValue(Ease::Flash, 1.0f / 3), 1.0f, 1e-4f);  // on at a third
  EXPECT_NEAR(lowestAfterPeak, 0.614f, 2e-3f);                    // then a dim blink
}

TEST_F(TweenTest, ValueTweensOfEveryKindLandOnTheirTargets) {
  wc::Vec2 v2{0};
  wc::Vec4 v4{0};
  wc::Color c{0, 0, 0, 0};
  // The same 20 degree turn across 180 as in the transform tests, here through a plain variable.
  // Interpolating the long way would pass near 0 instead.
  wc::Quat q = wc::Euler(0, 170, 0);
  Value([&] { return v2; }, [&](wc::Vec2 v) { v2 = v; }, wc::Vec2(1, 2), 0.5f);
  Value([&] { return v4; }, [&](wc::Vec4 v) { v4 = v; }, wc::Vec4(1, 2, 3, 4), 0.5f);
  Value([&] { return c; }, [&](wc::Color v) { c = v; }, wc::Color(1, 0.5f, 0.25f, 1), 0.5f);
  Value([&] { return q; }, [&](wc::Quat v) { q = v; }, wc::Euler(0, -170, 0), 0.5f).SetEase(Ease::Linear);
  // 8 of 15 frames bring the linear turn to about 180.7 degrees.
  fx.Frames(8);
  EXPECT_LT(wc::Angle(q, wc::Euler(0, 180, 0)), 5.0f);  // the short way, through 180
  fx.Frames(7);
  EXPECT_EQ(v2, wc::Vec2(1, 2));
  EXPECT_EQ(v4, wc::Vec4(1, 2, 3, 4));
  EXPECT_EQ(c, wc::Color(1, 0.5f, 0.25f, 1));
  // A rotation is compared by angle with a little slack, while the vectors and the colour above
  // must land exactly.
  EXPECT_LT(wc::Angle(q, wc::Euler(0, -170, 0)), 0.05f);
}

TEST_F(TweenTest, ADelayHoldsTheTweenAndItsStartValueUntilItPasses) {
  std::vector<int64_t> done;
  // The delay takes frames 1 to 15 and the tween itself frames 16 to 30.
  OfX(1.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete(Stamp(done));
  fx.Frames(10);
  x = 0.25f;  // changed during the delay: the tween starts from here
  fx.Frames(4);
  EXPECT_EQ(x, 0.25f);
  // Frame 16 is the first that moves: from 0.25 one fifteenth of the remaining 0.75 is 0.05,
  // giving 0.30. Had the start been read at creation, as 0, the value would have dropped below
  // 0.25.
  fx.Frames(2);
  EXPECT_GT(x, 0.25f);
  EXPECT_LT(x, 0.4f);
  fx.Frames(14);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(done, std::vector<int64_t>{30});
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  wc::Time::SetTimeScale(0);
  float scaled = 0;
  std::vector<int64_t> done;
  // SetUpdate(true) puts the tween on unscaled time, so it completes in frame 15 as usual while
  // the clock of the second tween stands still.
  OfX(1.0f, 0.5f).SetUpdate(true).OnComplete(Stamp(done));
  Value([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
  // Twice the duration, so the scaled tween would have finished long ago if the time scale did not
  // hold it.
  fx.Frames(30);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(done, std::vector<int64_t>{15});
  EXPECT_EQ(scaled, 0.0f);
}

TEST_F(TweenTest, KillCompletesOnlyWhenAsked) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "Kill(true)" : "Kill()");
    x = 0;
    int completions = 0, kills = 0;
    auto h = OfX(1.0f, 0.5f).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    fx.Frames(5);
    // Taken after 5 of 15 frames. A plain kill must leave the value here, while Kill(true) moves
    // it to the end and runs the completion.
    float mid = x;
    h.Kill(complete);
    // The handle now refers to a tween that has ended, so the call has no effect and OnKill stays
    // at one run.
    h.Kill(complete);  // a second kill does nothing
    // More frames than the tween had left, so one that was still alive would move the value or
    // complete a second time.
    fx.Frames(20);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(x, complete ? 1.0f : mid);
    EXPECT_EQ(completions, complete ? 1 : 0);
    EXPECT_EQ(kills, 1);
  }
}

TEST_F(TweenTest, OnKillAlsoRunsOnceAfterANaturalCompletion) {
  std::vector<std::string> calls;
  OfX(1.0f, 0.2f).OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
  // The tween ends after 6 frames, and the rest show that neither callback comes again. The order
  // is part of the contract: completion first, then the kill.
  fx.Frames(30);
  EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenTest, PauseHoldsItAndPlayResumesWhereItWas) {
  std::vector<int64_t> done;
  auto h = OfX(1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(Stamp(done));
  fx.Frames(5);
  h.Pause();
  float held = x;
  // The 10 paused frames are added to the schedule: 5 run before the pause and 10 after it, so
  // completion comes in frame 25. While paused, the tween is still active but not playing.
  fx.Frames(10);
  EXPECT_EQ(x, held);
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  h.Play();
  fx.Frames(10);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(done, std::vector<int64_t>{25});
}

TEST_F(TweenTest, YoyoLoopsComeBackAndCompleteAfterTheLastLoop) {
  std::vector<int64_t> done;
  OfX(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, wc::LoopType::Yoyo).OnComplete(Stamp(done));
  fx.Frames(15);
  EXPECT_NEAR(x, 1.0f, 1e-5f);
  // 23 frames in, the second loop is 8 frames old and on its way down: 1 - 8/15 = 7/15.
  fx.Frames(8);
  EXPECT_NEAR(x, 7.0f / 15, 1e-4f);
  // Two loops of 15 frames make 30. A yoyo with an even number of loops ends on its start value,
  // and the completion runs once for the whole tween, not at the turn.
  fx.Frames(7);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(done, std::vector<int64_t>{30});
}

TEST_F(TweenTest, ATweenMadeInAnotherTweensCompletionStartsInTheNextFrame) {
  float y = 0;
  std::vector<int64_t> firstDone, secondDone;
  // The completion runs in the middle of the tween phase of frame 15. The tween it makes must not
  // be advanced in that same phase; it first moves in frame 16 and lands in frame 30.
  OfX(1.0f, 0.5f).OnComplete([&] {
    firstDone.push_back(Frame());
    Value([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.5f).OnComplete(Stamp(secondDone));
  });
  fx.Frames(15);
  EXPECT_EQ(firstDone, std::vector<int64_t>{15});
  EXPECT_EQ(y, 0.0f);
  fx.Frames(1);
  EXPECT_GT(y, 0.0f);
  fx.Frames(14);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(secondDone, std::vector<int64_t>{30});
}

TEST_F(TweenTest, ATweenOfADestroyedObjectEndsSilently) {
  auto& obj = fx.engine().CreateObject("target");
  int calls = 0;
  // All three callbacks feed one counter, so a single comparison shows that none of them runs
  // after the object is gone, OnKill included.
  auto h = wc::Tweens::Move(obj.transform(), wc::Vec3(10, 0, 0), 0.5f)
               .OnUpdate([&] { ++calls; })
               .OnComplete([&] { ++calls; })
               .OnKill([&] { ++calls; });
  fx.Frames(5);
  int before = calls;
  // Only the address is kept, taken while the object still exists. The look-up below uses it as a
  // key, without touching the destroyed transform.
  const void* key = &obj.transform();
  wc::Destroy(obj);
  fx.Frames(20);
  EXPECT_EQ(calls, before);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(wc::Tweens::IsTweening(key));
  // Zero shows that the tween was released by the engine and not merely left idle.
  EXPECT_EQ(fx.engine().tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KeepsRunningWhileItsObjectIsInactive) {
  auto& obj = fx.engine().CreateObject("hidden");
  // Tweens are advanced by the engine and not by the object's own callbacks, so an inactive target
  // still moves.
  obj.SetActive(false);
  wc::Tweens::Move(obj.transform(), wc::Vec3(0, 3, 0), 0.5f);
  fx.Frames(15);
  EXPECT_EQ(obj.transform().position(), wc::Vec3(0, 3, 0));
}

// --- sequences --------------------------------------------------------------------------------

class SequenceTest : public TweenTest {
 protected:
  std::vector<std::string> log;
  // A tween that logs the frame it starts ("A+3") and completes ("A=9") in.
  wc::TweenHandle Logged(const std::string& name, float duration) {
    // The getter is read when the tween takes its start value, which makes it a marker for the
    // start. The setter does nothing, as these tests look at times alone.
    return Value(
               [this, name] {
                 log.push_back(name + "+" + std::to_string(Frame()));
                 return 0.0f;
               },
               [](float) {}, 1.0f, duration)
        .OnComplete([this, name] { log.push_back(name + "=" + std::to_string(Frame())); });
  }
  // The three separators keep entries apart in the log: "+" for a start, "=" for a completion, "@"
  // for a callback.
  std::function<void()> Mark(const std::string& name) {
    return [this, name] { log.push_back(name + "@" + std::to_string(Frame())); };
  }
};

TEST_F(SequenceTest, PlacesTweensAndCallbacksOnItsTimeline) {
  // Append places at the current end, Join beside the tween appended before it, and Insert at an
  // absolute time without shifting the rest. The times are multiples of 0.1 s, which is three
  // frames, so each event falls on a whole frame.
  auto s = wc::Tweens::Sequence();
  s.Append(Logged("A", 0.2f))           // 0.0 - 0.2
      .Join(Logged("B", 0.1f))          // 0.0 - 0.1
      .AppendInterval(0.1f)             // to 0.3
      .AppendCallback(Mark("cb1"))      // 0.3
      .Append(Logged("C", 0.1f))        // 0.3 - 0.4
      .Insert(0.1f, Logged("D", 0.1f))  // 0.1 - 0.2
      .InsertCallback(0.5f, Mark("cb2"))
      .PrependInterval(0.1f)  // everything 0.1 later
      .OnComplete(Mark("S"));
  // The callback at 0.5 lies beyond the end of C at 0.4 and so stretches the timeline; the
  // interval put in front makes it 0.6. That is 18 frames, where "cb2" and the sequence's own
  // completion fall together, the callback first.
  EXPECT_NEAR(s.Duration(), 0.6f, 1e-6f);
  fx.Frames(30);
  // Three frames to a tenth of a second; frame 1 is the sequence's first.
  EXPECT_EQ(log, (std::vector<std::string>{"A+3", "B+3", "B=6", "D+6", "A=9", "D=9", "cb1@12", "C+12", "C=15",
                                            "cb2@18", "S@18"}));
}

TEST_F(SequenceTest, CallbacksAtTheStartFireOnTheFirstFrameAndAnEmptySequenceCompletes) {
  // A callback at time 0 fires in the first frame, the same frame in which the empty sequence
  // below completes. The one after the interval comes 0.1 s in, at frame 3.
  wc::Tweens::Sequence().AppendCallback(Mark("first")).AppendInterval(0.1f).AppendCallback(Mark("last"));
  wc::Tweens::Sequence().OnComplete(Mark("empty"));
  fx.Frames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"first@1", "empty@1", "last@3"}));
}

TEST_F(SequenceTest, RepeatsForeverByRestartingItselfOrByLooping) {
  // Restarting from the sequence's own completion must behave just like endless loops: the same
  // cycle count, the same range and no frame lost between cycles.
  for (bool byLoops : {false, true}) {
    SCOPED_TRACE(byLoops ? "SetLoops(-1)" : "Restart from OnComplete");
    auto& obj = fx.engine().CreateObject("pulse");
    wc::Transform& t = obj.transform();
    int cycles = 0;
    auto s = wc::Tweens::Sequence();
    s.Append(wc::Tweens::Scale(t, 0.6f, 0.6f).SetEase(Ease::Linear))
        .Append(wc::Tweens::Scale(t, 1.0f, 0.6f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++cycles; });
    if (byLoops)
      s.SetLoops(-1);
    else
      s.OnComplete([s]() mutable { s.Restart(); });
    float lowest = 1, highest = 0;
    // One cycle is two scalings of 0.6 s, 36 frames, so this runs exactly three.
    for (int i = 0; i < 36 * 3; ++i) {
      fx.Frames(1);
      lowest = std::min(lowest, t.localScale().x);
      highest = std::max(highest, t.localScale().x);
    }
    EXPECT_EQ(cycles, 3);
    EXPECT_NEAR(lowest, 0.6f, 1e-4f);
    EXPECT_NEAR(highest, 1.0f, 1e-4f);
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(wc::Tweens::IsTweening(t));
    // 9 of the 18 frames of the first scaling bring it half way from 1 to 0.6, hence 0.8. A frame
    // lost at a restart would show up here.
    fx.Frames(9);  // a quarter into the next cycle
    EXPECT_NEAR(t.localScale().x, 0.8f, 1e-4f);
    // The sequence would go on for ever, and its callback writes to a counter local to this round,
    // so it has to be ended before the round is over.
    s.Kill();
    wc::Destroy(obj);
  }
}

TEST_F(SequenceTest, IsTweeningSeesTargetsInsideARunningSequenceAndKillStopsOnlyThem) {
  auto& a = fx.engine().CreateObject("a");
  auto& b = fx.engine().CreateObject("b");
  auto s = wc::Tweens::Sequence();
  // The interval keeps both moves from starting during the first two frames, so the checks show
  // that targets are seen as soon as they are part of a running sequence.
  s.AppendInterval(0.2f)
      .Append(wc::Tweens::Move(a.transform(), wc::Vec3(1, 0, 0), 0.2f))
      .Append(wc::Tweens::Move(b.transform(), wc::Vec3(0, 1, 0), 0.2f));
  fx.Frames(2);
  EXPECT_TRUE(wc::Tweens::IsTweening(a.transform()));
  EXPECT_TRUE(wc::Tweens::IsTweening(b.transform()));
  EXPECT_EQ(fx.engine().tweens().ActiveCount(), 1u);  // the sequence alone
  // The count is of the moves found inside the sequence. The sequence itself lives on, plays the
  // move of b, and ends in the frames below.
  EXPECT_EQ(wc::Tweens::Kill(a.transform()), 1);
  EXPECT_FALSE(wc::Tweens::IsTweening(a.transform()));
  EXPECT_TRUE(s.IsActive());
  // With the two before, 22 frames have run, more than the 18 of the full timeline.
  fx.Frames(20);
  EXPECT_EQ(a.transform().position(), wc::Vec3(0));
  EXPECT_EQ(b.transform().position(), wc::Vec3(0, 1, 0));
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(wc::Tweens::IsTweening(b.transform()));
}

TEST_F(SequenceTest, ADestroyedTargetInsideASequenceIsSkippedSilently) {
  auto& a = fx.engine().CreateObject("a");
  auto& b = fx.engine().CreateObject("b");
  auto s = wc::Tweens::Sequence();
  // Both callbacks on the move of a must stay out of the log, as its target is destroyed in
  // mid-move.
  s.Append(wc::Tweens::Move(a.transform(), wc::Vec3(1, 0, 0), 0.2f).OnComplete(Mark("a")).OnKill(Mark("a-kill")))
      .Append(wc::Tweens::Move(b.transform(), wc::Vec3(0, 1, 0), 0.2f).OnComplete(Mark("b")))
      .OnComplete(Mark("S"));
  fx.Frames(2);
  wc::Destroy(a);
  fx.Frames(20);
  // The destroyed target's move keeps its place on the timeline: b still starts at 0.2 s and
  // completes at 0.4 s, frame 12, instead of moving up.
  EXPECT_EQ(log, (std::vector<std::string>{"b@12", "S@12"}));
  EXPECT_EQ(b.transform().position(), wc::Vec3(0, 1, 0));
}

TEST_F(SequenceTest, YoyoSequencesPlayTheirTimelineBackwards) {
  auto& obj = fx.engine().CreateObject("yoyo");
  auto s = wc::Tweens::Sequence();
  s.Append(wc::Tweens::MoveX(obj.transform(), 1.0f, 0.2f).SetEase(Ease::Linear))
      .Append(wc::Tweens::MoveY(obj.transform(), 1.0f, 0.2f).SetEase(Ease::Linear))
      .SetLoops(2, wc::LoopType::Yoyo)
      .OnComplete(Mark("S"));
  // One pass takes 12 frames. The way back undoes the moves in reverse order, y in frames 13 to 18
  // and then x in 19 to 24.
  fx.Frames(12);  // at the turn (this frame's time past it already heads back)
  EXPECT_NEAR(obj.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(obj.transform().position().y, 1.0f, 1e-5f);
  fx.Frames(6);  // y has gone back, x not yet
  EXPECT_NEAR(obj.transform().position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(obj.transform().position().x, 1.0f, 1e-5f);
  fx.Frames(6);
  EXPECT_EQ(obj.transform().position(), wc::Vec3(0));
  EXPECT_EQ(log, std::vector<std::string>{"S@24"});
}

TEST_F(SequenceTest, ANestedSequencePlaysItsOwnLoopsOnEachLoopOfItsParent) {
  auto inner = wc::Tweens::Sequence();
  // One inner loop takes 0.15 s, or 4.5 frames, so a new loop shows in the next whole frame. The
  // starts at 0, 0.15, 0.3 and 0.45 s are seen in frames 1, 5, 9 and 14.
  inner.AppendCallback(Mark("in")).Append(wc::Tweens::Float(0, 1, 0.15f, [](float) {})).SetLoops(2);
  auto outer = wc::Tweens::Sequence();
  // The outer loop is 0.3 s, both inner loops together. Its callback at the end of the first pass
  // comes before the inner callback that opens the second, though both fall in frame 9.
  outer.Append(inner).AppendCallback(Mark("out")).SetLoops(2).OnComplete(Mark("S"));
  fx.Frames(20);
  // Inner loops start at frames 1 and 5 (0.15 s in); the outer's second loop starts at frame 9.
  EXPECT_EQ(log, (std::vector<std::string>{"in@1", "in@5", "out@9", "in@9", "in@14", "out@18", "S@18"}));
}

TEST_F(SequenceTest, CallbacksMayKillRestartOrAddToTheTweensTheyRunIn) {
  // A child's completion kills its own sequence: nothing after it runs.
  auto s = wc::Tweens::Sequence();
  // The second OnComplete replaces the one set by Logged, so the log has "A+1" but no "A=3". B
  // must not start, since its sequence is gone by then.
  s.Append(Logged("A", 0.1f).OnComplete([&] { s.Kill(); })).Append(Logged("B", 0.1f));
  // A callback adds to its sequence while it plays.
  auto grow = wc::Tweens::Sequence();
  // The callback is the whole sequence at first, with a length of 0. What it appends must start in
  // the same frame and keep the sequence from completing, which gives "late+1" and "late=3".
  grow.AppendCallback([&] { grow.Append(Logged("late", 0.1f)); });
  // A tween's update ends every tween, itself included.
  OfX(1.0f, 1.0f).OnUpdate([&] {
    // Ends the tweens while the engine is still stepping through them. At frame 10 the tween of x
    // is a third of its time in, so the value must stay below 1.
    if (Frame() == 10) fx.engine().tweens().KillAll();
  });
  fx.Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"A+1", "late+1", "late=3"}));
  EXPECT_EQ(fx.engine().tweens().ActiveCount(), 0u);
  EXPECT_LT(x, 1.0f);
}

TEST_F(TweenTest, RestartTakesStartValuesAgainAndReplaysTheDelay) {
  std::vector<int64_t> done;
  auto h = OfX(1.0f, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear).OnComplete(Stamp(done));
  // Three frames of delay and six of movement: the tween is complete and released exactly here.
  fx.Frames(9);
  EXPECT_EQ(x, 1.0f);
  x = 5;
  h.Restart();  // a completed tween is released, so its handle no longer restarts it
  fx.Frames(10);
  EXPECT_EQ(x, 5.0f);
  auto again = OfX(1.0f, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear).OnComplete(Stamp(done));
  // Frames 20 to 22 are the delay and 23 and 24 already move the value, so the restart comes in
  // mid-movement.
  fx.Frames(5);
  // Set before the restart, this becomes the new start value, as the start is read again after the
  // delay.
  x = 3;
  again.Restart();  // after frame 24's update: waits in frames 25-27, runs from 3 to 1 in 28-33
  fx.Frames(2);
  EXPECT_EQ(x, 3.0f);
  fx.Frames(7);
  EXPECT_EQ(x, 1.0f);
  // The first entry is the original tween and the second the restarted one. The restart through
  // the released handle adds none.
  EXPECT_EQ(done, (std::vector<int64_t>{9, 33}));
}

// --- bad input ----------------------------------------------------------------------------------

TEST_F(TweenTest, BadArgumentsAreReportedAndStillGiveAWorkingTween) {
  struct Case {
    const char* id;
    std::function<void()> call;
    // Two cases expect 0: without a getter there is nothing to tween, and the sequence nested in
    // itself holds no tween of x.
    float x = 1.0f;  // where x ends: 1 when the call still tweens it
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Case> cases = {
      {"tween.bad_duration", [&] { OfX(1.0f, -1.0f); }},
      {"tween.bad_delay", [&] { OfX(1.0f, 0.1f).SetDelay(nan); }},
      {"tween.bad_loops", [&] { OfX(1.0f, 0.1f).SetLoops(-7); }},
      {"tween.missing_accessor", [&] { Value(std::function<float()>{}, [](float) {}, 1.0f, 0.1f); }, 0.0f},
      {"tween.sequence_bad_child",
       [&] {
         // A tween can belong to one sequence. The second Append is refused and reported, and the
         // first sequence still brings x to 1.
         auto t = OfX(1.0f, 0.1f);
         wc::Tweens::Sequence().Append(t);
         wc::Tweens::Sequence().Append(t);
       }},
      {"tween.sequence_bad_child",
       [&] {
         // Putting the outer sequence into its own child would close a ring, so the second call
         // must be refused.
         auto outer = wc::Tweens::Sequence();
         auto inner = wc::Tweens::Sequence();
         outer.Append(inner);
         inner.Append(outer);
       },
       0.0f},
      {"tween.sequence_infinite_loops", [&] { wc::Tweens::Sequence().Append(OfX(1.0f, 0.1f).SetLoops(-1)); }},
      {"tween.bad_time", [&] { wc::Tweens::Sequence().Insert(-1.0f, OfX(1.0f, 0.1f)); }},
      {"tween.child_control",
       [&] {
         // Once inside a sequence, a tween is driven by it. The restart is reported and ignored,
         // and the sequence plays the tween to its end.
         auto t = OfX(1.0f, 0.1f);
         wc::Tweens::Sequence().Append(t);
         t.Restart();
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.id);
    x = 0;
    // In place before the call, since some of the faults are reported while the tween is being
    // built.
    wc::ScopedReportCapture capture;
    c.call();
    EXPECT_TRUE(capture.Has(c.id));
    fx.Frames(10);
    // The left side is the fixture's value that the tweens write, the right side the case's
    // expectation.
    EXPECT_EQ(x, c.x);
    // Clears what a case may leave running, so that it cannot write to x during the next one.
    fx.engine().tweens().KillAll();
  }
}

}  // namespace
