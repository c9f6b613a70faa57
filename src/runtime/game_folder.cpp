#include "runtime/game_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "platform/system/launcher.h"

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Every path is built from the game folder, so a folder named relative to the current one is made absolute
// once, here: the working folder put before it, nothing else. Its "." and ".." are left to the kernel, which
// resolves ".." after a link from the link's target, as the start-up check did.
std::string Absolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

// The descriptor N of a word "/proc/self/fd/N", -1 for any other word.
int HandedOverDescriptor(const std::string& word) {
  constexpr std::string_view kPrefix = "/proc/self/fd/";
  if (word.size() <= kPrefix.size() || word.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  int fd = -1;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data() + kPrefix.size(), end, fd);
  return error == std::errc() && stop == end ? fd : -1;
}

bool SameFolder(int a, int b) {
  struct stat first {}, second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISDIR(first.st_mode) &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

size_t GameFolderWord(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-f") {
      ++i;  // the data folder
      continue;
    }
    if (!args[i].empty() && args[i] != "Test_Of_Main" && args[i] != "Use_Debug_Window") return i;
  }
  return args.size();
}

std::vector<std::string> WithGameFolder(std::vector<std::string> args, const std::string& folder) {
  const size_t word = GameFolderWord(args);
  if (word < args.size()) {
    args[word] = folder;
  } else {
    args.insert(args.begin(), folder);
  }
  return args;
}

GameFolderChoice ChooseGameFolder(const std::vector<std::string>& args, const std::string& exeFolder) {
  const size_t i = GameFolderWord(args);
  if (i == args.size()) return {WithSlash(exeFolder), "", false};
  struct stat st {};
  if (stat(args[i].c_str(), &st) != 0) return {"", args[i], false, errno};
  if (!S_ISDIR(st.st_mode)) return {"", args[i], true};
  return {WithSlash(Absolute(args[i])), "", false};
}

void CloseHandedOverFolder(const std::vector<std::string>& args, int held) {
  const size_t word = GameFolderWord(args);
  if (word == args.size() || held < 0) return;
  const int handed = HandedOverDescriptor(args[word]);
  if (handed > 2 && handed != held && SameFolder(handed, held)) close(handed);
}

std::string HandedOverSpelling(const std::vector<std::string>& args) {
  const size_t word = GameFolderWord(args);
  if (word == args.size()) return {};
  const int handed = HandedOverDescriptor(args[word]);
  struct stat st {};
  if (handed <= 2 || fstat(handed, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  const std::string spelling = platform::HandedOverName();
  return !spelling.empty() && spelling[0] == '/' ? spelling : std::string();
}
