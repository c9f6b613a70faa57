/*
 * Loads the synthesizer at run time and hands out a table of its functions, which is either
 * complete or not handed out at all. Tables are kept by library name, so asking again for a loaded
 * name gives the same pointer.
 */
#include "platform/midi/synth_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>

#include "platform/log.h"

namespace platform::midi {
namespace {

template <typename Fn>
bool Bind(void* module, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(dlsym(module, name));
  return *slot != nullptr;
}

bool BindAll(void* m, SynthLibrary* s) {
  // The chain stops at the first missing function and leaves the later slots null, so a table that
  // fails here must be discarded.
  return Bind(m, "new_fluid_settings", &s->newSettings) &&
         Bind(m, "delete_fluid_settings", &s->deleteSettings) &&
         Bind(m, "fluid_settings_setnum", &s->setNum) && Bind(m, "fluid_settings_setint", &s->setInt) &&
         Bind(m, "new_fluid_synth", &s->newSynth) && Bind(m, "delete_fluid_synth", &s->deleteSynth) &&
         Bind(m, "fluid_synth_sfload", &s->sfload) && Bind(m, "fluid_synth_write_s16", &s->writeS16) &&
         Bind(m, "fluid_synth_noteon", &s->noteOn) && Bind(m, "fluid_synth_noteoff", &s->noteOff) &&
         Bind(m, "fluid_synth_cc", &s->controlChange) &&
         Bind(m, "fluid_synth_program_change", &s->programChange) &&
         Bind(m, "fluid_synth_pitch_bend", &s->pitchBend) &&
         Bind(m, "fluid_synth_channel_pressure", &s->channelPressure) &&
         Bind(m, "fluid_synth_key_pressure", &s->keyPressure) &&
         Bind(m, "fluid_synth_system_reset", &s->systemReset) &&
         Bind(m, "fluid_synth_all_sounds_off", &s->allSoundsOff) &&
         Bind(m, "fluid_synth_set_gain", &s->setGain) &&
         Bind(m, "fluid_set_log_function", &s->setLogFunction);
}

}  // namespace

const SynthLibrary* LoadSynthLibrary(const std::vector<std::string>& names) {
  // Never destroyed: the stream worker may still render through a library while the program exits.
  static auto& loaded = *new std::map<std::string, std::unique_ptr<SynthLibrary>>;
  for (const std::string& name : names) {
    // Only successes are remembered: a name that failed is tried again on the next call.
    if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
    // RTLD_NOW makes an unresolved symbol fail here and not later during rendering; RTLD_LOCAL
    // keeps the library's symbols from resolving those of others.
    void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) continue;
    auto library = std::make_unique<SynthLibrary>();
    if (!BindAll(module, library.get())) {
      LogLine("midi: " + name + " lacks a synthesizer function");
      dlclose(module);
      continue;
    }
    // The module handle is not kept, so nothing can unload code the table points to.
    return (loaded[name] = std::move(library)).get();
  }
  return nullptr;
}

}  // namespace platform::midi
