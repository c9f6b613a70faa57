// Writes the sample game into a folder (created when missing; files already there are replaced):
//
//   zere-sample-game OUT_FOLDER
//
// For now it is the small game of the test support: basic data, common events, databases and tilesets,
// enough for start-up and the play loop. Exit code 0 on success, non-zero with the message on standard error.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/game_writer.h"
#include "support/temp_game_folder.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: zere-sample-game OUT_FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  test::TempGameFolder game;
  test::WriteSmallGame(game);
  std::error_code error;
  fs::create_directories(out, error);
  if (!error)
    fs::copy(game.Path(), out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  if (error) {
    std::fprintf(stderr, "zere-sample-game: cannot write %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  return 0;
}
