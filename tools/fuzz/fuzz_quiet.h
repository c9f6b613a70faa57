#pragma once
// Shared set-up of the fuzz harnesses: the readers' error reports, message boxes and process exits are
// silenced, and an exit becomes a thrown FuzzExit that RunQuietly catches, so one input never ends the run.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hooks.h"
#include "platform/log.h"
#include "runtime/runtime_error.h"
#include "state/error_report.h"

namespace fuzz {

struct FuzzExit {
  int code;
};

inline int SilentBox(const std::string&, const std::string&, int) { return platform::MB_ANSWER_OK; }
inline void ThrowExit(int code) { throw FuzzExit{code}; }
inline bool SilentSink(const std::string&, const std::string&, const std::string&) { return true; }

inline void InstallQuietHooks() {
  static std::vector<RuntimeErrorRecord> reports;
  platform::GetHooks().messageBox = SilentBox;
  platform::GetHooks().exitProcess = ThrowExit;
  SetRuntimeErrorSink(SilentSink);
  gRuntimeErrorCapture = &reports;
  platform::SetLogEnabled(false);
}

// Runs one input's work with the hooks in place; reports collected by an earlier input are dropped.
template <typename Work>
void RunQuietly(Work work) {
  static bool installed = false;
  if (!installed) InstallQuietHooks();
  installed = true;
  gRuntimeErrorCapture->clear();
  try {
    work();
  } catch (const FuzzExit&) {
  }
}

}  // namespace fuzz
