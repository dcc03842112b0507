#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace wc::audio {

Limiter::Limiter(int rate)
    : _n(std::clamp(int(std::lround(kLookaheadSeconds * float(rate))), 1, kMaxLookahead)),
      _release(1.0f - std::exp(-1.0f / (kReleaseSeconds * float(rate)))) {
  _held.fill(1.0f);
  _heldSum = _n;
}

// Takes the gain the newest frame needs and returns the gain for the frame leaving the delay,
// the one that came in _n frames ago.
float Limiter::Push(float want) {
  // Minimum over the last _n + 1 frames, so that every window averaged below holds the leaving one.
  const int w = _n + 1;
  while (_minCount > 0 && _minGain[size_t((_minHead + _minCount - 1) % w)] >= want) --_minCount;
  const size_t back = size_t((_minHead + _minCount) % w);
  _minGain[back] = want;
  _minAt[back] = _t;
  ++_minCount;
  while (_minAt[size_t(_minHead)] <= _t - w) {
    _minHead = (_minHead + 1) % w;
    --_minCount;
  }
  const float windowMin = _minGain[size_t(_minHead)];
  // Down at once to the window's minimum, back up slowly.
  _hold = std::min(windowMin, _hold + (1.0f - _hold) * _release);
  // Each of the last _n held values is at most the need of the leaving frame, so their average is.
  const size_t slot = size_t(_t % _n);
  _heldSum += double(_hold) - double(_held[slot]);
  _held[slot] = _hold;
  ++_t;
  return float(_heldSum / double(_n));
}

void Limiter::Process(float* io, int frames) {
  for (int i = 0; i < frames; ++i) {
    float l = io[2 * i], r = io[2 * i + 1];
    float peak = std::max(std::fabs(l), std::fabs(r));
    float want = peak > kCeiling ? kCeiling / peak : 1.0f;
    // The frame that came in _n frames ago leaves now.
    const size_t slot = size_t((_t % _n) * 2);
    float outL = _delay[slot], outR = _delay[slot + 1];
    _delay[slot] = l;
    _delay[slot + 1] = r;
    _gain = std::min(Push(want), 1.0f);
    // The average's rounding must not let a sample through above the ceiling.
    io[2 * i] = std::clamp(outL * _gain, -kCeiling, kCeiling);
    io[2 * i + 1] = std::clamp(outR * _gain, -kCeiling, kCeiling);
  }
}

Mixer::Mixer(int outputRate) : _rate(outputRate > 0 ? outputRate : kClipRate), _limiter(_rate) {}

void Mixer::Publish(const VoiceParams* voices, int count, float masterGain, bool paused) {
  Snapshot& s = _buffers[_back];
  s.count = std::clamp(count, 0, kMaxVoices);
  std::copy(voices, voices + s.count, s.voices.begin());
  s.master = masterGain;
  s.paused = paused;
  _back = _middle.exchange(_back | kFresh, std::memory_order_acq_rel) & ~kFresh;
}

void Mixer::TakeSnapshot() {
  if (!(_middle.load(std::memory_order_acquire) & kFresh)) return;
  _front = _middle.exchange(_front, std::memory_order_acq_rel) & ~kFresh;
  Sync(_buffers[_front]);
}

void Mixer::Sync(const Snapshot& s) {
  _masterTarget = s.master;
  const bool pausing = s.paused && !_paused;
  _paused = s.paused;
  const VoiceParams* begin = s.voices.data();
  const VoiceParams* end = begin + s.count;
  for (int i = 0; i < _playingCount; ++i) {
    Playing& p = _playing[size_t(i)];
    if (pausing && !p.fading) p.held = true;
    if (!_paused) p.held = false;
    if (p.fading) continue;
    const VoiceParams* w = std::find_if(begin, end, [&](const VoiceParams& v) { return v.id == p.params.id; });
    if (w == end || w->serial != p.params.serial || w->clip != p.params.clip) {
      p.fading = true;
      p.target = 0;
      continue;
    }
    p.params.gain = w->gain;
    p.params.pitch = w->pitch;
    p.params.loop = w->loop;
    p.target = p.held ? 0.0f : w->gain;
  }
  for (const VoiceParams* w = begin; w != end; ++w) {
    if (!w->clip || w->clip->frames() == 0) continue;
    bool known = false;
    for (int i = 0; i < _playingCount && !known; ++i) {
      const Playing& p = _playing[size_t(i)];
      known = !p.fading && p.params.id == w->id;
    }
    if (known) continue;
    Playing* slot = nullptr;
    if (_playingCount < int(_playing.size())) {
      slot = &_playing[size_t(_playingCount++)];
    } else {
      // Full of fading voices: cut one short rather than refuse a new sound.
      for (int i = 0; i < _playingCount && !slot; ++i)
        if (_playing[size_t(i)].fading) slot = &_playing[size_t(i)];
    }
    if (!slot) continue;
    // Wanted when the pause began, so held with the rest; a sound started later plays.
    *slot = pausing ? Playing{*w, 0.0, 0.0f, 0.0f, false, false, true} : Playing{*w, 0.0, w->gain, w->gain, false, false, false};
  }
}

