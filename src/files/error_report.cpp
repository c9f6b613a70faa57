/*
 * Keeps two replaceable function pointers, both null until something installs them; a report goes
 * to the sink if there is one.
 */
#include "files/error_report.h"

#include "platform/log.h"

namespace {

RuntimeErrorSink gSink = nullptr;
EventLocationSource gLocationSource = nullptr;

}  // namespace

RuntimeErrorSink SetRuntimeErrorSink(RuntimeErrorSink sink) {
  RuntimeErrorSink previous = gSink;
  gSink = sink;
  return previous;
}

bool ReportRuntimeError(const std::string& line1, const std::string& line2, const std::string& line3) {
  // The sink's own answer is passed on; the log path answers false because no player saw it.
  if (gSink) return gSink(line1, line2, line3);
  platform::LogLine(line1 + "\n" + line2 + "\n" + line3);
  return false;
}

void SetEventLocationSource(EventLocationSource source) { gLocationSource = source; }

std::string CurrentEventLocation() { return gLocationSource ? gLocationSource() : std::string(); }
