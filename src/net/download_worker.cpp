// The worker of one download: the HTTP exchange through libcurl, the answer streamed into a temporary file
// or a text, and the result put in place. It reads and writes only its DownloadRequest.

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/contained_path.h"
#include "files/replace_file.h"
#include "files/safe_path.h"
#include "files/text_conversion.h"
#include "net/download_answer.h"
#include "net/download_file.h"
#include "net/download_names.h"
#include "net/download_proxy.h"
#include "net/download_request.h"
#include "platform/log.h"

namespace {

constexpr char kUserAgent[] = "TARV RPG EDITOR";
constexpr long kMaxRedirects = 10;
constexpr int kHeaderPauseMs = 500;
constexpr int kAnswerComplete = -1;  // Exchange: a 200 answer received whole

// The state of one transfer inside curl_easy_perform.
struct Transfer {
  DownloadRequest& request;
  int fd = -1;       // file mode: the temporary file
  std::string body;  // string mode; file mode with `fileText`: the start of the answer
  bool textEnded = false;  // file mode: the kept start holds a zero byte, after which no text is used
  int64_t cap = 0;
  int status = -1;            // of the latest response
  std::string contentLength;  // of the latest response
  bool answered = false;      // the headers of a 200 answer have ended
  bool interrupted = false;   // the body exceeded its cap, could not be stored or stalled
  std::chrono::steady_clock::time_point lastByte = std::chrono::steady_clock::now();
};

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// A length of digits only that fits `total`; anything else counts as none.
bool ParseLength(const std::string& text, int32_t& length) {
  if (text.empty() || text.size() > 10) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) return false;
  length = int32_t(value);
  return true;
}

void AnswerStarts(Transfer& t) {
  DownloadRequest& r = t.request;
  int32_t length = 0;
  const bool known = ParseLength(t.contentLength, length);
  r.total = known ? length : DOWNLOAD_NO_LENGTH;
  r.lengthKnown = known;
  t.answered = true;
  if (!r.loopback) r.PaceWait(kHeaderPauseMs);
}

// The callbacks run inside libcurl, which an exception must not cross: an answer whose memory is refused
// ends the transfer as an interrupted one.
template <class Callback>
size_t WithinMemory(Transfer& t, Callback callback) {
  try {
    return callback();
  } catch (const std::bad_alloc&) {
    t.interrupted = true;
    return 0;
  }
}

size_t ReadHeader(char* data, size_t size, size_t count, Transfer& t) {
  t.lastByte = std::chrono::steady_clock::now();
  const std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    const size_t space = line.find(' ');
    t.status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
    t.contentLength.clear();
    t.request.httpStatus = t.status;
  } else if (Lower(line.substr(0, 15)) == "content-length:") {
    t.contentLength = Trimmed(line.substr(15));
  } else if (Trimmed(line).empty() && t.status == 200) {
    AnswerStarts(t);
  }
  return t.request.cancel ? 0 : size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  return WithinMemory(t, [&] { return ReadHeader(data, size, count, t); });
}

// File mode with `fileText`: keeps the start of the answer for the result variable, as much as a string
// download may hold, up to a zero byte.
void KeepText(Transfer& t, std::string_view data) {
  const int64_t room = t.request.limits.stringBytes - int64_t(t.body.size());
  if (!t.request.fileText || t.textEnded || room <= 0) return;
  const std::string_view part = data.substr(0, size_t(std::min<int64_t>(room, int64_t(data.size()))));
  t.body.append(part);
  t.textEnded = part.find('\0') != std::string_view::npos;
}

size_t ReadBody(char* data, size_t size, size_t count, Transfer& t) {
  const size_t bytes = size * count;
  DownloadRequest& r = t.request;
  if (!t.answered || r.cancel) return 0;
  if (int64_t(r.received) + int64_t(bytes) > t.cap) {
    t.interrupted = true;
    return 0;
  }
  if (t.fd >= 0) {
    if (!WriteAll(t.fd, std::string_view(data, bytes))) {
      t.interrupted = true;
      return 0;
    }
    KeepText(t, std::string_view(data, bytes));
  } else {
    t.body.append(data, bytes);
  }
  r.CountReceived(int64_t(bytes));
  t.lastByte = std::chrono::steady_clock::now();
  return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  return WithinMemory(t, [&] { return ReadBody(data, size, count, t); });
}

