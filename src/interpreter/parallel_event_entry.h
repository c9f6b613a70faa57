#pragma once
// The interpreters of the live map's parallel common events: made and owned by the map's entries, run here.

#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"

// Makes a fresh interpreter in `owner` (dropping one it held) and returns it.
Zere_Interpreter& HoldNewInterpreter(OpaqueOwner<Zere_Interpreter>& owner);

// The start test: starts an interpreter when the common event's condition holds, stops it when not. An
// interpreter stopped while it runs is destroyed once its update has returned (FinishParallelStop).
void UpdateParallelEntry(ParallelEventEntry& entry);
// Destroys an interpreter whose stop waited for its update to return.
void FinishParallelStop(ParallelEventEntry& entry);
