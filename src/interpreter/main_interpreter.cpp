/*
 * Creates a system record's main interpreter on first request and gives the record ownership,
 * along with the operations that copy, reset and release it.
 */
#include "interpreter/main_interpreter.h"

#include "state/zere_system.h"

namespace {

// Used when a record is assigned from one with no interpreter: the existing object is reset in
// place, not dropped.
void SetUpMain(Zere_Interpreter& interpreter) {
  interpreter = Zere_Interpreter();
  interpreter.Setup(true);
}

const OpaqueOwner<Zere_Interpreter>::Ops kMainInterpreterOps = {
    [](const Zere_Interpreter& from) { return new Zere_Interpreter(from); },
    [](Zere_Interpreter& to, const Zere_Interpreter& from) { to = from; },
    &SetUpMain,
    &ReleaseInterpreter,
};

}  // namespace

Zere_Interpreter& MainInterpreterOf(Zere_System& system) {
  if (Zere_Interpreter* made = system.mainInterpreter.Get()) return *made;
  auto* interpreter = new Zere_Interpreter();
  interpreter->Setup(true);
  system.mainInterpreter.Reset(interpreter, &kMainInterpreterOps);
  return *interpreter;
}

// Looked up again on every dereference, so the constexpr accessor holds no pointer that could go
// stale.
Zere_Interpreter& MainInterpreterAccess::operator*() const { return MainInterpreterOf(gSystem); }
