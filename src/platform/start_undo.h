#pragma once
// Until the game's first frame a quit signal ends the process at once from its handler (quit_signal.h). What
// start-up changed on disk by then is put back first: start-up names one undo, which runs in the handler, so
// it may use only calls that are safe there (no allocation, no lock). A change that the undo puts back is
// made under a DeferredQuitSignals: the signal waits for its end, so the undo never races the change.

namespace platform {

// The undo a signal before the first frame runs; nullptr for none.
void SetStartUndo(void (*undo)());

// While one lives, the quit signals are held on this thread, and a handler running on another thread waits
// (a few seconds at most) for the change to end before it undoes it.
class DeferredQuitSignals {
 public:
  DeferredQuitSignals();
  ~DeferredQuitSignals();
  DeferredQuitSignals(const DeferredQuitSignals&) = delete;
  DeferredQuitSignals& operator=(const DeferredQuitSignals&) = delete;

 private:
  bool held_ = false;
};

namespace internal {
// Called by the handler only: waits for a change under way on another thread, then runs the undo.
void RunStartUndo();
}  // namespace internal

}  // namespace platform
