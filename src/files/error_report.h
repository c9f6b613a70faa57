#pragma once
// How the file routines report runtime errors: the runtime installs its error report (three lines, pending
// save writes flushed first). Without one, the lines go to the platform log.

#include <string>

// Answers true when the report was shown to the player (the runtime's report is silent while the scene is not
// playing).
using RuntimeErrorSink = bool (*)(const std::string& line1, const std::string& line2,
                                  const std::string& line3);

// Installs the sink and returns the previous one.
RuntimeErrorSink SetRuntimeErrorSink(RuntimeErrorSink sink);

// The text that names the running event (map event, common event, line), for reports that include it; the
// interpreter installs it. Empty without one.
using EventLocationSource = std::string (*)();
void SetEventLocationSource(EventLocationSource source);
std::string CurrentEventLocation();

bool ReportRuntimeError(const std::string& line1, const std::string& line2, const std::string& line3);