bool Mixer::MixVoice(Playing& v, float* out, int frames) {
  if (v.done) return !v.fading;
  if (v.held && v.gain <= 0) return true;  // paused and faded out: it keeps its place
  const float* s = v.params.clip->data();
  const size_t n = v.params.clip->frames();
  const double length = double(n);
  const double step = double(v.params.clip->sampleRate()) * double(v.params.pitch) / double(_rate);
  // Any gain change, fade-outs included, takes about 5 ms.
  const float ramp = 1.0f / (0.005f * float(_rate));
  const float target = v.target;
  double pos = v.position;
  float gain = v.gain;
  int i = 0;
  while (i < frames) {
    if (pos >= length) {
      if (!v.params.loop) {
        v.done = true;
        break;
      }
      pos = std::fmod(pos, length);
    }
    // Split the buffer into runs that need no per-sample checks: reading well inside the clip,
    // and either at a steady gain or ramping towards the target.
    int run = 1;
    const double safeEnd = length - 1;  // below it, the next sample exists
    if (n >= 2 && pos < safeEnd) run = std::clamp(int(std::ceil((safeEnd - pos) / step)), 1, frames - i);
    const bool ramping = gain != target;
    if (ramping) run = std::min(run, std::max(1, int(std::ceil(std::fabs(target - gain) / ramp))));
    if (run == 1 || n < 2) {
      // The last sample: it leads into the first one when looping, into silence otherwise.
      size_t i0 = std::min(size_t(pos), n - 1);
      float frac = float(pos - double(i0));
      float a = s[i0];
      float b = i0 + 1 < n ? s[i0 + 1] : (v.params.loop ? s[0] : 0.0f);
      float d = target - gain;
      gain = std::fabs(d) <= ramp ? target : gain + (d > 0 ? ramp : -ramp);
      float x = (a + (b - a) * frac) * gain;
      out[2 * i] += x;
      out[2 * i + 1] += x;
      pos += step;
      ++i;
    } else if (!ramping) {
      float* o = out + 2 * i;
      // Positions from the run's start, not a running sum: no chain of dependent additions.
      for (int k = 0; k < run; ++k) {
        double p = pos + double(k) * step;
        size_t i0 = std::min(size_t(int64_t(p)), n - 2);  // guards against rounding at the run's end
        float frac = float(p - double(i0));
        float x = (s[i0] + (s[i0 + 1] - s[i0]) * frac) * gain;
        o[2 * k] += x;
        o[2 * k + 1] += x;
      }
      pos += double(run) * step;
      i += run;
    } else {
      float* o = out + 2 * i;
      const float delta = target > gain ? ramp : -ramp;
      for (int k = 0; k < run; ++k, pos += step) {
        size_t i0 = std::min(size_t(int64_t(pos)), n - 2);
        float frac = float(pos - double(i0));
        gain = std::fabs(target - gain) <= ramp ? target : gain + delta;
        float x = (s[i0] + (s[i0 + 1] - s[i0]) * frac) * gain;
        o[2 * k] += x;
        o[2 * k + 1] += x;
      }
      i += run;
    }
    if (v.fading && gain <= 0) break;
  }
  v.position = pos;
  v.gain = gain;
  if (v.fading && (gain <= 0 || v.done)) return false;
  return true;
}

void Mixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  TakeSnapshot();
  std::fill(out, out + 2 * size_t(frames), 0.0f);
  int sounding = 0;
  for (int i = 0; i < _playingCount;) {
    Playing& v = _playing[size_t(i)];
    if (!MixVoice(v, out, frames)) {
      v = _playing[size_t(--_playingCount)];
      continue;
    }
    if (!v.done && !v.fading && !v.held) ++sounding;
    ++i;
  }
  const float from = _master, to = _masterTarget;
  const float inv = 1.0f / float(frames);
  for (int i = 0; i < frames; ++i) {
    float m = from + (to - from) * float(i + 1) * inv;
    out[2 * i] *= m;
    out[2 * i + 1] *= m;
  }
  _limiter.Process(out, frames);
  _master = to;
  _sounding.store(sounding, std::memory_order_relaxed);
  _framesRendered.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace wc::audio
