#include "platform/system/library_environment.h"

#include <cstdlib>

namespace platform {

void SetLibraryEnvironment() {
  // Without a sound card OpenAL prints lines of its own on standard error; the runtime says it in one line
  // where it matters (the MIDI start-up, the log in test play).
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // The MIDI synthesizer loads its soundfont with OpenMP, whose runtime ends the process when the system
  // refuses one of its threads. One thread loads it as well, and needs none of its own.
  setenv("OMP_NUM_THREADS", "1", 0);
}

}  // namespace platform
