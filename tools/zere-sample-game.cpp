// Writes the sample game into a folder (created when missing; files already there are replaced):
//
//   zere-sample-game OUT_FOLDER [--archive] [--download-base URL]
//
// Two maps joined by a door, a guide who shows the rest of the runtime in a tour that ends in a garden,
// common events, the three databases, a tileset, images and sounds made in code. With --archive the "Data/"
// folder is packed into "Data.tarv" beside it, as a released game ships it. With --download-base the tour
// downloads URL + "/greeting.txt" into the game folder; without it the tour skips the download. Exit code
// 0 on success, non-zero with the message on standard error.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "authoring/sample_game.h"
#include "authoring/temp_game_folder.h"

namespace {

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: zere-sample-game OUT_FOLDER [--archive] [--download-base URL]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '\0') Usage();
  bool archive = false;
  test::SampleGameOptions options;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--archive") == 0) {
      archive = true;
    } else if (std::strcmp(argv[i], "--download-base") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
      options.downloadBaseUrl = argv[++i];
    } else {
      Usage();
    }
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  test::TempGameFolder game;
  test::WriteSampleGame(game, options);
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
