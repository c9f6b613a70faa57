#pragma once
// How a long piece of work (a command whose work grows with its data) looks at the quit signal as it goes:
// at its start and then once every kQuitPollStride units it has gone through (bytes of text, records,
// pictures, rows), so that Ctrl+C or SIGTERM ends it within milliseconds while the look costs nothing
// beside the work.

#include <cstddef>

#include "platform/quit_signal.h"

namespace platform {

// Units of work between two looks: 64 Ki bytes take well under a millisecond to walk, 64 Ki records a few.
inline constexpr size_t kQuitPollStride = size_t{1} << 16;

class QuitPoll {
 public:
  // True once a quit signal came: the work stops there. `done` is the units gone through so far (it never
  // falls); the signal is read when it passed the next look, and a true answer stays.
  bool Stopped(size_t done) {
    if (done < nextLook_) return false;
    nextLook_ = done + kQuitPollStride;
    stopped_ = QuitSignal() != 0;
    if (stopped_) nextLook_ = 0;
    return stopped_;
  }
  // Whether the work was stopped by a quit signal.
  bool WasStopped() const { return stopped_; }

 private:
  size_t nextLook_ = 0;
  bool stopped_ = false;
};

}  // namespace platform
