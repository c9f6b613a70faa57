#pragma once
// The chain of calls that starts at an outermost interpreter: it, its first child, that one's first child
// and so on (only the first child of an interpreter runs). Callers are found by walking down from the
// outermost interpreter, so no interpreter points at another and copies stay whole.

class Zere_Interpreter;

// Updates of interpreters in progress: a called event runs inside its caller's update, one level deeper.
int UpdatesInProgress();
// Forgets an interpreter that goes away as the outermost one of an update or of the current chain.
void ForgetOutermost(const Zere_Interpreter* in);
// Forgets a destroyed interpreter whose update is still on the stack: that update leaves it alone.
void ForgetUpdating(const Zere_Interpreter* in);
// Calls that would nest updates this deep are refused (above the common events' 500 levels of depth, within
// what the stack holds).
constexpr int kMaxCallNesting = 1000;

// The interpreter `levels` calls below `outermost` (0: itself); null when the chain is shorter.
const Zere_Interpreter* CallAt(const Zere_Interpreter& outermost, int levels);

// How many calls below `outermost` the interpreter `callee` runs; -1 when it is not in that chain.
int CallLevelOf(const Zere_Interpreter& outermost, const Zere_Interpreter* callee);

// The interpreter that called `callee` in the chain of `outermost`; null for the outermost one itself and
// for an interpreter outside the chain.
const Zere_Interpreter* FindCaller(const Zere_Interpreter& outermost, const Zere_Interpreter* callee);
