// What sound costs: the mixer per device buffer (on the audio thread) and its limiter, a Play and a volume change
// on the main thread (each one publishes the voice table), and the one-off synthesis of the
// built-in clips.
#include "engine/audio/Audio.h"
#include "engine/platform/Url.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One device buffer (512 frames, ~11 ms at 48 kHz) with n looping voices.
void BM_MixerRender512(benchmark::State& state) {
  auto clip = wc::AudioClip::Find("drillHum");
  wc::audio::Mixer mixer(48000);
  std::vector<wc::audio::VoiceParams> voices;
  for (int i = 0; i < state.range(0); ++i)
    voices.push_back({uint64_t(i + 1), 1, clip.get(), 0.5f, 0.8f + 0.01f * float(i), true});
  mixer.Publish(voices.data(), int(voices.size()), 1.0f);
  std::vector<float> out(2 * 512);
  for (auto _ : state) {
    mixer.Render(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512 * state.range(0));
}
BENCHMARK(BM_MixerRender512)->Arg(1)->Arg(8)->Arg(48);

// The limiter alone on one device buffer, as loud as it gets (its gain moving all the time).
void BM_LimiterProcess512(benchmark::State& state) {
  wc::audio::Limiter limiter(48000);
  std::vector<float> in(2 * 512);
  for (size_t i = 0; i < in.size(); ++i) in[i] = 3.0f * std::sin(float(i) * 0.05f);
  std::vector<float> out(in.size());
  for (auto _ : state) {
    out = in;
    limiter.Process(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_LimiterProcess512);

struct Scene {
  Scene() : engine({WILDCAT_ASSETS_DIR}) {
    module = &engine.AddModule(std::make_unique<wc::AudioModule>(wc::AudioModule::Options{.openDevice = false}));
    for (int i = 0; i < 16; ++i) {
      auto& s = engine.CreateObject("Speaker").AddComponent<wc::AudioSource>();
      s.SetClip("drillHum");
      s.SetLoop(true);
      s.Play();
      sources.push_back(&s);
    }
  }
  wc::Engine engine;
  wc::AudioModule* module;
  std::vector<wc::AudioSource*> sources;
};

// Play on the main thread with 16 other voices in the table.
void BM_SourcePlay(benchmark::State& state) {
  Scene scene;
  auto& s = scene.engine.CreateObject("Button").AddComponent<wc::AudioSource>();
  s.SetClip("click");
  for (auto _ : state) {
    s.Play();
    benchmark::DoNotOptimize(s.IsPlaying());
  }
}
BENCHMARK(BM_SourcePlay);

void BM_SourceSetVolume(benchmark::State& state) {
  Scene scene;
  float v = 0;
  for (auto _ : state) {
    scene.sources[3]->SetVolume(v);
    v = v > 0.9f ? 0 : v + 0.01f;
  }
}
BENCHMARK(BM_SourceSetVolume);

// A frame of 16 looping sources that nobody touches: the module's EndFrame.
void BM_IdleFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.module->EndFrame();
}
BENCHMARK(BM_IdleFrame);

void BM_SynthesizeBuiltIn(benchmark::State& state) {
  const auto& names = wc::AudioClip::BuiltInNames();
  const std::string& name = names[size_t(state.range(0))];
  state.SetLabel(name);
  for (auto _ : state) benchmark::DoNotOptimize(wc::audio::SynthesizeBuiltIn(name));
}
BENCHMARK(BM_SynthesizeBuiltIn)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_UrlCheck(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(wc::Url::Check("https://play.example.com:8443/store/apps/details?id=com.example.game#top"));
}
BENCHMARK(BM_UrlCheck);

}  // namespace
