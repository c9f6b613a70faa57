/*
 * Blocks the ending signals in the calling thread and puts its saved mask back on destruction, so
 * nested holds unwind in order.
 */
#include "authoring/held_signals.h"

#include <pthread.h>

#include <initializer_list>

namespace authoring {

sigset_t EndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
  return ending;
}

HeldSignals::HeldSignals() {
  const sigset_t ending = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &ending, &old_);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace authoring
