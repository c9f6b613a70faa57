#pragma once
// The runtime error report: three lines appended to "Zere_ErrorLog.txt", drawn over the game screen, added to
// the debug log with the location of the running command, then a wait for the player. Silent while the game
// state is being replaced or the scene is not playing. The caller carries on after it returns.
// Every layer reports through ShowRuntimeError (state/error_report.h); the runtime's report is behind it once
// installed.

#include "state/error_report.h"

// Makes ShowRuntimeError and the file routines' reports show the runtime's report.
void InstallRuntimeErrorReport();

// The report of a run that ends for want of memory, which must not need new memory to reach the player:
// as the file routines' report (true when the player saw it; false while the report is silent), but when
// the report cannot be drawn for want of memory, the game ends with its text on standard error only.
bool ReportOutOfMemory(const std::string& text);
