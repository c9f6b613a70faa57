#pragma once
// The chain of running event interpreters as text, one line per interpreter ("Ev5  line12",
// "Common30 line3"), for error texts and the game's call-trace string.

#include <string>

class Zere_Interpreter;

// innermostFirst: from the interpreter up to the outermost caller, joined by " <- \r\n"; otherwise from the
// outermost caller down through first children to the innermost, joined by " -> \r\n". Empty for null.
std::string BuildCallTraceText(const Zere_Interpreter* interpreter, bool innermostFirst);
