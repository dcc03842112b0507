// The tween library's cost per frame: hundreds of running tweens of floats, of transforms and in
// sequences, and the cost of making them.
#include "engine/scene/Engine.h"
#include "engine/scene/Tweens.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30;

wc::Engine::Options Options() { return wc::Engine::Options{WILDCAT_ASSETS_DIR}; }

// One frame of tween updates with N float tweens that loop forever.
void BM_FloatTweensFrame(benchmark::State& state) {
  wc::Engine engine(Options());
  std::vector<float> values(size_t(state.range(0)), 0.0f);
  for (auto& v : values)
    wc::Tweens::Value([&v] { return v; }, [&v](float nv) { v = nv; }, 1.0f, 0.7f).SetLoops(-1, wc::LoopType::Yoyo);
  for (auto _ : state) {
    engine.tweens().Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloatTweensFrame)->Arg(300)->Arg(1000);

// One frame with N transform moves (each marks its transform dirty, as real moves do).
void BM_TransformMovesFrame(benchmark::State& state) {
  wc::Engine engine(Options());
  for (int i = 0; i < state.range(0); ++i) {
    auto& t = engine.CreateObject("mover").transform();
    wc::Tweens::Move(t, wc::Vec3(float(i), 1, 2), 0.9f).SetLoops(-1, wc::LoopType::Yoyo);
  }
  for (auto _ : state) engine.tweens().Update(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformMovesFrame)->Arg(300);

// One frame with N looping sequences of three scale tweens and a callback each.
void BM_SequencesFrame(benchmark::State& state) {
  wc::Engine engine(Options());
  int ticks = 0;
  for (int i = 0; i < state.range(0); ++i) {
    auto& t = engine.CreateObject("pulse").transform();
    wc::Tweens::Sequence()
        .Append(wc::Tweens::Scale(t, 0.6f, 0.3f))
        .Append(wc::Tweens::Scale(t, 1.2f, 0.3f))
        .Append(wc::Tweens::Scale(t, 1.0f, 0.3f))
        .AppendCallback([&ticks] { ++ticks; })
        .SetLoops(-1);
  }
  for (auto _ : state) engine.tweens().Update(kFrame, kFrame);
  benchmark::DoNotOptimize(ticks);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SequencesFrame)->Arg(100);

// Making N transform tweens and clearing them again.
void BM_CreateTransformTweens(benchmark::State& state) {
  wc::Engine engine(Options());
  auto& t = engine.CreateObject("target").transform();
  for (auto _ : state) {
    for (int i = 0; i < state.range(0); ++i) wc::Tweens::Move(t, wc::Vec3(1, 2, 3), 0.5f).SetEase(wc::Ease::OutBack);
    engine.tweens().KillAll();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateTransformTweens)->Arg(300);

}  // namespace
