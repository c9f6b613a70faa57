/*
 * Runs one download at a time for the main thread and hands the network work to a worker thread.
 * Start checks the target and the URL, copies the settings into a DownloadRequest and starts the
 * worker on it. Poll then copies the request's atomics into the fields and `progress`, and once
 * `finished` is seen, Finish joins the worker and delivers the text or reports the failure. Abort
 * ends a request early, and a worker too slow to stop moves to `leftovers_`, to be joined later.
 * `busy` and the caller's flag stay set from Start until the request is released.
 */
#include "net/net_download.h"

#include <curl/curl.h>
#include <unistd.h>

#include <mutex>

#include "files/contained_path.h"
#include "files/exe_folder.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "net/download_names.h"
#include "platform/clock.h"
#include "platform/system/thread_start.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/compile_message_text.h"
#include "variables/zere_variables.h"

NetDownload gNetDownload;

namespace {

constexpr int kAbortWaitMs = 300;
constexpr int32_t kNoStart = -100;

// Runs before the worker is started, so that its curl_easy_init finds libcurl already initialised;
// later downloads skip it.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "Proxy=" and "ProxyPort=": "NO" none, empty the environment's, else host:port. An empty port leaves the
// host alone: libcurl refuses "host:" as a proxy, and the host alone takes its default proxy port.
std::string ProxySetting() {
  if (gProxy.empty() || gProxy == "NO") return gProxy;
  return gProxyPort.empty() ? gProxy : gProxy + ":" + gProxyPort;
}

// A plain text test: it also refuses a harmless name such as "a..b.txt", and it applies to string
// downloads too.
bool RefusedByText(const std::string& target) {
  return target.find(':') != std::string::npos || target.find("..") != std::string::npos;
}

}  // namespace

NetDownload::NetDownload() { startTimes.fill(kNoStart); }

// A std::thread destroyed while joinable terminates the program, so every worker is joined here,
// even one that outlasted the wait in Abort.
NetDownload::~NetDownload() {
  Abort();
  JoinWorkers();
}

bool NetDownload::Start(const std::string& url, const std::string& targetPath, bool stringMode,
                        int32_t resultVariable, int32_t* busyFlag, bool post, const std::string& contentText,
                        bool convertCharset) {
  // Comes before any change, so a refused second call leaves the running request's fields and flag
  // as they are.
  if (busy) return false;
  busy = true;
  // Raised before the checks: each refusal below goes through Fail, whose Release sets it back to
  // 0.
  if (busyFlag) {
    this->busyFlag = busyFlag;
    *busyFlag = 1;
  }
  this->stringMode = stringMode;
  this->url = url;
  this->post = post;
  this->contentText = contentText;
  this->convertCharset = convertCharset;
  loopback = IsLoopbackUrl(url);
  if (RefusedByText(targetPath)) return RefuseTarget();
  const std::string name = UrlFileName(url);
  if (name.empty()) {
    Fail(TranslateText(u"URLにファイル名が指定されていません"), "URL : " + url, "");
    return false;
  }
  urlFileName = name;
  targetText = targetPath;
  this->targetPath = targetPath;
  this->resultVariable = resultVariable;
  // The file written is the target with the URL's name when the target names a folder: that name comes
  // from the server's side and must stay one name in that folder. Whether the file lies inside the game
  // folder is decided on the path itself (links followed).
  const std::string finalTarget = FinalDownloadTarget(targetPath, name);
  // A string download writes no file, so only the text test above applies to its target.
  if (!stringMode && ((IsFolderTarget(targetPath) && !IsPlainFileName(name)) ||
                      !ResolveContained(GetExeFolder(), finalTarget))) {
    return RefuseTarget();
  }
  received = total = elapsedSeconds = remainingSeconds = rate = 0;
  lengthKnown = false;
  startTime = int32_t(platform::GetNowMs());
  if (!loopback) {
    // The start is entered first, so the wait is worked out with it included; MakeRequest later
    // copies the same list for the worker's own wait at the end.
    PushStartTime(startTimes, gSystem.playSeconds);
    const int wait = StartWaitMs(startTimes, gSystem.playSeconds);
    if (wait > 0) platform::WaitMs(wait);
  }
  result = 0;
  errorLines = {};
  textResult.clear();
  gSceneController.downloadResult = -1;
  request_ = MakeRequest(finalTarget);
  InitCurlOnce();
  // The lambda holds its own shared_ptr, so the request outlives `request_` when an abort gives up
  // waiting.
  if (!platform::StartThread(worker_, [request = request_] { DownloadThreadEntry(request); })) {
    request_.reset();
    Fail("", "", "");
  }
  return true;
}