// Called at least once a second: stops a cancelled transfer and one that received nothing for too long.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& t = *static_cast<Transfer*>(user);
  if (t.request.cancel) return 1;
  if (std::chrono::steady_clock::now() - t.lastByte < std::chrono::seconds(t.request.limits.stallSeconds)) return 0;
  t.interrupted = t.answered;
  return 1;
}

// Certificates: the chain is verified; an expired or not yet valid date is accepted, as a name that does
// not match the host is (games' servers rely on both).
CURLcode AcceptAnyCertificateDate(CURL*, void* context, void*) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
  if (store) X509_STORE_set_flags(store, X509_V_FLAG_NO_CHECK_TIME);
  return CURLE_OK;
}

// "NO": a direct connection; empty: the environment's proxy settings; else the named proxy, when it is one
// (net/download_proxy.h). False when it is not: the exchange then cannot be opened.
bool SetProxy(CURL* curl, const std::string& proxy) {
  if (proxy.empty()) return true;
  const std::optional<std::string> named = proxy == "NO" ? std::string() : ProxyForCurl(proxy);
  if (!named) {
    platform::LogNotice("download: the proxy is not a host name or address with an optional port; not used");
    return false;
  }
  curl_easy_setopt(curl, CURLOPT_PROXY, named->c_str());
  return true;
}

// Sets the handle up for the request; false when the request cannot be sent (a content type that would
// add headers).
bool SetUp(CURL* curl, Transfer& t, const PostContent& content, curl_slist*& headers) {
  DownloadRequest& r = t.request;
  curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(r.limits.connectSeconds));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &AcceptAnyCertificateDate);
  if (!r.limits.certificateAuthorities.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, r.limits.certificateAuthorities.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (!r.post) return true;
  if (!content.valid) return false;
  headers = curl_slist_append(headers, ("Content-Type: " + content.type).c_str());
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(content.body.size()));
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, content.body.data());
  return true;
}

// The failure kind of an ended transfer, or kAnswerComplete; `whole` when the transfer ran to its end.
int Outcome(const Transfer& t, bool whole) {
  if (t.interrupted) return DOWNLOAD_INTERRUPTED;
  if (t.status != 200 || !t.answered) return DOWNLOAD_FAILED_SILENTLY;
  return whole ? kAnswerComplete : DOWNLOAD_INTERRUPTED;
}

// The exchange; the failure kind, or kAnswerComplete.
int Exchange(Transfer& t) {
  CURL* curl = curl_easy_init();
  if (!curl) return DOWNLOAD_NOT_OPENED;
  const PostContent content = SplitPostContent(t.request.contentText);
  curl_slist* headers = nullptr;
  CURLcode code = CURLE_FAILED_INIT;
  const bool proxied = SetProxy(curl, t.request.proxy);
  if (proxied && SetUp(curl, t, content, headers)) code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  return proxied ? Outcome(t, code == CURLE_OK) : DOWNLOAD_NOT_OPENED;
}

// The file a download writes, its folders made and its folder held beneath the game folder (none when it
// leaves the game folder).
std::unique_ptr<ContainedTarget> PrepareTarget(const DownloadRequest& r) {
  CreatePathFolders(r.finalTarget, r.gameFolder);
  auto target = std::make_unique<ContainedTarget>(r.gameFolder, r.finalTarget);
  return *target ? std::move(target) : nullptr;
}

// The temporary file's name before "_tmp": the last name of the target as given, in the final file's folder
// (the two differ only by the URL's file name that a folder target gets).
std::string TempLeaf(const DownloadRequest& r) {
  const size_t slash = r.tempBase.rfind('/');
  return r.tempBase.substr(slash == std::string::npos ? 0 : slash + 1);
}

