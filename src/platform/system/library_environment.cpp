#include "platform/system/library_environment.h"

#include <cstdlib>

namespace platform {

void SetLibraryEnvironment() {
  // Without a sound card OpenAL prints lines of its own on standard error; the runtime says it in one line
  // where it matters (the MIDI start-up, the log in test play).
  setenv("ALSOFT_LOGLEVEL", "0", 0);
}

}  // namespace platform
