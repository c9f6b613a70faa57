#pragma once
// The chain of running event interpreters as text, one line per interpreter ("Ev5  line12",
// "Common30 line3"), for error texts and the game's call-trace string.

#include <string>

class Zere_Interpreter;

// `outermost` is the interpreter whose chain of calls holds `interpreter` (call_chain.h); an interpreter
// outside it, or a null `outermost`, is read as the outermost of its own chain.
// innermostFirst: from the interpreter up to the outermost caller, joined by " <- \r\n"; otherwise from the
// outermost caller down through first children to the innermost, joined by " -> \r\n". Empty for a null
// interpreter.
std::string BuildCallTraceText(const Zere_Interpreter* outermost, const Zere_Interpreter* interpreter,
                               bool innermostFirst);
