#pragma once
// The software synthesizer (FluidSynth), loaded at run time with dlopen so that the runtime starts and
// plays without MIDI when it is not installed. Only the functions below are bound.

#include <fluidsynth.h>

#include <string>
#include <vector>

namespace platform::midi {

struct SynthLibrary {
  decltype(&new_fluid_settings) newSettings = nullptr;
  decltype(&delete_fluid_settings) deleteSettings = nullptr;
  decltype(&fluid_settings_setnum) setNum = nullptr;
  decltype(&fluid_settings_setint) setInt = nullptr;
  decltype(&new_fluid_synth) newSynth = nullptr;
  decltype(&delete_fluid_synth) deleteSynth = nullptr;
  decltype(&fluid_synth_sfload) sfload = nullptr;
  decltype(&fluid_synth_write_s16) writeS16 = nullptr;
  decltype(&fluid_synth_noteon) noteOn = nullptr;
  decltype(&fluid_synth_noteoff) noteOff = nullptr;
  decltype(&fluid_synth_cc) controlChange = nullptr;
  decltype(&fluid_synth_program_change) programChange = nullptr;
  decltype(&fluid_synth_pitch_bend) pitchBend = nullptr;
  decltype(&fluid_synth_channel_pressure) channelPressure = nullptr;
  decltype(&fluid_synth_key_pressure) keyPressure = nullptr;
  decltype(&fluid_synth_system_reset) systemReset = nullptr;
  decltype(&fluid_synth_all_sounds_off) allSoundsOff = nullptr;
  decltype(&fluid_synth_set_gain) setGain = nullptr;
  decltype(&fluid_set_log_function) setLogFunction = nullptr;
};

// Opens the first of `names` that loads and binds every function; null when none does. The library
// stays loaded until the process ends.
const SynthLibrary* LoadSynthLibrary(const std::vector<std::string>& names);

}  // namespace platform::midi
