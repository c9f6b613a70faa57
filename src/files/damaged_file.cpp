#include "files/damaged_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/contained_path.h"
#include "files/exe_folder.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/hooks.h"
#include "state/error_report.h"

namespace {

// Longest run of added "x" before giving up (names hit the file system's limit long before).
constexpr int kMaxRenameTries = 256;

// Renames within the held folder `folder` without replacing an existing file. Returns 0 or an errno value.
int RenameNoReplace(int folder, const std::string& from, const std::string& to) {
  if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link fails on an existing name just as well.
  if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  unlinkat(folder, from.c_str(), 0);
  return 0;
}

}  // namespace

std::string RenameDamagedFile(const std::string& path, const std::string& suffix) {
  // Only a file of the game folder is moved, and only inside its own folder, held open once checked: a
  // link leading out (to the file or to a folder on the way) moves nothing.
  const std::string folder = GetExeFolder();
  if (path.empty() || path.compare(0, folder.size(), folder) != 0) return {};
  const std::string_view relative = std::string_view(path).substr(folder.size());
  const ContainedTarget held(folder, relative);
  const ContainedName real = ResolveContained(folder, relative);
  if (!held || !real) return {};
  std::string added = suffix;
  for (int i = 0; i < kMaxRenameTries; ++i) {
    int error = RenameNoReplace(held.Folder(), held.Name(), held.Name() + added);
    if (error == 0) return folder + real.relative + added;
    if (error != EEXIST) return {};
    added += "x";
  }
  return {};
}

void HandleDamagedFile(const std::string& path) {
  RenameDamagedFile(path);
  std::string text = FormatText(
      TranslateText(
          u"ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。"),
      path.c_str());
  if (!ReportRuntimeError(text, "", "")) {
    platform::ShowMessageBox(TranslateText(u"エラー"), text, platform::MB_KIND_OK);
  }
  platform::ExitProcess(1);
}
