/*
 * Writes log text to standard error under one lock, so texts from different threads do not mix.
 * LogLine passes its text to LogNotice only while the atomic switch is on; LogNoticeOneLine folds
 * it through JoinLines first.
 */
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
  // A text that already ends in a line feed gets no second one.
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

std::string JoinLines(std::string_view text) {
  std::string line;
  bool atBreak = false;
  // "a \r\n  b" becomes "a b"; a break at either end of the text leaves no blank.
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      atBreak = true;
    } else if (!atBreak || c != ' ') {
      if (atBreak && !line.empty()) line += ' ';
      atBreak = false;
      line += c;
    }
  }
  return line;
}

void LogNoticeOneLine(std::string_view text) { LogNotice(JoinLines(text)); }

}  // namespace platform
