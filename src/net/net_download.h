#pragma once
// The download (gNetDownload): one HTTP request at a time, fetched on a worker thread into a file under the
// game folder or into a string variable, or a form posted. The main thread starts it, polls it once per frame
// and may abort it; the worker shares only its DownloadRequest with it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/download_request.h"

// Entries of `progress`, read by system variables 43-48.
enum DownloadProgress {
  PROGRESS_RECEIVED = 0,
  PROGRESS_TOTAL = 1,  // -1 when the server gave no length
  PROGRESS_RATE = 2,
  PROGRESS_ELAPSED = 3,
  PROGRESS_REMAINING = 4,
  PROGRESS_RESULT = 5  // -1 failed or aborted, 0 running, 1 done
};

class NetDownload {
 public:
  NetDownload();
  // Joins the workers that are left (see JoinWorkers).
  ~NetDownload();
  NetDownload(const NetDownload&) = delete;
  NetDownload& operator=(const NetDownload&) = delete;

  // Checks and starts a request (the caller stores `callerContext` first). False when one is running, or
  // when the URL names no file or the target is refused (then released; reported only in test play, the
  // URL's missing name always). True when the worker started.
  bool Start(const std::string& url, const std::string& targetPath, bool stringMode, int32_t resultVariable,
             int32_t* busyFlag, bool post, const std::string& contentText, bool convertCharset);
  // Reports the lines when one is not empty, then releases the request: `total`, `received` and `result`
  // become -1, the busy flag 0.
  void Fail(const std::string& line1, const std::string& line2, const std::string& line3);
  // Main thread, once per frame: publishes `progress` and the HTTP status, and finishes an ended request
  // (the text into its variable, or the failure's report). O(1) while the worker runs.
  void Poll();
  // Stops a running request: cancel, a wait of at most 300 ms for the worker, temporary file deleted, the
  // result -1. Nothing when no request runs or its worker has already ended.
  void Abort();
  // Joins the workers that an abort stopped waiting for, and a worker that ended before its poll saw it (at
  // shutdown, after Abort; the ended request's result stays for the poll).
  void JoinWorkers();
  // Back to the state at construction, a running request aborted and every worker joined (a fresh game in
  // tests).
  void Reset();
  // The worker of the running request has ended (its poll has not yet seen it).
  bool WorkerEnded() const { return request_ && request_->finished; }
  // Workers that an abort stopped waiting for, not yet joined.
  size_t LeftoverWorkers() const { return leftovers_.size(); }
  // An interpreter that goes away forgets its wait flag here.
  void ForgetBusyFlag(const int32_t* flag);

  bool busy = false;
  bool post = false;
  bool stringMode = false;
  bool convertCharset = false;
  bool loopback = false;
  bool lengthKnown = false;  // the server gave a usable length
  std::string urlFileName;
  std::string targetText;
  std::string targetPath;
  std::string url;
  std::string contentText;
  int32_t result = -1;
  int32_t received = 0;
  int32_t total = 0;
  int32_t rate = 0;
  int32_t startTime = 0;
  int32_t elapsedSeconds = 0;
  int32_t remainingSeconds = 0;
  int32_t resultVariable = 0;
  int32_t* busyFlag = nullptr;
  std::array<int32_t, 6> startTimes;
  std::array<int32_t, 3> callerContext{};  // map event, common event, map of the calling interpreter
  std::array<std::string, 3> errorLines;
  std::string textResult;
  std::array<int32_t, 6> progress{};
  DownloadLimits limits;

 private:
  // Releases a request whose target would leave the game folder (reported in test play only); false.
  bool RefuseTarget();
  std::shared_ptr<DownloadRequest> MakeRequest(const std::string& finalTarget) const;
  void Publish();
  void Finish();
  void Release();

  std::shared_ptr<DownloadRequest> request_;
  std::thread worker_;
  std::vector<std::thread> leftovers_;
};

extern NetDownload gNetDownload;
