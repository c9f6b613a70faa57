// The archive key file and the key store; the first byte picks which file the rest becomes
// (data_fuzz_inputs.h), then both key-file modes and the key store are read. The readers only take folders,
// so the bytes go into a temporary game folder.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "data_fuzz_inputs.h"
#include "files/key_file.h"
#include "files/key_file_format.h"
#include "fuzz_quiet.h"

namespace {

void Read(fuzz::KeyFileTarget target, const std::vector<uint8_t>& bytes) {
  static const test::TempGameFolder game;
  const std::string relative = target == fuzz::kKeyFileBesideGame     ? std::string("Zere.tarv")
                               : target == fuzz::kKeyFileInDataFolder ? std::string("Data/Zere.tarv")
                                                                      : std::string("Data/") + KEY_STORE_NAME;
  const std::string path = game.WriteFile(relative, bytes);
  const DataFolders folders{game.Path(), "Data/"};
  std::string extension;
  ReadArchiveKeyFile(folders, -1, extension);
  ReadArchiveKeyFile(folders, 0, extension);
  AccessKeyStore(folders, 0);
  std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || data[0] >= fuzz::kTargetCount) return 0;
  fuzz::RunQuietly([&] { Read(fuzz::KeyFileTarget(data[0]), std::vector<uint8_t>(data + 1, data + size)); });
  return 0;
}
