// Sound: clips, the AudioSource component, the mixer and the audio module that runs it on the
// SDL audio device. Depends on engine/core, engine/data (dump), engine/scene and SDL2's audio
// (only in the .cpp files: no SDL header leaks into these headers, so game code may include them).
//
// Index:
//   AudioClip.h    clips: the built-in synthesized ones, WAV files in the assets, Find(name)
//   AudioSource.h  the component: clip, volume, pitch, loop, playOnAwake, mute; Play/Stop/IsPlaying
//   AudioMixer.h   the lock-free mixer the device callback runs (and tests run offline)
//   AudioModule.h  the EngineModule: device, voice table on the game clock, --dump-state "audio"
// The rules in one line: the game clock decides what is playing; the device only follows.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
