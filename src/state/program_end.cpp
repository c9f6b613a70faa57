/*
 * Ends the program through the installed shutdown; std::exit follows if that returns, which keeps
 * EndProgram noreturn.
 */
#include "state/program_end.h"

#include <cstdlib>

ProgramEnd gProgramEnd = nullptr;
bool gRestartRequested = false;
bool gEndedByError = false;
bool gMemoryRefused = false;
bool gOutOfMemorySaid = false;

void EndProgram(int exitCode) {
  if (gProgramEnd) gProgramEnd(exitCode);
  std::exit(exitCode);
}

void RestartProgram() {
  gRestartRequested = true;
  EndProgram(0);
}