// The answer up to its first zero byte, converted from the game's code page when asked.
std::string AnswerText(const DownloadRequest& r, std::string body) {
  body.resize(std::min(body.size(), body.find('\0')));
  return r.convertCharset ? CodePageToUtf8(std::string_view(body), r.localeName.c_str()) : body;
}

int32_t PlaceText(DownloadRequest& r, Transfer& t) {
  std::string text = AnswerText(r, std::move(t.body));
  const bool placed = r.UnlessCancelled([&] {
    r.text = std::move(text);
    return true;
  });
  return placed ? 1 : -1;
}

int32_t PlaceFileAnswer(DownloadRequest& r, Transfer& t) {
  const bool synced = SyncAndClose(t.fd);
  t.fd = -1;
  std::string text = r.fileText ? AnswerText(r, std::move(t.body)) : std::string();
  bool placed = false;
  if (!r.UnlessCancelled([&] {
        placed = r.PlaceTemporary(synced);
        if (placed) r.text = std::move(text);
        return placed;
      })) {
    return -1;
  }
  if (!placed) r.failure = DOWNLOAD_NOT_PUT_IN_PLACE;
  return placed ? 1 : -1;
}

}  // namespace

void (*gDownloadBeforePlacing)(DownloadRequest& request) = nullptr;

// Every way out of the exchange ends in Finish, which a waiting abort is woken by; one whose memory is
// refused outside the transfer fails as an interrupted one.
void DownloadRequest::Run() {
  int32_t outcome = -1;
  try {
    outcome = Perform();
  } catch (const std::bad_alloc&) {
    failure = DOWNLOAD_INTERRUPTED;
  }
  Finish(outcome);
}

int32_t DownloadRequest::Perform() {
  Transfer t{*this};
  t.cap = stringMode ? limits.stringBytes : limits.fileBytes;
  if (!stringMode) {
    // The target's folders are made only while the request stands: a cancelled one makes none.
    if (!UnlessCancelled([&] {
          t.fd = OpenTemporary(PrepareTarget(*this), TempLeaf(*this));
          return false;
        })) {
      return -1;
    }
    if (t.fd < 0) {
      failure = DOWNLOAD_NO_TEMP_FILE;
      return -1;
    }
  }
  const int outcome = Exchange(t);
  if (outcome == kAnswerComplete && !loopback) PaceWait(FinishWaitMs(startTimes, playSeconds));
  if (cancel || outcome != kAnswerComplete) {
    if (t.fd >= 0) close(t.fd);
    // After a cancel the names belong to the main thread (and perhaps to the next request).
    UnlessCancelled([&] {
      DropTemporary();
      return false;
    });
    if (!cancel) failure = DownloadFailure(outcome);
    return -1;
  }
  if (gDownloadBeforePlacing) gDownloadBeforePlacing(*this);
  return stringMode ? PlaceText(*this, t) : PlaceFileAnswer(*this, t);
}

int FeedDownloadAnswer(DownloadRequest& r, const std::vector<std::string>& headerLines, std::string_view body,
                       size_t chunk, int fd) {
  Transfer t{r};
  t.cap = r.stringMode ? r.limits.stringBytes : r.limits.fileBytes;
  t.fd = r.stringMode ? -1 : fd;
  for (std::string line : headerLines) {
    if (OnHeader(line.data(), 1, line.size(), &t) != line.size()) return Outcome(t, false);
  }
  bool whole = true;
  for (size_t at = 0; whole && at < body.size(); at += std::max<size_t>(1, chunk)) {
    std::string part(body.substr(at, std::max<size_t>(1, chunk)));
    whole = OnBody(part.data(), 1, part.size(), &t) == part.size();
  }
  const int outcome = Outcome(t, whole);
  if (outcome == kAnswerComplete && (r.stringMode || r.fileText)) r.text = AnswerText(r, std::move(t.body));
  return outcome == kAnswerComplete ? -1 : outcome;
}

void DownloadThreadEntry(std::shared_ptr<DownloadRequest> request) { request->Run(); }
