// The clips the game ships without any sound files: each is a few lines of synthesis, built the
// first time it is asked for. Every one-shot starts and ends on silence so that it never clicks;
// the hum repeats on whole cycles of every partial, so its loop has no seam.
#include "engine/audio/AudioClip.h"

#include "engine/core/Random.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace wc::audio {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kRate = kClipRate;

std::vector<float> Render(double seconds, const std::function<double(double t, size_t i)>& fn) {
  std::vector<float> out(size_t(std::lround(seconds * kRate)));
  for (size_t i = 0; i < out.size(); ++i) out[i] = float(fn(double(i) / kRate, i));
  return out;
}

// A sine made by rotating a phasor, optionally decaying: one multiply-add per sample instead of a
// sin and an exp, which keeps the first use of a clip from costing a frame.
class Osc {
 public:
  Osc(double hz, double phase = 0, double decaySeconds = 0)
      : _re(std::cos(phase)), _im(std::sin(phase)), _c(std::cos(kTau * hz / kRate)), _s(std::sin(kTau * hz / kRate)),
        _k(decaySeconds > 0 ? std::exp(-1.0 / (decaySeconds * kRate)) : 1.0) {}
  double Next() {
    double v = _im;
    double re = (_re * _c - _im * _s) * _k;
    _im = (_re * _s + _im * _c) * _k;
    _re = re;
    return v;
  }

 private:
  double _re, _im, _c, _s, _k;
};

// Scales to the wanted peak and ramps both ends to silence.
void Finish(std::vector<float>& s, float peak, double attack, double release) {
  float max = 0;
  for (float v : s) max = std::max(max, std::fabs(v));
  if (max > 0)
    for (float& v : s) v *= peak / max;
  size_t a = std::min(s.size(), size_t(attack * kRate)), r = std::min(s.size(), size_t(release * kRate));
  for (size_t i = 0; i < a; ++i) s[i] *= float(double(i) / double(a));
  for (size_t i = 0; i < r; ++i) s[s.size() - 1 - i] *= float(double(i) / double(r));
}

std::vector<float> Click() {
  Rng rng(7);
  auto s = Render(0.025, [&](double t, size_t) {
    double env = std::exp(-t / 0.004);
    return env * (0.6 * std::sin(kTau * 2400 * t) + 0.4 * rng.Range(-1.0f, 1.0f));
  });
  Finish(s, 0.5f, 0.001, 0.002);
  return s;
}

std::vector<float> Pop() {
  double phase = 0;
  auto s = Render(0.09, [&](double t, size_t) {
    double f = 250 + 650 * std::exp(-t / 0.015);
    phase += kTau * f / kRate;
    return std::exp(-t / 0.025) * std::sin(phase);
  });
  Finish(s, 0.6f, 0.002, 0.004);
  return s;
}

std::vector<float> DrillHum() {
  // One second of whole cycles: every partial is a whole number of hertz.
  std::vector<Osc> partials;
  std::vector<double> amps;
  auto add = [&](double hz, double amp, double phase) {
    partials.emplace_back(hz, phase);
    amps.push_back(amp);
  };
  add(55, 0.25, 0), add(110, 0.5, 0.3), add(165, 0.2, 1.1), add(220, 0.3, 2.0), add(330, 0.12, 0.7), add(440, 0.08, 2.9);
  Rng rng(11);
  for (int hz = 600; hz <= 1400; hz += 41) add(hz, 0.015, rng.Range(0.0f, float(kTau)));
  Osc wobble(6);
  auto s = Render(1.0, [&](double, size_t) {
    double v = 0;
    for (size_t k = 0; k < partials.size(); ++k) v += amps[k] * partials[k].Next();
    return v * (1.0 + 0.15 * wobble.Next());
  });
  Finish(s, 0.45f, 0, 0);
  return s;
}

struct BellStrike {
  double start, hz, amp;
};

// Bell strikes over `seconds`; each partial of a bell dies away at its own rate.
std::vector<float> Bells(double seconds, std::initializer_list<BellStrike> strikes) {
  struct Partial {
    double ratio, amp, decay;
  };
  static const Partial kBell[] = {{1, 1, 0.2}, {2.0, 0.4, 0.12}, {2.76, 0.25, 0.08}, {5.4, 0.1, 0.04}};
  std::vector<float> out(size_t(std::lround(seconds * kRate)), 0.0f);
  for (auto& strike : strikes) {
    size_t first = size_t(strike.start * kRate);
    for (auto& p : kBell) {
      Osc osc(strike.hz * p.ratio, 0, p.decay);
      for (size_t i = first; i < out.size(); ++i) out[i] += float(strike.amp * p.amp * osc.Next());
    }
  }
  Finish(out, 0.5f, 0.001, 0.02);
  return out;
}

std::vector<float> Cash() { return Bells(0.7, {{0, 1318.5, 1}, {0.09, 1975.5, 0.8}}); }

// A checkpoint's save: a rising major triad, brighter and longer than the cash chime.
std::vector<float> Save() { return Bells(0.9, {{0, 1046.5, 0.8}, {0.08, 1318.5, 0.8}, {0.16, 1568.0, 1}}); }

std::vector<float> Fill() {
  // One second (a zone's fill time) of a soft tone gliding up an octave, pulsing gently, so
  // waiting in a zone sounds like something charging and stops the moment the car leaves.
  const double length = 1.0;
  double phase = 0;
  Osc pulse(10);
  auto s = Render(length, [&](double t, size_t) {
    double f = 440 * std::exp2(t / length);
    phase += kTau * f / kRate;
    double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
    return tone * (0.8 + 0.2 * pulse.Next()) * (0.6 + 0.4 * t / length);
  });
  Finish(s, 0.3f, 0.04, 0.06);
  return s;
}

