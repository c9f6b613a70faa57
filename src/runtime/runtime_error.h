#pragma once
// The runtime error report: three lines appended to "Zere_ErrorLog.txt", drawn over the game screen, added to
// the debug log with the location of the running command, then a wait for the player. Silent while the game
// state is being replaced or the scene is not playing. The caller carries on after it returns.

#include <string>
#include <vector>

void ShowRuntimeError(bool flushSaves, std::string line1, std::string line2, std::string line3);

// Makes the file and data routines report through ShowRuntimeError.
void InstallRuntimeErrorReport();

// One report as received.
struct RuntimeErrorRecord {
  bool flushSaves = false;
  std::string line1, line2, line3;
};

// When set, every report is appended here (tests of other subsystems read the lines) instead of being shown.
extern std::vector<RuntimeErrorRecord>* gRuntimeErrorCapture;
