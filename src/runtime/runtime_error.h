#pragma once
// The runtime error report: three lines appended to "Zere_ErrorLog.txt", drawn over the game screen, added to
// the debug log with the location of the running command, then a wait for the player. Silent while the game
// state is being replaced or the scene is not playing. The caller carries on after it returns.
// Every layer reports through ShowRuntimeError (state/error_report.h); the runtime's report is behind it once
// installed.

#include "state/error_report.h"

// Makes ShowRuntimeError and the file routines' reports show the runtime's report.
void InstallRuntimeErrorReport();