std::vector<float> Whoosh() {
  Rng rng(13);
  const double length = 0.4;
  double low = 0, band = 0;  // state-variable filter
  auto s = Render(length, [&](double t, size_t) {
    double sweep = std::sin(3.141592653589793 * t / length);
    double fc = 300 + 2200 * sweep;
    double f = 2 * std::sin(3.141592653589793 * fc / kRate), q = 1 / 1.5;
    double in = rng.Range(-1.0f, 1.0f);
    low += f * band;
    double high = in - low - q * band;
    band += f * high;
    return band * sweep * sweep;
  });
  Finish(s, 0.45f, 0.005, 0.005);
  return s;
}

std::vector<float> Crumble() {
  // A low thump under a rattle of grit: noise through a low-pass filter, in a few quick bursts.
  Rng rng(17);
  double low = 0;
  auto s = Render(0.22, [&](double t, size_t) {
    double grit = 0;
    for (double start : {0.0, 0.035, 0.08, 0.13})
      if (t >= start) grit += std::exp(-(t - start) / 0.018);
    low += 0.18 * (rng.Range(-1.0f, 1.0f) - low);
    double thump = std::exp(-t / 0.05) * std::sin(kTau * 95 * t);
    return 0.7 * low * grit + 0.5 * thump;
  });
  Finish(s, 0.5f, 0.002, 0.02);
  return s;
}

std::vector<float> Buzz() {
  // A refusal: two short low tones, the second a step lower, with a reedy edge (odd partials)
  // that reads as "no" without the sting of an alarm.
  auto tone = [](double t, double start, double hz) {
    double u = t - start;
    if (u < 0 || u > 0.11) return 0.0;
    double env = std::sin(3.141592653589793 * u / 0.11);
    double w = kTau * hz * u;
    return env * (std::sin(w) + 0.33 * std::sin(3 * w) + 0.2 * std::sin(5 * w));
  };
  auto s = Render(0.27, [&](double t, size_t) { return tone(t, 0.0, 196) + tone(t, 0.14, 165); });
  Finish(s, 0.45f, 0.003, 0.01);
  return s;
}

// A hire or a move to the next location: a quick rising arpeggio that lands on a held chord.
std::vector<float> Fanfare() {
  return Bells(1.4, {{0, 784.0, 0.7}, {0.09, 987.8, 0.7}, {0.18, 1174.7, 0.8}, {0.3, 1568.0, 1},
                     {0.3, 1174.7, 0.5}, {0.3, 987.8, 0.4}});
}

std::vector<float> PumpSuck() {
  // The pump drawing oil: a low rumble of many whole-hertz partials with fixed random phases (so it
  // loops on the second without a seam), throbbing four times a second like a piston pump.
  Rng rng(23);
  std::vector<Osc> partials;
  std::vector<double> gains;
  for (int hz = 60; hz <= 420; hz += 9) {
    partials.emplace_back(double(hz), double(rng.Range(0.0f, float(kTau))));
    gains.push_back(60.0 / double(hz));
  }
  Osc throb(4, -kTau / 4);
  auto s = Render(1.0, [&](double, size_t) {
    double v = 0;
    for (size_t k = 0; k < partials.size(); ++k) v += gains[k] * partials[k].Next();
    double pulse = 0.5 + 0.5 * throb.Next();
    return v * (0.45 + 0.55 * pulse * pulse);
  });
  Finish(s, 0.45f, 0, 0);
  return s;
}

std::vector<float> Drained() {
  // A pocket sucked dry: a last gurgle (a few bubbles rising in pitch) and a soft low thump.
  double phase = 0;
  auto s = Render(0.5, [&](double t, size_t) {
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      double start = 0.06 * k, u = t - start;
      if (u < 0) continue;
      double f = 220 + 160 * k + 900 * u;
      v += std::exp(-u / 0.05) * std::sin(kTau * f * u);
    }
    phase += kTau * (70 + 40 * std::exp(-t / 0.1)) / kRate;
    return 0.7 * v + 0.6 * std::exp(-t / 0.12) * std::sin(phase);
  });
  Finish(s, 0.5f, 0.003, 0.05);
  return s;
}

struct BuiltIn {
  const char* name;
  std::vector<float> (*make)();
  bool loopable;
};
// Where the game uses each: docs/engine/audio.md.
constexpr BuiltIn kBuiltIns[] = {
    {"click", Click, false}, {"pop", Pop, false},   {"drillHum", DrillHum, true}, {"cash", Cash, false},
    {"whoosh", Whoosh, false}, {"fill", Fill, false}, {"save", Save, false}, {"crumble", Crumble, false},
    {"buzz", Buzz, false},     {"fanfare", Fanfare, false}, {"pumpSuck", PumpSuck, true}, {"drained", Drained, false},
};

}  // namespace

std::shared_ptr<const AudioClip> SynthesizeBuiltIn(std::string_view name) {
  for (const BuiltIn& b : kBuiltIns)
    if (name == b.name) return std::make_shared<AudioClip>(b.name, kClipRate, b.make(), b.loopable);
  return nullptr;
}

}  // namespace wc::audio

namespace wc {

const std::vector<std::string>& AudioClip::BuiltInNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& b : audio::kBuiltIns) out.emplace_back(b.name);
    return out;
  }();
  return names;
}

}  // namespace wc::audio
