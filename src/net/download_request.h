#pragma once
// One HTTP request as its worker thread sees it. NetDownload and the worker share it, so a worker that an
// abort stopped waiting for keeps only this object alive and touches nothing else.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "files/contained_path.h"

// Bounds of one request.
struct DownloadLimits {
  int64_t stringBytes = int64_t{64} << 20;  // an answer for a string variable
  int64_t fileBytes = int64_t{1} << 30;     // an answer for a file
  int32_t connectSeconds = 30;
  int32_t stallSeconds = 60;  // a transfer that receives no byte for this long fails
  std::string certificateAuthorities;  // PEM file of authorities trusted instead of the system bundle (tests)
};

// Why a request failed; each kind but the first gives its own report.
enum DownloadFailure {
  DOWNLOAD_FAILED_SILENTLY = 0,  // no answer, an answer other than 200, an unusable URL or request
  DOWNLOAD_NO_TEMP_FILE = 1,     // the temporary file could not be created
  DOWNLOAD_NOT_OPENED = 2,       // the transfer could not be set up
  DOWNLOAD_INTERRUPTED = 3,      // the body was cut, exceeded its cap, stalled, or could not be written
  DOWNLOAD_NOT_PUT_IN_PLACE = 4  // the temporary file could not replace the target
};

constexpr int32_t DOWNLOAD_NO_LENGTH = 100000000;  // `total` when the server gave no usable length

struct DownloadRequest {
  // Filled before the worker starts; read-only afterwards.
  std::string url;
  std::string gameFolder;   // absolute, ending in "/"
  std::string finalTarget;  // file mode: the target relative to the game folder
  std::string tempBase;     // file mode: the target as given, normalised; + "_tmp" names the temporary file
  std::string contentText;  // the POST body, with its content type between the tags
  std::string proxy;        // "NO": none; empty: the environment's; else host:port
  std::string localeName;   // the game's code page, for `convertCharset`
  bool post = false;
  bool stringMode = false;
  bool fileText = false;  // file mode: the answer's text is kept for a result variable as well
  bool convertCharset = false;
  bool loopback = false;  // no pacing waits
  int32_t playSeconds = 0;
  std::array<int32_t, 6> startTimes{};  // play seconds of the latest throttled starts, newest first
  int64_t startTimeMs = 0;
  DownloadLimits limits;

  // Progress, written by the worker and read by the main thread.
  std::atomic<int32_t> received{0};
  std::atomic<int32_t> total{0};
  std::atomic<bool> lengthKnown{false};
  std::atomic<int32_t> rate{0};
  std::atomic<int32_t> elapsedSeconds{0};
  std::atomic<int32_t> remainingSeconds{0};
  std::atomic<int32_t> httpStatus{-1};
  std::atomic<int32_t> result{0};  // -1 failed, 0 running, 1 done
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};

  // The worker's outcome, read once `finished` is seen.
  DownloadFailure failure = DOWNLOAD_FAILED_SILENTLY;
  std::string text;  // string mode and `fileText`: the answer up to its first zero byte, as UTF-8

  DownloadRequest() = default;
  ~DownloadRequest();
  DownloadRequest(const DownloadRequest&) = delete;
  DownloadRequest& operator=(const DownloadRequest&) = delete;

  // Runs the whole exchange (download_worker.cpp); sets `finished` last, whichever way it ends.
  void Run();

  // Main thread: asks the worker to stop. False when the result is already in place (the poll delivers it).
  bool Cancel();
  // Main thread: waits at most `ms` milliseconds for the worker's end; true when it ended.
  bool WaitForEnd(int ms);
  // Main thread, once the worker ended or was cancelled: removes the temporary file (file mode) in the
  // target's folder, held since the worker made it.
  void RemoveTemporary();

  // Worker: a pacing wait that a cancel cuts short.
  void PaceWait(int ms);
  // Worker: counts `bytes` more received and updates rate and times.
  void CountReceived(int64_t bytes);
  // Worker: runs `step` unless cancelled (false when cancelled); a `step` that answers true has put the
  // result in place, after which a cancel no longer stops the request. Steps that touch files by name run
  // here, so that after a cancel the worker leaves every name alone.
  template <typename Step>
  bool UnlessCancelled(Step step) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancel) return false;
    committed_ = step();
    return true;
  }
  // Worker, inside UnlessCancelled: holds the target (its folder held beneath the game folder) and makes the
  // temporary file beside it, locked until it is moved or removed (net/download_file.h); its descriptor, or
  // -1.
  int OpenTemporary(std::unique_ptr<ContainedTarget> target, const std::string& leaf);
  // Worker, inside UnlessCancelled: moves the temporary file over the target in the folder held since the
  // transfer began, so that a folder swapped for a link meanwhile cannot redirect the move; the temporary
  // file is removed when `synced` is false. Only while its name still leads to the file this request wrote:
  // another file there is neither moved nor removed. True once the file is in place.
  bool PlaceTemporary(bool synced);
  // Inside UnlessCancelled, or under the lock: removes the temporary file (while its name leads to it).
  void DropTemporary();
  // Worker: the last step; wakes a waiting Cancel.
  void Finish(int32_t outcome);

 private:
  // The exchange and the placing of its result; the outcome for Finish (1 done, -1 failed or cancelled).
  int32_t Perform();
  // Lets the temporary file go: its lock closed, its name forgotten.
  void ReleaseTemporary();

  std::mutex mutex_;
  std::condition_variable ended_;
  // The worker's, then (after a cancel or the end) the main thread's; guarded by mutex_: the target's folder,
  // held beneath the game folder, with the target's name, and the temporary file's name in that folder.
  std::unique_ptr<ContainedTarget> target_;
  std::string tempName_;
  int tempLock_ = -1;       // a descriptor of the temporary file, which holds its lock
  bool committed_ = false;  // guarded by mutex_
};

// Tests: called by the worker once a whole answer is there, before it is put in place (null: nothing).
extern void (*gDownloadBeforePlacing)(DownloadRequest& request);

// The worker thread's entry.
void DownloadThreadEntry(std::shared_ptr<DownloadRequest> request);
