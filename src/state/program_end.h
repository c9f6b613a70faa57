#pragma once
// How layers below the runtime end the program: the runtime installs its orderly shutdown at start-up.

using ProgramEnd = void (*)(int exitCode);

extern ProgramEnd gProgramEnd;

// Ends the program with `exitCode` through the installed shutdown (std::exit while none is installed).
[[noreturn]] void EndProgram(int exitCode);
