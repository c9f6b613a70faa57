#include "authoring/temp_game_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "authoring/folder_tree.h"
#include "authoring/write_file.h"

namespace fs = std::filesystem;

namespace test {
namespace {

// The system's folder for temporary files: the first of the variables that name one, else "/tmp".
std::string TemporaryFolder() {
  for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    const char* folder = std::getenv(variable);
    if (folder && *folder) return folder;
  }
  return "/tmp";
}

}  // namespace

// The whole path is made before the folder, so nothing that can fail follows its creation.
TempGameFolder::TempGameFolder() {
  std::string path = TemporaryFolder() + "/zere-test-XXXXXX/";
  path.back() = '\0';  // the template ends before the separator
  if (!mkdtemp(path.data())) {
    const int error = errno;
    ThrowFileError("cannot make the folder", path.c_str(), error);
  }
  path.back() = '/';
  path_ = std::move(path);
}

TempGameFolder::~TempGameFolder() { authoring::RemoveTree(path_); }

std::string TempGameFolder::PathOf(std::string_view relative) const { return path_ + std::string(relative); }

void TempGameFolder::MakeFolder(std::string_view relative) const { authoring::MakeFolders(PathOf(relative)); }

std::string TempGameFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
  std::string full = PathOf(relative);
  WriteWholeFile(full, bytes);
  return full;
}

std::string TempGameFolder::WriteFile(std::string_view relative, const std::vector<uint8_t>& bytes) const {
  std::string full = PathOf(relative);
  WriteWholeFile(full, bytes);
  return full;
}

bool TempGameFolder::Exists(std::string_view relative) const { return fs::exists(PathOf(relative)); }

std::string TempGameFolder::ReadFile(std::string_view relative) const {
  std::ifstream in(PathOf(relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace test
