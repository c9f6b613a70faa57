#pragma once
// A temporary game folder, removed with everything in it when the fixture ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class TempGameFolder {
 public:
  TempGameFolder();
  ~TempGameFolder();
  TempGameFolder(const TempGameFolder&) = delete;
  TempGameFolder& operator=(const TempGameFolder&) = delete;

  // The folder's absolute path, ending in "/".
  const std::string& Path() const { return path_; }
  // Absolute path of a file relative to the folder ("Data/BasicData/Zere.dat").
  std::string PathOf(std::string_view relative) const;

  // Writes a file (creating its folders) and returns its absolute path.
  std::string WriteFile(std::string_view relative, std::string_view bytes) const;
  std::string WriteFile(std::string_view relative, const std::vector<uint8_t>& bytes) const;
  void MakeFolder(std::string_view relative) const;

  bool Exists(std::string_view relative) const;
  // The whole file, or an empty string when it cannot be read.
  std::string ReadFile(std::string_view relative) const;

 private:
  std::string path_;
};

}  // namespace test
