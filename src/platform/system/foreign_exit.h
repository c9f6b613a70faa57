#pragma once
// A library may end the process from a thread of its own (FluidSynth's OpenMP runtime calls exit when its
// memory is refused). The exit handlers would then destroy the program's static objects while the main
// thread still uses them. So the program's static objects made after main started are never destroyed
// (platform/never_destroyed.h), and its exit handlers are added here: off the main thread, the first of them
// to run ends the process at once.

namespace platform {

// From this call on, exit() called on any thread other than the main one ends the process at once with
// its status, the output streams flushed, when it comes to the exit handlers registered before this call:
// the static objects built before it stay whole. Call it on the main thread once, before the first other
// thread starts.
void EndOtherThreadsExitsAtOnce();

// Runs `handler` when the main thread calls exit(); an exit() on another thread that reaches it ends the
// process there with its status, the output streams flushed, before any later handler or destructor runs.
// False when the system refused to record it.
bool AddExitHandler(void (*handler)());

}  // namespace platform
