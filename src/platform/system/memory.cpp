/*
 * Reads memory figures from Linux's /proc and free disk space from fstatvfs. The parsers take text
 * and write to the caller's struct only after both figures pass, so a failure leaves it unchanged.
 * A file that cannot be opened reads as empty text, which fails the parse.
 */
#include "platform/system/memory.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace platform {
namespace {

std::string ReadSmallFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The kB figure of a "Name:   1234 kB" line, or -1.
int64_t KilobytesOf(const std::string& text, const std::string& name) {
  size_t at = 0;
  while ((at = text.find(name, at)) != std::string::npos) {
    // The name counts only at the start of a line, not inside a longer field name.
    if (at == 0 || text[at - 1] == '\n') {
      std::istringstream line(text.substr(at + name.size(), 32));
      int64_t kb = -1;
      // The upper bound keeps the caller's multiplication by 1024 from overflowing; 1234 kB
      // becomes 1263616 bytes.
      if (line >> kb && kb >= 0 && kb < std::numeric_limits<int64_t>::max() / 1024) return kb;
      return -1;
    }
    at += name.size();
  }
  return -1;
}

}  // namespace

bool ParseMemInfo(const std::string& text, MemoryStatus* status) {
  int64_t total = KilobytesOf(text, "MemTotal:");
  int64_t available = KilobytesOf(text, "MemAvailable:");
  if (available < 0) available = KilobytesOf(text, "MemFree:");
  if (total < 0 || available < 0) return false;
  status->totalBytes = total * 1024;
  status->availableBytes = available * 1024;
  return true;
}

bool GetMemoryStatus(MemoryStatus* status) { return ParseMemInfo(ReadSmallFile("/proc/meminfo"), status); }

bool ParseStatm(const std::string& text, int64_t pageSize, ProcessMemory* memory) {
  std::istringstream in(text);
  int64_t size = -1, resident = -1;
  if (!(in >> size >> resident) || size < 0 || resident < 0 || pageSize <= 0) return false;
  // Dividing first tests the products below without overflow. The figures are in pages: 300 pages
  // of 4096 bytes give 1228800.
  const int64_t limit = std::numeric_limits<int64_t>::max() / pageSize;
  if (size > limit || resident > limit) return false;
  memory->virtualBytes = size * pageSize;
  memory->residentBytes = resident * pageSize;
  return true;
}

bool GetProcessMemory(ProcessMemory* memory) {
  return ParseStatm(ReadSmallFile("/proc/self/statm"), sysconf(_SC_PAGESIZE), memory);
}

int64_t GetFreeDiskSpace(int folder) {
  struct statvfs info {};
  if (fstatvfs(folder, &info) != 0) return -1;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

}  // namespace platform
