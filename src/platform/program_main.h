#pragma once
// The main of every program of the project: a refused allocation, wherever it happens, ends the program with
// a message on standard error and status 1, never with an abort.

namespace platform {

using MainFunction = int (*)(int argc, char** argv);

// Runs `main`. A std::bad_alloc that leaves it prints "<program>: out of memory" and returns 1 (the objects
// of `main` are gone by then, their destructors run); one that would end the program through
// std::terminate (thrown out of a destructor or out of a thread) prints the same line and ends it with 1.
// An exit() that another thread calls ends the program at once (platform/system/foreign_exit.h).
int RunProgramMain(const char* program, MainFunction main, int argc, char** argv);

// Prints "<program>: out of memory" on standard error without allocating.
void SayOutOfMemory(const char* program);

}  // namespace platform
