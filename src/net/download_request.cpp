#include "net/download_request.h"

#include <algorithm>
#include <chrono>

#include "files/replace_file.h"
#include "net/download_file.h"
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

void DownloadRequest::RemoveTemporary() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropTemporary();
}

int DownloadRequest::OpenTemporary(std::unique_ptr<ContainedTarget> target, const std::string& leaf) {
  target_ = std::move(target);
  return target_ ? CreateDownloadTempFile(target_->Folder(), leaf, tempName_) : -1;
}

bool DownloadRequest::PlaceTemporary(bool synced) {
  if (!target_ || tempName_.empty()) return false;
  const bool placed = synced && MoveOverTargetAt(target_->Folder(), tempName_, target_->Name());
  if (!synced) RemoveAt(target_->Folder(), tempName_);
  tempName_.clear();  // moved, or removed by the failed move
  return placed;
}

void DownloadRequest::DropTemporary() {
  if (target_ && !tempName_.empty()) RemoveAt(target_->Folder(), tempName_);
  tempName_.clear();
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
