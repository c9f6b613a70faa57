#pragma once
// The limits of a frame's event commands: the step limit, and the guard of the frame's own time
// (platform/frame_time_guard.h) for frames that run away in costly commands whatever they are. Nothing is
// priced command by command.

#include "platform/frame_time_guard.h"
#include "platform/quit_signal.h"
#include "state/scene_controller.h"

// The step count and the frame's time start again: each frame, and after the endless-loop report.
inline void StartFrameCounts() {
  gCommandSteps = 0;
  platform::StartFrameTime();
}

// Whether this frame's run of commands ends here: at the step limit, when the frame's time is up, or when
// a quit signal came. The one test that stops the interpreters (the dispatcher, Update's step check and
// the variable operation's runs); one flag more than the step count to read per command.
inline bool FrameRunEnds() {
  return gCommandSteps >= COMMAND_STEP_LIMIT || platform::FrameTimeUp() || platform::QuitSignal() != 0;
}
