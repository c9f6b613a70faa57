// Writes the sample game into a folder (created when missing; files already there are replaced):
//
//   zere-sample-game OUT_FOLDER [--archive]
//
// Two maps joined by a door, common events, the three databases, a tileset and images drawn in code. With
// --archive the "Data/" folder is packed into "Data.tarv" beside it, as a released game ships it. Exit code
// 0 on success, non-zero with the message on standard error.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/sample_game.h"
#include "support/temp_game_folder.h"

int main(int argc, char** argv) {
  const bool archive = argc == 3 && std::strcmp(argv[2], "--archive") == 0;
  if ((argc != 2 && !archive) || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: zere-sample-game OUT_FOLDER [--archive]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  test::TempGameFolder game;
  test::WriteSampleGame(game);
  std::error_code error;
  fs::create_directories(out, error);
  // A plain copy replaces an archive written before, and the other way round.
  if (!error) fs::remove_all(out / (archive ? "Data" : "Data.tarv"), error);
  if (!error && archive) test::PackDataFolder(game.Path());
  if (!error)
    fs::copy(game.Path(), out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  if (error) {
    std::fprintf(stderr, "zere-sample-game: cannot write %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  return 0;
}
