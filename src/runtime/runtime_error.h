#pragma once
// The runtime error report: three lines, shown to the player; pending save writes are flushed first when
// asked. The caller carries on after it returns.

#include <string>
#include <vector>

void ShowRuntimeError(bool flushSaves, std::string line1, std::string line2, std::string line3);

// One report as received.
struct RuntimeErrorRecord {
  bool flushSaves = false;
  std::string line1, line2, line3;
};

// When set, every report is appended here (tests read the lines) instead of being shown.
extern std::vector<RuntimeErrorRecord>* gRuntimeErrorCapture;
