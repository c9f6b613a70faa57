/*
 * The hooks are plain function pointers without a context argument, so the static functions that
 * stand in for them find their object through a file-level pointer set in the constructor.
 * Destroying an object clears that pointer rather than restoring an earlier one, so keep at most
 * one recorder and one modal wait alive at a time.
 */
#include "support/fake_hooks.h"

namespace test {
namespace {
MessageBoxRecorder* gRecorder = nullptr;
ScriptedModalWait* gModalWait = nullptr;

[[noreturn]] void ThrowExit(int code) { throw ProcessExit{code}; }
}  // namespace

MessageBoxRecorder::MessageBoxRecorder(int answer)
    : previous_(platform::GetHooks().messageBox), answer_(answer) {
  gRecorder = this;
  platform::GetHooks().messageBox = &MessageBoxRecorder::Record;
}

MessageBoxRecorder::~MessageBoxRecorder() {
  platform::GetHooks().messageBox = previous_;
  gRecorder = nullptr;
}

int MessageBoxRecorder::Record(const std::string& title, const std::string& text, int kind) {
  gRecorder->boxes_.push_back({title, text, kind});
  return gRecorder->answer_;
}

ExitTrap::ExitTrap() : previous_(platform::GetHooks().exitProcess) {
  platform::GetHooks().exitProcess = &ThrowExit;
}

ExitTrap::~ExitTrap() { platform::GetHooks().exitProcess = previous_; }

ScriptedModalWait::ScriptedModalWait(std::vector<int> script)
    : previous_(platform::GetHooks().modalWaitPass), script_(std::move(script)) {
  gModalWait = this;
  platform::GetHooks().modalWaitPass = &ScriptedModalWait::Pass;
}

ScriptedModalWait::~ScriptedModalWait() {
  platform::GetHooks().modalWaitPass = previous_;
  gModalWait = nullptr;
}

int ScriptedModalWait::Pass() {
  ScriptedModalWait& w = *gModalWait;
  int i = w.passes_++;
  // With the script {0, -1} the passes answer 0, -1, 1, 1 and so on; passes_ goes on counting past
  // the end.
  return i < int(w.script_.size()) ? w.script_[size_t(i)] : 1;
}

}  // namespace test
