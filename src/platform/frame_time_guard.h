#pragma once
// The guard of a frame's own time. A frame that runs for longer than the guard's time, not counting the time
// in which the main thread waits for the player (a message box, the error report, a modal viewer), is taken
// for a runaway: a watchdog thread watches the clock and raises a flag, which the event interpreters test
// before each command, beside the step count and the quit signal, and stop at.
//
// The guard's time, 60 s, stands for a runaway, never for heavy work: a frame of 1,100 synced file writes
// takes about 21 s on a developer's disk and twice that on a slow one, and a machine under load stretches
// every frame; a runaway found within a minute instead of after hours or days is what matters. It is the one
// guard that depends on the machine's speed, and only for frames that run longer than it.

#include <atomic>
#include <cstdint>

namespace platform {

constexpr int64_t kFrameTimeLimitMs = 60000;

// A frame begins (or begins again after the runaway report): its time starts at 0 and the flag falls. The
// first call starts the watchdog; while the system refuses its thread the guard is off (the step limit still
// holds) and each frame tries again. Main thread only.
void StartFrameTime();

// The time this frame has run so far, in milliseconds, without the waits for the player.
int64_t FrameTimeSpentMs();

namespace internal {
// Raised by the watchdog, lowered by StartFrameTime.
extern std::atomic<bool> gFrameTimeUp;
}  // namespace internal

// Whether this frame has run for longer than the guard's time: a flag read, cheap before every command.
inline bool FrameTimeUp() { return internal::gFrameTimeUp.load(std::memory_order_relaxed); }

// While one lives, the main thread waits for the player and the frame's clock stands still. Scopes nest.
class PlayerWaitScope {
 public:
  PlayerWaitScope();
  ~PlayerWaitScope();
  PlayerWaitScope(const PlayerWaitScope&) = delete;
  PlayerWaitScope& operator=(const PlayerWaitScope&) = delete;
};

// Tests: the guard's time in milliseconds (a few, so that a runaway is found at once); 0 restores
// kFrameTimeLimitMs.
void SetFrameTimeLimitForTests(int64_t ms);

}  // namespace platform
