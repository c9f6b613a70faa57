#pragma once
// Memory figures of the system and of this process.

#include <cstdint>
#include <string>

namespace platform {

struct MemoryStatus {
  int64_t availableBytes = 0;  // physical memory free for new use
  int64_t totalBytes = 0;      // physical memory in all
};

// From /proc/meminfo; false when it cannot be read.
bool GetMemoryStatus(MemoryStatus* status);
// The same from the text of a meminfo file ("MemTotal:", "MemAvailable:" in kB; MemFree when the kernel
// reports no MemAvailable).
bool ParseMemInfo(const std::string& text, MemoryStatus* status);

struct ProcessMemory {
  int64_t virtualBytes = 0;   // address space in use
  int64_t residentBytes = 0;  // in physical memory
};

// From /proc/self/statm; false when it cannot be read.
bool GetProcessMemory(ProcessMemory* memory);
bool ParseStatm(const std::string& text, int64_t pageSize, ProcessMemory* memory);

// Bytes free to this user on the file system that holds the open folder `folder`, -1 when it cannot be asked.
int64_t GetFreeDiskSpace(int folder);

}  // namespace platform
