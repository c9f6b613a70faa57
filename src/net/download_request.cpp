#include "net/download_request.h"

#include <fcntl.h>
#include <unistd.h>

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

DownloadRequest::~DownloadRequest() {
  if (tempLock_ >= 0) close(tempLock_);
}

int DownloadRequest::OpenTemporary(std::unique_ptr<ContainedTarget> target, const std::string& leaf) {
  target_ = std::move(target);
  const int fd = target_ ? CreateDownloadTempFile(target_->Folder(), leaf, tempName_) : -1;
  if (fd < 0) return -1;
  // The writer's descriptor closes before the rename; this copy keeps the lock until the name is moved or
  // removed, so that no other copy of the game takes the file meanwhile.
  tempLock_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (tempLock_ >= 0) return fd;
  close(fd);
  DropTemporary();
  return -1;
}

bool DownloadRequest::PlaceTemporary(bool synced) {
  if (!target_ || tempName_.empty()) return false;
  // Only the file this request wrote is moved or removed: its name may lead to another file by now.
  const int folder = target_->Folder();
  const bool own = StillNamed(folder, tempName_, tempLock_);
  const bool placed = synced && own && MoveOverTargetAt(folder, tempName_, target_->Name());
  if (!synced && own) RemoveAt(folder, tempName_);
  ReleaseTemporary();  // moved, removed by the failed move, or not this request's
  return placed;
}

void DownloadRequest::DropTemporary() {
  if (target_ && StillNamed(target_->Folder(), tempName_, tempLock_)) RemoveAt(target_->Folder(), tempName_);
  ReleaseTemporary();
}

void DownloadRequest::ReleaseTemporary() {
  if (tempLock_ >= 0) close(tempLock_);
  tempLock_ = -1;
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
