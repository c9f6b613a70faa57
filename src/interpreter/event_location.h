#pragma once
// The line of an error report that says where the game was: map event or common event, line, and the
// chain of calls that reached it.

#include <string>

class Zere_Interpreter;

std::string FormatEventLocation();

// The outermost interpreter of the chain whose update runs (the one the frame called), for the call chain.
extern Zere_Interpreter* gOutermostInterpreter;
