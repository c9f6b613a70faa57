#pragma once
// A library may end the process from a thread of its own (FluidSynth's OpenMP runtime calls exit when its
// memory is refused). The exit handlers would then destroy the program's static objects while the main
// thread still uses them.

namespace platform {

// From this call on, exit() called on any thread other than this one (the main thread) ends the process at
// once with its status, the output streams flushed: the static objects built before this call stay whole.
// Call it on the main thread once, before the first other thread starts.
void EndOtherThreadsExitsAtOnce();

}  // namespace platform
