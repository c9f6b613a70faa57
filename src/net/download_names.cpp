/*
 * Splits URLs, targets and POST texts into the parts a download needs, and works out its pacing
 * waits. FinalDownloadTarget joins a folder target with a URL's file name and normalises the
 * result. PushStartTime comes before the two wait functions, which skip entry 0 as the start being
 * made.
 */
#include "net/download_names.h"

#include "files/text_utils.h"

namespace {

constexpr std::string_view kContentTag = "<<CONTENT>>";
constexpr std::string_view kContentEndTag = "<<CONTENT_END>>";
constexpr int32_t kThrottleSeconds = 30;

// The waits for start-time entries 1, 2, 4 and 5 (entry 3 is not tested) that lie within the last 30
// seconds, added up. The play time is the game's to set, so the bound is taken in 64 bits.
int RecentStartsWaitMs(const StartTimes& times, int32_t now, const std::array<int, 4>& waits) {
  static constexpr size_t kEntries[] = {1, 2, 4, 5};
  int total = 0;
  for (size_t i = 0; i < 4; ++i) {
    // With now = 100 the bound is 70, and an entry of exactly 70 still counts.
    if (int64_t{times[kEntries[i]]} >= int64_t{now} - kThrottleSeconds) total += waits[i];
  }
  return total;
}

std::string TrimLineEnds(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::string UrlFileName(std::string_view url) {
  // The query is cut off first, so a "/" inside it is not taken for the last one of the path.
  const std::string_view path = url.substr(0, url.find('?'));
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return {};
  if (slash + 1 == path.size()) return "index.htm";
  return std::string(path.substr(slash + 1));
}

bool IsPlainFileName(std::string_view name) {
  return name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

bool IsFolderTarget(std::string_view target) {
  return !target.empty() && (target.back() == '/' || target.back() == '\\');
}

std::string NormalizedDownloadPath(std::string_view target) {
  // Backslashes go first so that mixed pairs such as "\/" collapse too. The loop repeats because
  // one pass over "////" can still leave "//".
  std::string path = ReplaceAll(std::string(target), "\\", "/");
  while (path.find("//") != std::string::npos) path = ReplaceAll(path, "//", "/");
  return path;
}

std::string FinalDownloadTarget(std::string_view target, std::string_view urlFileName) {
  std::string path(target);
  // The target keeps its own ending, so "data/" and "a.png" first give "data//a.png"; normalising
  // makes it "data/a.png".
  if (IsFolderTarget(target)) path += "/" + std::string(urlFileName);
  return NormalizedDownloadPath(path);
}

bool IsLoopbackUrl(std::string_view url) {
  // Each prefix includes the character after the host, so a longer host name that merely begins
  // with "localhost" does not match. The comparison is case-sensitive.
  for (std::string_view prefix :
       {"http://localhost:", "https://localhost:", "http://localhost/", "https://localhost/"}) {
    if (url.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

PostContent SplitPostContent(std::string_view contentText) {
  PostContent content;
  const size_t open = contentText.find(kContentTag);
  // The end tag is searched only behind the opening tag; an end tag alone or in front leaves the
  // whole text as a form body.
  const size_t close =
      open == std::string_view::npos ? open : contentText.find(kContentEndTag, open + kContentTag.size());
  if (close == std::string_view::npos) {
    content.type = "application/x-www-form-urlencoded";
    content.body = std::string(contentText);
    return content;
  }
  const size_t typeStart = open + kContentTag.size();
  content.type = TrimLineEnds(contentText.substr(typeStart, close - typeStart));
  // Unlike the type, the body is not trimmed: a line break right after the end tag is part of it.
  content.body = std::string(contentText.substr(close + kContentEndTag.size()));
  content.valid = content.type.find_first_of("\r\n") == std::string::npos;
  return content;
}

void PushStartTime(StartTimes& times, int32_t now) {
  // Runs from the back so that each entry is copied before it is overwritten.
  for (size_t i = times.size() - 1; i > 0; --i) times[i] = times[i - 1];
  times[0] = now;
}

// For now = 100 and entries 100, 95, 80, 75, 60, 20, entries 1 and 2 count and give 400 ms;
// FinishWaitMs gives 900 + 200 = 1100 ms.
int StartWaitMs(const StartTimes& times, int32_t now) {
  return RecentStartsWaitMs(times, now, {200, 200, 1000, 1000});
}

int FinishWaitMs(const StartTimes& times, int32_t now) {
  return 900 + RecentStartsWaitMs(times, now, {100, 100, 300, 400});
}
