#pragma once
// How the layers below the runtime report runtime errors. The runtime installs its error report at start-up
// (three lines, drawn over the game screen, pending save writes flushed first); without one, the lines go to
// the platform log.

#include <string>
#include <vector>

// The report of the data routines: `flushSaves` asks for pending save writes to be flushed first.
using RuntimeErrorReport = void (*)(bool flushSaves, std::string line1, std::string line2, std::string line3);
// Installs the report and returns the previous one.
RuntimeErrorReport SetRuntimeErrorReport(RuntimeErrorReport report);
void ShowRuntimeError(bool flushSaves, std::string line1, std::string line2, std::string line3);

// The report of the file routines, which answers true when the report was shown to the player (the runtime's
// report is silent while the scene is not playing).
using RuntimeErrorSink = bool (*)(const std::string& line1, const std::string& line2,
                                  const std::string& line3);
// Installs the sink and returns the previous one.
RuntimeErrorSink SetRuntimeErrorSink(RuntimeErrorSink sink);
bool ReportRuntimeError(const std::string& line1, const std::string& line2, const std::string& line3);

// The text that names the running event (map event, common event, line), for reports that include it; the
// interpreter installs it. Empty without one.
using EventLocationSource = std::string (*)();
void SetEventLocationSource(EventLocationSource source);
std::string CurrentEventLocation();

// One report as received.
struct RuntimeErrorRecord {
  bool flushSaves = false;
  std::string line1, line2, line3;
};

// When set, every ShowRuntimeError report is appended here (tests read the lines) instead of being shown.
extern std::vector<RuntimeErrorRecord>* gRuntimeErrorCapture;
