#include "platform/system/library_environment.h"

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace platform {
namespace {

std::vector<std::string> gKeptStrings;
std::vector<char*> gKept;  // points into gKeptStrings; empty until kept

void KeepEnvironment() {
  gKeptStrings.clear();
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    gKeptStrings.emplace_back(*entry);
  }
  gKept.clear();
  for (std::string& entry : gKeptStrings) gKept.push_back(entry.data());
  gKept.push_back(nullptr);
}

}  // namespace

void SetLibraryEnvironment() {
  KeepEnvironment();
  // Without a sound card OpenAL prints lines of its own on standard error; the runtime says it in one line
  // where it matters (the MIDI start-up, the log in test play).
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // The MIDI synthesizer loads its soundfont with OpenMP, whose runtime ends the process when the system
  // refuses one of its threads. One thread loads it as well, and needs none of its own.
  setenv("OMP_NUM_THREADS", "1", 0);
}

char* const* PlayerEnvironment() { return gKept.empty() ? environ : gKept.data(); }

}  // namespace platform
