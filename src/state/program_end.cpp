#include "state/program_end.h"

#include <cstdlib>

ProgramEnd gProgramEnd = nullptr;

void EndProgram(int exitCode) {
  if (gProgramEnd) gProgramEnd(exitCode);
  std::exit(exitCode);
}
