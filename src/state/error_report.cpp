/*
 * Passes error lines to whichever receiver is installed and falls back to the platform log. The
 * two report paths are separate: ShowRuntimeError tries the capture list, then gReport, while
 * ReportRuntimeError knows only gSink. The setters hand back the previous receiver so that a
 * caller can put it back later.
 */
#include "state/error_report.h"

#include "platform/log.h"

std::vector<RuntimeErrorRecord>* gRuntimeErrorCapture = nullptr;

namespace {

RuntimeErrorReport gReport = nullptr;
RuntimeErrorSink gSink = nullptr;
EventLocationSource gLocationSource = nullptr;

void LogLines(const std::string& line1, const std::string& line2, const std::string& line3) {
  platform::LogLine(line1 + "\n" + line2 + "\n" + line3);
}

}  // namespace

RuntimeErrorReport SetRuntimeErrorReport(RuntimeErrorReport report) {
  RuntimeErrorReport previous = gReport;
  gReport = report;
  return previous;
}

void ShowRuntimeError(bool flushSaves, std::string line1, std::string line2, std::string line3) {
  // The capture comes before an installed report, so nothing is shown or flushed; flushSaves is
  // only recorded.
  if (gRuntimeErrorCapture) {
    gRuntimeErrorCapture->push_back({flushSaves, std::move(line1), std::move(line2), std::move(line3)});
    return;
  }
  if (gReport) return gReport(flushSaves, std::move(line1), std::move(line2), std::move(line3));
  // The log fallback ignores flushSaves.
  LogLines(line1, line2, line3);
}

RuntimeErrorSink SetRuntimeErrorSink(RuntimeErrorSink sink) {
  RuntimeErrorSink previous = gSink;
  gSink = sink;
  return previous;
}

bool ReportRuntimeError(const std::string& line1, const std::string& line2, const std::string& line3) {
  if (gSink) return gSink(line1, line2, line3);
  LogLines(line1, line2, line3);
  // Logged lines were not shown to the player, hence false.
  return false;
}

void SetEventLocationSource(EventLocationSource source) { gLocationSource = source; }

std::string CurrentEventLocation() { return gLocationSource ? gLocationSource() : std::string(); }
