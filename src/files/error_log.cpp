#include "files/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "files/contained_path.h"
#include "files/exe_folder.h"
#include "files/replace_file.h"
#include "files/text_utils.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/hooks.h"
#include "platform/log.h"
#include "platform/never_destroyed.h"

namespace {

// Where a write of `path` goes: relative paths lie in the game folder, "\" separates folders, and the folders
// and the file take the spelling of existing ones that differ only in letter case (games are made where names
// ignore case). Any other absolute path is taken below "/", which only tools and tests reach: once the game
// folder is held, nothing outside it is known (files/held_folder.h).
ContainedTarget WriteTarget(const std::string& path) {
  const std::string folder = GetExeFolder();
  if (path.compare(0, folder.size(), folder) == 0) return ContainedTarget(folder, path.substr(folder.size()));
  if (!path.empty() && path[0] == '/') return ContainedTarget("/", path.substr(1));
  return ContainedTarget(folder, path);
}

// Opens the log for appending; `created` tells whether this call made the file. The log is never a link:
// a symbolic link is not followed (nor a pipe waited on), and a file that is not plain or has another name (a
// hard link) is left alone, so the lines cannot be added to a file outside the game folder.
int OpenLog(const ContainedTarget& log, bool& created) {
  created = false;
  constexpr int kAppend = O_WRONLY | O_APPEND;
  int fd = log.Open(kAppend);
  if (fd < 0 && errno == ENOENT) {
    fd = log.Open(kAppend | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    // Made by another meanwhile: open that one. Any other refusal is the reason the caller reports.
    if (!created && errno == EEXIST) fd = log.Open(kAppend);
  }
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_nlink != 1)) {
    close(fd);
    created = false;
    return -1;
  }
  return fd;
}

// A report writes several lines, each failing alike where the log cannot be written: each failure (the
// folder and the reason) is told the first time in a run only.
bool FirstLogFailure(const std::string& folder, int error) {
  struct Told {
    std::mutex mutex;
    std::set<std::pair<std::string, int>> failures;
  };
  static platform::NeverDestroyed<Told> told;
  std::lock_guard<std::mutex> lock(told.Get().mutex);
  return told.Get().failures.emplace(folder, error).second;
}

}  // namespace

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void LogWriteFailure(std::string_view what, const std::string& path, int error) {
  std::string line = std::string(what) + ": cannot write " + path;
  if (error != 0) line += std::string(": ") + std::strerror(error);
  platform::LogNotice(line);
}

bool AppendErrorLogIn(const std::string& folder, std::string_view line) {
  errno = 0;
  const ContainedTarget log(folder, "Zere_ErrorLog.txt");
  bool created = false;
  int fd = OpenLog(log, created);
  bool ok = fd >= 0 && WriteAll(fd, ToCrLf(line) + "\r\n");
  int error = ok ? 0 : errno;
  if (fd >= 0 && close(fd) != 0) {
    if (ok) error = errno;
    ok = false;
  }
  if (!ok && FirstLogFailure(folder, error))
    LogWriteFailure("error log", folder + "Zere_ErrorLog.txt", error);
  if (!ok && created) log.Remove();  // a failed first line leaves no log behind
  return ok;
}

bool AppendErrorLog(std::string_view line) { return AppendErrorLogIn(GetExeFolder(), line); }

bool ReplaceFileBytes(std::string_view bytes, const std::string& path, int* error) {
  errno = 0;
  const ContainedTarget target = WriteTarget(path);
  int failed = errno;
  const bool written = target && ReplaceFileAt(target.Folder(), target.Name(), bytes, &failed);
  if (error) *error = written ? 0 : failed;
  return written;
}

bool WriteTextFile(std::string_view text, const std::string& path) {
  int error = 0;
  if (ReplaceFileBytes(ToCrLf(text), path, &error)) return true;
  LogWriteFailure("text file", path, error);
  std::string message = FormatText(
      TranslateText(u"%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"), path.c_str());
  platform::ShowMessageBox(TranslateText(u"書き込みエラー"), message, platform::MB_KIND_OK);
  return false;
}
