#include "platform/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::atomic<bool> gEnabled{false};
std::mutex gLogLock;
}  // namespace

void SetLogEnabled(bool enabled) { gEnabled = enabled; }
bool IsLogEnabled() { return gEnabled; }

void LogLine(std::string_view text) {
  if (gEnabled) LogNotice(text);
}

void LogNotice(std::string_view text) {
  std::lock_guard<std::mutex> lock(gLogLock);
  std::fwrite(text.data(), 1, text.size(), stderr);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace platform
