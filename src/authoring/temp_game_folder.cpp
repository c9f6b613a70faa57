#include "authoring/temp_game_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "authoring/write_file.h"

namespace fs = std::filesystem;

namespace test {

TempGameFolder::TempGameFolder() {
  std::string pattern = (fs::temp_directory_path() / "zere-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempGameFolder::~TempGameFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempGameFolder::PathOf(std::string_view relative) const { return path_ + std::string(relative); }

void TempGameFolder::MakeFolder(std::string_view relative) const { fs::create_directories(PathOf(relative)); }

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
