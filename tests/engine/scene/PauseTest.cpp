// Pausing the engine: a paused frame runs the modules and nothing of the game, and resuming goes
// on from the same state, so a run with a pause ends where the same run without one does.
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts every per-frame callback and keeps four routines going, one per kind of wait.
struct Busy : wc::Component {
  int starts = 0, fixed = 0, updates = 0, lates = 0;
  std::vector<std::string> log;  // routine wake-ups, with the game time they saw
  void Start() override {
    ++starts;
    RunRoutine(Frames());
    RunRoutine(Seconds());
    RunRoutine(Realtime());
    RunRoutine(Until());
  }
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
  void Note(const char* what) { log.push_back(std::string(what) + "@" + std::to_string(wc::Time::TimeSinceStart())); }
  wc::Routine Frames() {
    for (;;) {
      co_await wc::NextFrame{};
      Note("frame");
    }
  }
  wc::Routine Seconds() {
    for (;;) {
      co_await wc::WaitSeconds{0.25f};
      Note("seconds");
    }
  }
  wc::Routine Realtime() {
    for (;;) {
      co_await wc::WaitSecondsRealtime{0.3f};
      Note("realtime");
    }
  }
  wc::Routine Until() {
    for (;;) {
      co_await wc::WaitUntil{[this] { return updates % 7 == 0; }};
      Note("until");
    }
  }
};

// Records what the engine asks of a module.
struct Probe : wc::EngineModule {
  int begins = 0, ends = 0;
  std::vector<bool> pauses;
  void BeginFrame() override { ++begins; }
  void EndFrame() override { ++ends; }
  void OnPauseChanged(bool paused) override { pauses.push_back(paused); }
};

struct World {
  wildcat::test::EngineFixture fx{wildcat::test::RealAssets(), false};
  Probe& probe = fx.engine().AddModule(std::make_unique<Probe>());
  wc::PhysicsWorld& physics = fx.engine().AddModule(std::make_unique<wc::PhysicsWorld>());
  Busy* busy = nullptr;
  wc::Transform* faller = nullptr;
  wc::Transform* scaled = nullptr;
  wc::Transform* unscaled = nullptr;

  World() {
    auto& e = fx.engine();
    busy = &e.CreateObject("busy").AddComponent<Busy>();
    auto& f = e.CreateObject("faller");
    f.transform().SetPosition({0, 50, 0});
    f.AddComponent<wc::SphereCollider>();
    f.AddComponent<wc::Rigidbody>();
    faller = &f.transform();
    scaled = &e.CreateObject("scaled").transform();
    wc::Tweens::Move(*scaled, {10, 0, 0}, 4.0f);
    unscaled = &e.CreateObject("unscaled").transform();
    wc::Tweens::Move(*unscaled, {0, 0, 10}, 4.0f).SetUpdate(true);
  }

  // Everything the game could see of the world, as one comparable text.
  std::string State() const {
    auto v = [](wc::Vec3 p) { return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z); };
    std::string s = "starts " + std::to_string(busy->starts) + " fixed " + std::to_string(busy->fixed) + " updates " +
                    std::to_string(busy->updates) + " lates " + std::to_string(busy->lates);
    s += " faller " + v(faller->position()) + " scaled " + v(scaled->position()) + " unscaled " + v(unscaled->position());
    s += " time " + std::to_string(wc::Time::TimeSinceStart()) + " unscaled " + std::to_string(wc::Time::UnscaledTime());
    for (auto& l : busy->log) s += " " + l;
    return s;
  }
};

TEST(EnginePause, APausedFrameRunsTheModulesAndNothingOfTheGame) {
  World w;
  auto& e = w.fx.engine();
  w.fx.Frames(20);
  const std::string before = w.State();
  const auto frame = e.time().frameCount;
  const double realtime = e.time().realtime;
  const int begins = w.probe.begins, ends = w.probe.ends;

  e.SetPaused(true);
  e.SetPaused(true);  // already paused: modules hear of it once
  EXPECT_TRUE(e.IsPaused());
  EXPECT_EQ(w.probe.pauses, std::vector<bool>{true});
  // A new object waits for its Start too.
  auto& late = e.CreateObject("late").AddComponent<Busy>();
  w.fx.Frames(90);  // three seconds

  EXPECT_EQ(w.State(), before) << "no callback, routine, tween or physics step ran, and no clock moved";
  EXPECT_EQ(late.starts, 0);
  EXPECT_EQ(wc::Time::DeltaTime(), 0.0f);
  EXPECT_EQ(e.time().frameCount, frame + 90) << "frames are still drawn";
  EXPECT_NEAR(e.time().realtime, realtime + 3.0, 1e-6);
  EXPECT_EQ(w.probe.begins, begins + 90);
  EXPECT_EQ(w.probe.ends, ends + 90);

  e.SetPaused(false);
  EXPECT_EQ(w.probe.pauses, (std::vector<bool>{true, false}));
  w.fx.Frames(1);
  EXPECT_EQ(late.starts, 1);
  EXPECT_NE(w.State(), before);
}

// The same frames with and without a pause in the middle end in the same state, to the last
// digit: the paused frames leave no trace (waits of both kinds included).
TEST(EnginePause, ResumingCarriesOnAsIfThePausedFramesHadNotBeen) {
  auto run = [](int pausedFrames) {
    World w;
    w.fx.Frames(37);
    w.fx.engine().SetPaused(true);
    w.fx.Frames(pausedFrames);
    w.fx.engine().SetPaused(false);
    w.fx.Frames(50);
    return w.State();
  };
  const std::string straight = run(0);
  EXPECT_EQ(run(45), straight);
  EXPECT_EQ(run(1), straight);
}

}  // namespace
