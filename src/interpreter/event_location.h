#pragma once
// The line of an error report that says where the game was: map event or common event, line, and the
// chain of calls that reached it.

#include <string>

class Zere_Interpreter;

std::string FormatEventLocation();

// The outermost interpreter of gCurrentInterpreter's chain of calls (the one the frame called), taken with
// it; null once that interpreter is gone.
extern Zere_Interpreter* gOutermostInterpreter;
