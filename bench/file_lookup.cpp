// One name looked up beneath the held game folder: the string command's "file exists" (the name resolved;
// a plain file found there, else looked for in the archives along its path) and a picture's lookup (found
// and read whole), at 2, 6 and 17 parts, loose and inside an archive, with the kernel resolving beneath
// (openat2) and with the walk one name at a time; and the kernel's own cost of walking the same name part by
// part (openat O_PATH | O_NOFOLLOW, fstat and close per part), which the lookups are measured against in the
// same run. The game folder was made long ago (its folders' times lie in the past), as a player's installed
// game is.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/temp_game_folder.h"
#include "files/beneath.h"
#include "files/contained_path.h"
#include "files/file_layer.h"
#include "files/game_file.h"
#include "files/held_folder.h"

namespace {

const std::string kPicture = "picture bytes";

// "<root>/p2/.../f.png" in `parts` parts.
std::string NameOf(const std::string& root, int parts) {
  std::string name = root;
  for (int p = 2; p < parts; ++p) name += "/p" + std::to_string(p);
  return name + "/f.png";
}

std::string LooseRoot(int parts) { return "Loose" + std::to_string(parts); }
std::string PackedRoot(int parts) { return "Packed" + std::to_string(parts); }

class Game {
 public:
  Game() {
    std::vector<std::string> folders;
    for (const int parts : {2, 6, 17}) {
      folder_.WriteFile(NameOf(LooseRoot(parts), parts), kPicture);
      const std::string inner = NameOf(PackedRoot(parts), parts).substr(PackedRoot(parts).size() + 1);
      folder_.WriteFile(PackedRoot(parts) + ".tarv", test::PackArchive({{inner, kPicture}}, {}));
      for (std::string name = NameOf(LooseRoot(parts), parts); name.find('/') != std::string::npos;) {
        name.resize(name.rfind('/'));
        folders.push_back(name);
      }
    }
    folders.push_back("");
    const time_t longAgo = time(nullptr) - 3600 * 24 * 365;
    const struct timespec times[2] = {{longAgo, 0}, {longAgo, 0}};
    for (const std::string& f : folders) utimensat(AT_FDCWD, folder_.PathOf(f).c_str(), times, 0);
    EndFileLayer();
    HoldGameFolder(folder_.Path());
    path_ = HeldGameFolderText() + "/";
    SetFileLayerGameFolder(path_);
    SetUseArchives(true);
    SetArchiveExt("tarv");
  }
  const std::string& Path() const { return path_; }

 private:
  test::TempGameFolder folder_;
  std::string path_;
};

const Game& TheGame() {
  static const Game game;
  return game;
}

std::string NameFor(bool packed, int parts) {
  return NameOf(packed ? PackedRoot(parts) : LooseRoot(parts), parts);
}

// args: parts, packed (0/1), walk (0/1)
void FileExists(benchmark::State& state) {
  const Game& game = TheGame();
  const int parts = int(state.range(0));
  const std::string name = NameFor(state.range(1) != 0, parts);
  gBeneathWalkOnly = state.range(2) != 0;
  for (auto _ : state) {
    const ContainedName resolved = ResolveContained(game.Path(), name);
    const bool found = resolved && ((resolved.exists && S_ISREG(resolved.status.st_mode)) ||
                                    GameFileExists(game.Path() + name));
    if (!found) state.SkipWithError("not found");
    benchmark::DoNotOptimize(found);
  }
  gBeneathWalkOnly = false;
}

void PictureLookup(benchmark::State& state) {
  const Game& game = TheGame();
  const int parts = int(state.range(0));
  const std::string name = NameFor(state.range(1) != 0, parts);
  gBeneathWalkOnly = state.range(2) != 0;
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    if (!ReadGameNamedFile(game.Path() + name, bytes) || bytes.size() != kPicture.size()) {
      state.SkipWithError("not read");
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  gBeneathWalkOnly = false;
}

// The kernel walking the loose name part by part from the game folder.
void KernelWalk(benchmark::State& state) {
  const Game& game = TheGame();
  const int parts = int(state.range(0));
  const std::string name = NameFor(false, parts);
  std::vector<std::string> names;
  for (size_t pos = 0; pos <= name.size();) {
    const size_t end = std::min(name.find('/', pos), name.size());
    names.push_back(name.substr(pos, end - pos));
    pos = end + 1;
  }
  const int root = open(game.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (auto _ : state) {
    int at = root;
    for (const std::string& part : names) {
      const int fd = openat(at, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      struct stat st;
      if (fd < 0 || fstat(fd, &st) != 0) state.SkipWithError("walk failed");
      if (at != root) close(at);
      at = fd;
    }
    if (at != root) close(at);
  }
  close(root);
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"parts", "packed", "walk"});
  for (const int walk : {0, 1}) {
    for (const int packed : {0, 1}) {
      for (const int parts : {2, 6, 17}) b->Args({parts, packed, walk});
    }
  }
}

BENCHMARK(KernelWalk)->ArgName("parts")->Arg(2)->Arg(6)->Arg(17);
BENCHMARK(FileExists)->Apply(Shapes);
BENCHMARK(PictureLookup)->Apply(Shapes);

}  // namespace
