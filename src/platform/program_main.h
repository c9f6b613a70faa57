#pragma once
// The main of every program of the project: a refused allocation, wherever it happens, ends the program with
// a message on standard error and status 1, never with an abort.

#include <new>

#include "platform/made_in_main.h"

namespace platform {

// Prints "<program>: out of memory" on standard error without allocating.
void SayOutOfMemory(const char* program);

// From here on a std::bad_alloc that would end the program through std::terminate (thrown out of a
// destructor or out of a thread) prints SayOutOfMemory's line and ends it with 1, and an exit() that another
// thread calls ends the program at once (platform/system/foreign_exit.h). Called by RunProgramMain.
void StartProgram(const char* program);

// Runs `main` (the program's own main, as a function of no arguments) after StartProgram, once the
// game-wide objects are made (platform/made_in_main.h). A std::bad_alloc that leaves either prints
// SayOutOfMemory's line and returns 1 (the objects of `main` are gone by then, their destructors run).
template <typename Main>
int RunProgramMain(const char* program, Main&& main) {
  StartProgram(program);
  try {
    MakeGameWideObjects();
    return main();
  } catch (const std::bad_alloc&) {
    SayOutOfMemory(program);
    return 1;
  }
}

}  // namespace platform
