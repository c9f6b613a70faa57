#pragma once
// Peak resident memory of a stretch of work, from the kernel's high-water mark: Begin() returns freed heap
// pages to the system and restarts the mark; PeakBytes() is how far the mark rose above the start.

#include <malloc.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace test {

class PeakMemory {
 public:
  void Begin() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = StatusBytes("VmRSS:");
  }
  int64_t PeakBytes() const { return StatusBytes("VmHWM:") - start_; }

 private:
  // A "kB" figure of /proc/self/status, in bytes (0 when the line is missing).
  static int64_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.compare(0, key.size(), key) == 0) return std::stoll(line.substr(key.size())) * 1024;
    }
    return 0;
  }

  int64_t start_ = 0;
};

}  // namespace test
