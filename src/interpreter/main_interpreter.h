#pragma once
// The main interpreter, which lives in a Zere_System record (gSystem's is gMainInterpreter). The record only
// owns it; this layer makes it on first use, set up as the main interpreter, as a fresh record's would be.

#include "interpreter/zere_interpreter.h"

class Zere_System;

// The main interpreter of `system`, made on first use.
Zere_Interpreter& MainInterpreterOf(Zere_System& system);

// gMainInterpreter->Update(): the main interpreter of gSystem.
struct MainInterpreterAccess {
  Zere_Interpreter& operator*() const;
  Zere_Interpreter* operator->() const { return &**this; }
};
inline constexpr MainInterpreterAccess gMainInterpreter{};
