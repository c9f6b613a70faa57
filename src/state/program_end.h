#pragma once
// How layers below the runtime end the program: the runtime installs its orderly shutdown at start-up.

using ProgramEnd = void (*)(int exitCode);

extern ProgramEnd gProgramEnd;

// Ends the program with `exitCode` through the installed shutdown (std::exit while none is installed).
[[noreturn]] void EndProgram(int exitCode);

// Set where an error ends the game (a map that cannot be loaded): the run then exits with status 1.
extern bool gEndedByError;

// Set once a refused allocation ends the run (in play, at start-up or in the end itself): the end then
// writes what it must and ends the process with status 1 without tearing down the window, GL, audio or
// MIDI libraries, which would need memory of their own (the system reclaims them). `gOutOfMemorySaid`: the
// out-of-memory text has been shown.
extern bool gMemoryRefused;
extern bool gOutOfMemorySaid;

// Set by RestartProgram: the shutdown starts a new instance of the program with this run's arguments after it
// released everything, and the process ends with 0 (1 when the new instance could not be started).
extern bool gRestartRequested;
[[noreturn]] void RestartProgram();
