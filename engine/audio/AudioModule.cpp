#include "engine/audio/AudioModule.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Json.h"
#include "engine/data/StateDump.h"

#ifdef __EMSCRIPTEN__
#include "engine/audio/AudioWeb.h"
#else
#include <SDL.h>
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <optional>

namespace wc {

namespace {

constexpr size_t kRecentPlays = 64;
// A one-shot leaves the table a little after its end, so that the device, which runs on the wall
// clock, is not cut off when the game clock runs slightly ahead.
constexpr double kEndMargin = 0.1;

#ifndef __EMSCRIPTEN__  // the page's output: AudioWeb.cpp
void Callback(void* user, Uint8* stream, int len) {
  static_cast<audio::Mixer*>(user)->Render(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

// Where there is no sound card, alsa-lib prints a screenful of its own configuration errors
// while SDL probes it, ahead of the one note that says what it means. SDL loads alsa-lib itself
// and has no way to quiet it, but alsa-lib's error handler is process-wide: while this object
// lives, alsa-lib reports to a handler that drops them (SDL's own error text still says why the
// device did not open). Without alsa-lib on the machine this does nothing.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
 public:
  QuietAlsa() {
    _lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!_lib) return;
    if (void* f = dlsym(_lib, "snd_lib_error_set_handler")) _setHandler = reinterpret_cast<SetHandler>(f);
    if (_setHandler) _setHandler(&DropAlsaMessage);
  }
  ~QuietAlsa() {
    if (_setHandler) _setHandler(nullptr);  // alsa-lib's own handler again, for a device that did open
    if (_lib) dlclose(_lib);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  void* _lib = nullptr;
  SetHandler _setHandler = nullptr;
};
#endif

}  // namespace

AudioModule* AudioModule::Current() {
  auto* e = Engine::GetOrNull();
  return e ? e->GetModule<AudioModule>() : nullptr;
}

AudioModule::AudioModule(Options options) : _options(options) {
  // Built at start-up rather than on first use, where a few milliseconds would show as a hitch.
  for (auto& name : AudioClip::BuiltInNames()) AudioClip::Find(name);
  _options.sampleRate = std::clamp(_options.sampleRate, 8000, 192000);
  _options.bufferFrames = std::clamp(_options.bufferFrames, 64, 8192);
#ifdef __EMSCRIPTEN__
  if (!_options.openDevice) {
    _description = "no device (silent)";
  } else {
    _mixer = std::make_unique<audio::Mixer>(_options.sampleRate);
    if (audio::web::OpenOutput(*_mixer, _options.sampleRate, &_description)) _device = 1;
  }
  if (!_mixer || !_device) _mixer = std::make_unique<audio::Mixer>(_options.sampleRate);
  if (_options.openDevice && !_device) ReportNote("audio.no_device", "{}; the game runs silently", _description);
#else
  std::optional<QuietAlsa> quiet;
  if (_options.openDevice) quiet.emplace();
  if (!_options.openDevice) {
    _description = "no device (silent)";
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    _description = std::string("no audio system: ") + SDL_GetError();
  } else {
    _sdlAudio = true;
    // The device is opened paused, so the callback only ever sees a finished mixer. Any format
    // difference is left to SDL's converter: the mixer always makes float stereo at our rate.
    _mixer = std::make_unique<audio::Mixer>(_options.sampleRate);
    SDL_AudioSpec want{}, have{};
    want.freq = _options.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(_options.bufferFrames);
    want.callback = &Callback;
    want.userdata = _mixer.get();
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
      _description = std::string("no audio device: ") + SDL_GetError();
    } else {
      _description = fmt::format("{} at {} Hz, {} frames a buffer", SDL_GetCurrentAudioDriver(), have.freq, have.samples);
    }
  }
  quiet.reset();
  if (!_mixer || !_device) _mixer = std::make_unique<audio::Mixer>(_options.sampleRate);
  if (_options.openDevice && !_device) ReportNote("audio.no_device", "{}; the game runs silently", _description);
  if (_device) SDL_PauseAudioDevice(_device, 0);
#endif
  StateDump::Register("audio", [this] { return DumpState(); });
}

AudioModule::~AudioModule() {
  StateDump::Unregister("audio");
#ifdef __EMSCRIPTEN__
  if (_device) audio::web::CloseOutput();
  _device = 0;
#else
  if (_device) SDL_CloseAudioDevice(_device);  // waits for a running callback
  _device = 0;
  if (_sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
}

void AudioModule::SetMasterVolume(float v) {
  if (!std::isfinite(v)) {
    ReportError("audio.bad_volume", "master volume must be a number from 0 to 1; it stays {}", _master);
    return;
  }
  _master = Clamp01(v);
  Publish();
}

void AudioModule::OnPauseChanged(bool paused) {
  _paused = paused;
  Publish();
}

void AudioModule::EndFrame() {
  const double now = Time::UnscaledTime();
  size_t before = _voices.size();
  std::erase_if(_voices, [&](const VoiceState& v) { return !v.loop && now >= v.endTime + kEndMargin; });
  if (_voices.size() != before) Publish();
}

int AudioModule::PlayingCount() const {
  const double now = Time::UnscaledTime();
  return int(std::count_if(_voices.begin(), _voices.end(), [&](const VoiceState& v) { return v.loop || now < v.endTime; }));
}

bool AudioModule::RenderOffline(float* out, int frames) {
  if (_device || !out || frames <= 0) return false;
  _mixer->Render(out, frames);
  return true;
}

void AudioModule::SetVoice(VoiceState v) {
  if (!v.clip) return RemoveVoice(v.id);
  auto it = std::find_if(_voices.begin(), _voices.end(), [&](const VoiceState& x) { return x.id == v.id; });
  bool newPlay = it == _voices.end() || it->serial != v.serial;
  if (it == _voices.end()) {
    if (_voices.size() >= size_t(audio::kMaxVoices)) {
      if (!_warnedFull)
        ReportWarning("audio.too_many_voices", "more than {} sounds at once; \"{}\" and later ones play silently",
                      audio::kMaxVoices, v.clip->name());
      _warnedFull = true;
      return;
    }
    _voices.push_back(std::move(v));
    it = _voices.end() - 1;
  } else {
    *it = std::move(v);
  }
  if (newPlay) {
    ++_playCount;
    _recent.push_back({it->clip->name(), Time::FrameCount(), Time::UnscaledTime()});
    if (_recent.size() > kRecentPlays) _recent.pop_front();
  }
  if (std::find(_handedOver.begin(), _handedOver.end(), it->clip) == _handedOver.end()) _handedOver.push_back(it->clip);
  Publish();
}

void AudioModule::RemoveVoice(uint64_t id) {
  auto it = std::find_if(_voices.begin(), _voices.end(), [&](const VoiceState& x) { return x.id == id; });
  if (it == _voices.end()) return;
  _voices.erase(it);
  Publish();
}

void AudioModule::Publish() {
  std::array<audio::VoiceParams, audio::kMaxVoices> params;
  int n = 0;
  for (auto& v : _voices) {
    if (n == audio::kMaxVoices) break;
    params[size_t(n++)] = {v.id, v.serial, v.clip.get(), v.gain, v.pitch, v.loop};
  }
  _mixer->Publish(params.data(), n, _master, _paused);
}

std::string AudioModule::DumpState() const {
  const double now = Time::UnscaledTime();
  std::string out = "{\"device\":";
  out += _device ? "true" : "false";
  out += ",\"paused\":";
  out += _paused ? "true" : "false";
  out += ",\"master\":" + FormatFloat(_master);
  out += ",\"plays\":" + std::to_string(_playCount) + ",\"playing\":[";
  bool first = true;
  for (auto& v : _voices) {
    if (!v.loop && now >= v.endTime) continue;
    if (!first) out += ",";
    first = false;
    out += "{\"clip\":";
    AppendJsonString(out, v.clip->name());
    out += ",\"gain\":" + FormatFloat(v.gain) + ",\"pitch\":" + FormatFloat(v.pitch) + ",\"loop\":" + (v.loop ? "true" : "false") + "}";
  }
  out += "],\"recent\":[";
  first = true;
  for (auto& r : _recent) {
    if (!first) out += ",";
    first = false;
    out += "{\"clip\":";
    AppendJsonString(out, r.clip);
    out += ",\"frame\":" + std::to_string(r.frame) + ",\"time\":" + FormatDouble(r.time) + "}";
  }
  return out + "]}";
}

}  // namespace wc