bool NetDownload::RefuseTarget() {
  if (gTestPlay) {
    Fail(CurrentEventLocation(), TranslateText(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
         TranslateText(u"[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"));
  } else {
    Fail("", "", "");
  }
  return false;
}

// Copies every setting by value, so the worker needs nothing from NetDownload, whose fields may
// change for the next request while an aborted worker still runs.
std::shared_ptr<DownloadRequest> NetDownload::MakeRequest(const std::string& finalTarget) const {
  auto r = std::make_shared<DownloadRequest>();
  r->url = url;
  r->gameFolder = GetExeFolder();
  r->finalTarget = finalTarget;
  r->tempBase = NormalizedDownloadPath(targetPath);  // before a folder target gets the URL's file name
  r->contentText = contentText;
  r->proxy = ProxySetting();
  r->localeName = CurrentLocaleName();
  r->post = post;
  r->stringMode = stringMode;
  r->fileText = !stringMode && resultVariable > 0;
  r->convertCharset = convertCharset;
  r->loopback = loopback;
  r->playSeconds = gSystem.playSeconds;
  r->startTimes = startTimes;
  r->startTimeMs = startTime;
  r->limits = limits;
  return r;
}

void NetDownload::Fail(const std::string& line1, const std::string& line2, const std::string& line3) {
  if (!line1.empty() || !line2.empty() || !line3.empty()) ShowRuntimeError(true, line1, line2, line3);
  Release();
  total = received = result = -1;
  lengthKnown = true;
}

// A file request that still exists here must have a worker that ended or was cancelled, as
// RemoveTemporary requires; after a refusal in Start there is none. The flag pointer is dropped
// once written, so that a later release cannot write to it again.
void NetDownload::Release() {
  if (request_ && !stringMode) request_->RemoveTemporary();
  request_.reset();
  busy = false;
  if (busyFlag) *busyFlag = 0;
  busyFlag = nullptr;
}

void NetDownload::Poll() {
  if (request_) {
    const DownloadRequest& r = *request_;
    received = r.received;
    total = r.total;
    lengthKnown = r.lengthKnown;
    rate = r.rate;
    elapsedSeconds = r.elapsedSeconds;
    remainingSeconds = r.remainingSeconds;
    gSceneController.downloadResult = r.httpStatus;
  }
  Publish();
  // `result` is not copied above: it stays 0 until Finish settles it, and the second Publish shows
  // the outcome in the same frame.
  if (busy && request_ && request_->finished) {
    Finish();
    Publish();
  }
}

void NetDownload::Publish() {
  progress[PROGRESS_RECEIVED] = received;
  // Without a length the worker stores 100000000, shown as -1; a file of exactly that size has
  // `lengthKnown` set and shows 100000000. Before the headers arrive the total is 0.
  progress[PROGRESS_TOTAL] = lengthKnown || total != DOWNLOAD_NO_LENGTH ? total : -1;
  progress[PROGRESS_RATE] = rate;
  progress[PROGRESS_ELAPSED] = elapsedSeconds;
  progress[PROGRESS_REMAINING] = remainingSeconds;
  progress[PROGRESS_RESULT] = result;
}

// The worker has ended: its text into the variable, or its failure reported.
void NetDownload::Finish() {
  if (worker_.joinable()) worker_.join();
  DownloadRequest& r = *request_;
  if (r.result != 1) {
    const std::string name = FormatText(TranslateText(u"ファイル %s のダウンロードに失敗しました"), urlFileName.c_str());
    switch (r.failure) {
      case DOWNLOAD_NO_TEMP_FILE:
        errorLines = {TranslateText(u"ネット接続エラー：一時ファイルが作成できませんでした"),
                      TranslateText(u"アクセス制限などの設定をご確認ください"), ""};
        break;
      case DOWNLOAD_NOT_OPENED: errorLines = {name, url, ""}; break;
      case DOWNLOAD_INTERRUPTED:
        errorLines = {FormatText(TranslateText(u"ファイル %s のダウンロードが途中中断されてしまいました"),
                                 urlFileName.c_str()),
                      "", ""};
        break;
      case DOWNLOAD_NOT_PUT_IN_PLACE:
        errorLines = {"[ダウンロード] ファイルがダウンロードできませんでした。以下のファイルが読み取り専用になっていないかご確認下さい。",
                      r.finalTarget, ""};
        break;
      // Empty lines make Fail release the request without a report.
      default: errorLines = {}; break;
    }
    // Fail destroys the request, so `r` must not be used after this.
    return Fail(errorLines[0], errorLines[1], errorLines[2]);
  }
  result = 1;
  if (resultVariable > 0) {  // a file download's text too
    textResult = CompileMessageText(std::move(r.text), callerContext[2], callerContext[0], callerContext[1]);
    gVariables.SetString(resultVariable, textResult);
  }
  // Release is not needed: a file download's temporary file has already been moved over the
  // target. The flag falls only after the variable is set, so whoever waits on it finds the text
  // there.
  request_.reset();
  busy = false;
  if (busyFlag) *busyFlag = 0;
  busyFlag = nullptr;
}

void NetDownload::Abort() {
  if (!worker_.joinable() || !request_) return;
  // When the result is already in place, everything stays as it is, `busy` included, and the next
  // Poll delivers it.
  if (request_->finished || !request_->Cancel()) return;
  if (request_->WaitForEnd(kAbortWaitMs)) {
    worker_.join();
  } else {
    // The thread cannot be joined without blocking, so it is set aside, which frees `worker_` for
    // the next Start.
    leftovers_.push_back(std::move(worker_));
  }
  Release();
  total = received = result = -1;
  lengthKnown = true;
  // Written directly, so that the result reads -1 at once; the other entries follow at the next
  // Poll.
  progress[PROGRESS_RESULT] = -1;
}

void NetDownload::JoinWorkers() {
  for (std::thread& t : leftovers_) t.join();
  leftovers_.clear();
  // After an abort the only worker left is one whose result is in place (for the poll): it ends at once.
  if (worker_.joinable()) worker_.join();
}

void NetDownload::Reset() {
  // Must come before the fields are cleared: its Release still reads `stringMode` and `busyFlag`.
  Abort();
  JoinWorkers();
  request_.reset();
  busy = post = stringMode = convertCharset = loopback = lengthKnown = false;
  urlFileName.clear(), targetText.clear(), targetPath.clear(), url.clear(), contentText.clear();
  result = -1;
  received = total = rate = startTime = elapsedSeconds = remainingSeconds = resultVariable = 0;
  busyFlag = nullptr;
  startTimes.fill(kNoStart);
  callerContext = {};
  errorLines = {};
  textResult.clear();
  progress = {};
  limits = DownloadLimits();
}

void NetDownload::ForgetBusyFlag(const int32_t* flag) {
  // The comparison keeps another interpreter's flag in place; the download itself goes on, with no
  // flag to lower at its end.
  if (busyFlag == flag) busyFlag = nullptr;
}
