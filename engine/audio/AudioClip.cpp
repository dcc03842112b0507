/*
 * Turns a clip name into shared sample data, trying the synthesized clips before WAV files, so a
 * file named like a built-in clip is never reached through Find. Both kinds end up in one unlocked
 * cache that is filled only on success: a missing or unreadable file is tried again on the next
 * call. LoadWav bypasses that cache and reduces a file to mono floats at its own rate, leaving any
 * rate change to playback.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

#ifdef __EMSCRIPTEN__
#include "engine/audio/AudioWeb.h"
#else
#include <SDL.h>
#endif

#include <cstring>
#include <map>

namespace wc {

namespace {

// Built-in clips are keyed by bare name, WAV clips by full path, so the same name under another
// assets folder gets its own entry. std::less<> lets a string_view be looked up without building a
// string.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
  return cache;
}

// A resource path as data files write it: folders and a file name, nothing that climbs out of
// the assets folder.
bool IsResourcePath(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.' || c == '/' || c == ' ';
    if (!ok) return false;
  }
  size_t start = 0;
  // Checks each part between slashes: "ui/../x" passes the character test but fails here at "..",
  // and "a//b" fails on its empty part. The last part sets start to size + 1, which ends the loop.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples, bool loopable)
    : _name(std::move(name)), _rate(sampleRate > 0 ? sampleRate : audio::kClipRate), _samples(std::move(samples)), _loopable(loopable) {}

std::shared_ptr<const AudioClip> AudioClip::Find(std::string_view name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  if (auto clip = audio::SynthesizeBuiltIn(name)) {
    cache.emplace(std::string(name), clip);
    return clip;
  }
  auto* res = Resources::CurrentOrNull();
  if (!res || !IsResourcePath(name)) return nullptr;
  auto file = res->AssetsDir() / "Resources" / (std::string(name) + ".wav");
  std::string key = file.string();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  auto clip = LoadWav(file, std::string(name));
  if (clip) cache.emplace(std::move(key), clip);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string name) {
#ifdef __EMSCRIPTEN__
  std::vector<float> samples;
  int rate = 0;
  std::string why;
  if (!audio::web::ReadWav(file, &samples, &rate, &why)) {
    ReportError("audio.bad_wav", "{}: {}; the clip \"{}\" stays silent", file.string(), why, name);
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), rate, std::move(samples));
#else
  SDL_AudioSpec wavFormat;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &wavFormat, &buf, &len)) {
    ReportError("audio.bad_wav", "{}: not a readable WAV file ({}); the clip \"{}\" stays silent", file.string(), SDL_GetError(), name);
    return nullptr;
  }
  std::vector<float> samples;
  SDL_AudioCVT cvt;
  // Source and target rate are the same, so only sample format and channel count change. The
  // result is 1 when conversion is needed, 0 when the data is already mono float, negative on
  // failure.
  int built = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1, wavFormat.freq);
  if (built < 0 || wavFormat.freq <= 0) {
    ReportError("audio.bad_wav", "{}: unsupported sample layout ({}); the clip \"{}\" stays silent", file.string(), SDL_GetError(), name);
    SDL_FreeWAV(buf);
    return nullptr;
  }
  // SDL converts in place and may grow the data midway, hence len_mult. For example, 1,000 bytes
  // of 16-bit stereo are 250 frames, which end as 1,000 bytes of mono float.
  std::vector<Uint8> work(size_t(len) * size_t(std::max(1, cvt.len_mult)));
  if (len) std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  size_t bytes = len;
  if (built == 1) {
    cvt.buf = work.data();
    cvt.len = int(len);
    if (SDL_ConvertAudio(&cvt) != 0) {
      ReportError("audio.bad_wav", "{}: cannot convert its samples ({}); the clip \"{}\" stays silent", file.string(), SDL_GetError(), name);
      return nullptr;
    }
    bytes = size_t(cvt.len_cvt);
  }
  samples.resize(bytes / sizeof(float));
  if (samples.empty()) {
    ReportError("audio.bad_wav", "{}: holds no samples; the clip \"{}\" stays silent", file.string(), name);
    return nullptr;
  }
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  return std::make_shared<AudioClip>(std::move(name), wavFormat.freq, std::move(samples));
#endif
}

}  // namespace wc
