#pragma once
// The signals that end a tool (SIGINT, SIGTERM and SIGHUP, taken as SIGTERM) held back for a scope, so that
// a handler that removes what the tool made never meets a file that exists but is not yet known to it, nor
// one known but already renamed into place.

#include <csignal>

namespace authoring {

class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t old_;
};

// The signals HeldSignals holds back.
sigset_t EndingSignals();

}  // namespace authoring
