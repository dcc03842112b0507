// The browser's side of the audio module (AudioWeb.cpp; web build only): Web Audio for the
// mixer's output, and WAV files read without SDL.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wc::audio {
class Mixer;
}

namespace wc::audio::web {

// Starts pulling the mixer's float stereo into the page's AudioContext at `sampleRate`. False,
// with the reason in `description`, when the page has no Web Audio; else `description` says
// what plays. Browsers hold sound back until the player first touches the page or presses a key;
// the output starts then by itself.
bool OpenOutput(Mixer& mixer, int sampleRate, std::string* description);
void CloseOutput();

// A RIFF WAVE file of integer PCM (8, 16, 24 or 32 bits) or 32-bit float samples, any number of
// channels, mixed down to mono. False with the reason when the file is not one.
bool ReadWav(const std::filesystem::path& file, std::vector<float>* mono, int* sampleRate, std::string* why);

}  // namespace wc::audio::web
