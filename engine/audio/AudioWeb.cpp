// Web Audio output for the browser build. The page has one thread, so the mixer runs on it: a
// ScriptProcessorNode asks for each buffer and the mixer fills it (the triple buffer between the
// game and the mixer works the same on one thread). Buffers are 2048 frames (about 43 ms at
// 48 kHz): the page's thread also runs the game's frames, and a shorter buffer would run dry
// while a frame is being drawn.
#include "engine/audio/AudioWeb.h"

#include "engine/audio/AudioMixer.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

wc::audio::Mixer* g_mixer = nullptr;
std::vector<float> g_buffer;
constexpr int kBufferFrames = 2048;

}  // namespace

extern "C" {
// Mixes `frames` interleaved stereo frames; the page reads them at the returned address.
EMSCRIPTEN_KEEPALIVE float* wildcat_web_audio_render(int frames) {
  g_buffer.resize(size_t(frames) * 2);
  if (g_mixer)
    g_mixer->Render(g_buffer.data(), frames);
  else
    std::fill(g_buffer.begin(), g_buffer.end(), 0.0f);
  return g_buffer.data();
}
}

// clang-format off
// 1 when the output is set up, 0 when the page has no Web Audio.
EM_JS(int, wildcat_web_audio_open, (int rate, int frames), {
  var Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return 0;
  var ctx;
  try { ctx = new Ctx({ sampleRate: rate, latencyHint: 'interactive' }); } catch (e) {
    try { ctx = new Ctx(); } catch (e2) { return 0; }
  }
  var node = ctx.createScriptProcessor(frames, 0, 2);
  node.onaudioprocess = function(e) {
    var out = e.outputBuffer, n = out.length;
    var p = _wildcat_web_audio_render(n) >> 2;
    var l = out.getChannelData(0), r = out.getChannelData(1);
    for (var i = 0; i < n; ++i) { l[i] = HEAPF32[p + 2 * i]; r[i] = HEAPF32[p + 2 * i + 1]; }
  };
  node.connect(ctx.destination);
  // Sound may start only after the player's first gesture; it pauses with a hidden tab.
  var wanted = true;
  function resume() { if (wanted && !document.hidden && ctx.state === 'suspended') ctx.resume(); }
  ['pointerdown', 'keydown', 'touchend'].forEach(function(t) { window.addEventListener(t, resume, true); });
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) ctx.suspend(); else resume();
  });
  Module.wildcatAudio = { ctx: ctx, node: node, close: function() {
    wanted = false; node.disconnect(); node.onaudioprocess = null; ctx.close();
  } };
  resume();
  return 1;
});

EM_JS(int, wildcat_web_audio_rate, (), {
  return Module.wildcatAudio ? Module.wildcatAudio.ctx.sampleRate : 0;
});

EM_JS(void, wildcat_web_audio_close, (), {
  if (Module.wildcatAudio) { Module.wildcatAudio.close(); Module.wildcatAudio = null; }
});
// clang-format on

namespace wc::audio::web {

bool OpenOutput(Mixer& mixer, int sampleRate, std::string* description) {
  g_mixer = &mixer;
  if (!wildcat_web_audio_open(sampleRate, kBufferFrames)) {
    g_mixer = nullptr;
    *description = "no audio device: the browser has no Web Audio";
    return false;
  }
  int rate = wildcat_web_audio_rate();
  *description = fmt::format("Web Audio at {} Hz, {} frames a buffer", rate, kBufferFrames);
  if (rate != sampleRate) *description += fmt::format(" (the browser converts from the mix's {} Hz)", sampleRate);
  return true;
}

void CloseOutput() {
  wildcat_web_audio_close();
  g_mixer = nullptr;
}

namespace {

uint32_t U32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool ReadWav(const std::filesystem::path& file, std::vector<float>* mono, int* sampleRate, std::string* why) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) {
    *why = "not a readable WAV file (it cannot be read)";
    return false;
  }
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
    *why = "not a readable WAV file (no RIFF WAVE header)";
    return false;
  }
  int format = 0, channels = 0, bits = 0, rate = 0;
  const unsigned char* samples = nullptr;
  size_t bytes = 0;
  for (size_t at = 12; at + 8 <= data.size();) {
    const unsigned char* chunk = data.data() + at;
    size_t size = U32(chunk + 4);
    size_t avail = std::min(size, data.size() - at - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = int(U32(chunk + 12));
      bits = U16(chunk + 22);
      if (format == 0xFFFE && avail >= 26) format = U16(chunk + 32);  // WAVE_FORMAT_EXTENSIBLE: the sub-format
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      samples = chunk + 8;
      bytes = avail;
    }
    at += 8 + size + (size & 1);
  }
  bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == 3 && bits == 32;
  if (channels <= 0 || rate <= 0 || (!pcm && !flt)) {
    *why = fmt::format("unsupported sample layout (format {}, {} bits, {} channels, {} Hz)", format, bits, channels, rate);
    return false;
  }
  if (!samples || bytes == 0) {
    *why = "holds no samples";
    return false;
  }
  const size_t width = size_t(bits / 8), frame = width * size_t(channels), frames = bytes / frame;
  if (frames == 0) {
    *why = "holds no samples";
    return false;
  }
  mono->assign(frames, 0.0f);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      const unsigned char* p = samples + f * frame + size_t(c) * width;
      float v = 0;
      if (flt) {
        uint32_t u = U32(p);
        std::memcpy(&v, &u, 4);
      } else if (bits == 8) {
        v = (float(p[0]) - 128.0f) / 128.0f;
      } else if (bits == 16) {
        v = float(int16_t(U16(p))) / 32768.0f;
      } else if (bits == 24) {
        int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        v = float(s) / 8388608.0f;
      } else {
        v = float(int32_t(U32(p))) / 2147483648.0f;
      }
      sum += v;
    }
    (*mono)[f] = sum / float(channels);
  }
  *sampleRate = rate;
  return true;
}

}  // namespace wc::audio::web
