#pragma once
// Collects the runtime error reports made while it lives, for tests that check the exact lines.

#include <string>
#include <vector>

#include "state/error_report.h"

namespace test {

class RuntimeErrorCapture {
 public:
  RuntimeErrorCapture() : previous_(gRuntimeErrorCapture) { gRuntimeErrorCapture = &reports_; }
  ~RuntimeErrorCapture() { gRuntimeErrorCapture = previous_; }
  RuntimeErrorCapture(const RuntimeErrorCapture&) = delete;
  RuntimeErrorCapture& operator=(const RuntimeErrorCapture&) = delete;

  const std::vector<RuntimeErrorRecord>& Reports() const { return reports_; }
  // Each report as its three lines joined by " | ".
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const RuntimeErrorRecord& r : reports_) lines.push_back(r.line1 + " | " + r.line2 + " | " + r.line3);
    return lines;
  }
  void Clear() { reports_.clear(); }

 private:
  std::vector<RuntimeErrorRecord>* previous_;
  std::vector<RuntimeErrorRecord> reports_;
};

// Makes every report's event location read "@event" while it lives.
class EventLocationStub {
 public:
  EventLocationStub() {
    SetEventLocationSource([] { return std::string("@event"); });
  }
  ~EventLocationStub() { SetEventLocationSource(nullptr); }
  EventLocationStub(const EventLocationStub&) = delete;
  EventLocationStub& operator=(const EventLocationStub&) = delete;
};

}  // namespace test
