#include "net/download_request.h"

#include <algorithm>
#include <chrono>

#include "platform/clock.h"

namespace {

constexpr int64_t kPaceSliceUs = 10000;  // a cancel ends a pacing wait within this time

}  // namespace

bool DownloadRequest::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (committed_) return false;
  cancel = true;
  return true;
}

bool DownloadRequest::WaitForEnd(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished.load(); });
}

std::string DownloadRequest::TempPath() {
  std::lock_guard<std::mutex> lock(mutex_);
  return tempPath_;
}

void DownloadRequest::PaceWait(int ms) {
  const int64_t end = platform::GetNowUs() + int64_t{ms} * 1000;
  while (!cancel) {
    const int64_t left = end - platform::GetNowUs();
    if (left <= 0) return;
    platform::SleepUs(std::min(left, kPaceSliceUs));
  }
}

void DownloadRequest::CountReceived(int64_t bytes) {
  const int32_t now = received + int32_t(bytes);
  received = now;
  const int32_t seconds = int32_t((platform::GetNowMs() - startTimeMs) / 1000);
  elapsedSeconds = seconds;
  const int32_t bytesPerSecond = now / std::max(1, seconds);
  rate = bytesPerSecond;
  if (lengthKnown) remainingSeconds = std::max(0, (total - now) / std::max(1, bytesPerSecond));
}

void DownloadRequest::Finish(int32_t outcome) {
  std::lock_guard<std::mutex> lock(mutex_);
  result = outcome;
  finished = true;
  ended_.notify_all();
}
