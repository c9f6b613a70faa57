#include "runtime/runtime_error.h"

#include "files/error_report.h"

std::vector<RuntimeErrorRecord>* gRuntimeErrorCapture = nullptr;

// Until the modal report exists, reports go to the capture or to the file layer's report sink.
void ShowRuntimeError(bool flushSaves, std::string line1, std::string line2, std::string line3) {
  if (gRuntimeErrorCapture) {
    gRuntimeErrorCapture->push_back({flushSaves, std::move(line1), std::move(line2), std::move(line3)});
    return;
  }
  ReportRuntimeError(line1, line2, line3);
}
