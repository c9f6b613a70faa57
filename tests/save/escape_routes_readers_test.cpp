// The readers of game files that a game's data or its commands name (mask images, transition rule images,
// pictures read again, ".common" files, map files, data files of fixed names and the rename of a damaged
// one), against links in the game folder that lead out of it and names that climb out: nothing outside is
// read, renamed or changed. The same files inside the game folder, and behind links that stay inside, load.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/png_writer.h"
#include "authoring/sample_game.h"
#include "authoring/sound_writers.h"
#include "data/common_event.h"
#include "data/database.h"
#include "data/map_data.h"
#include "files/damaged_file.h"
#include "files/file_data_stream.h"
#include "files/file_layer.h"
#include "files/held_folder.h"
#include "files/game_file.h"
#include "files/key_file.h"
#include "files/probe_archive.h"
#include "folder_tree.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/zere_interpreter.h"
#include "picture/mask_screen.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_image_load.h"
#include "picture/picture_image_reload.h"
#include "platform/graphics/image.h"
#include "platform/platform.h"
#include "runtime/startup.h"
#include "runtime/zere_ini.h"
#include "save_game_fixture.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/icon_set.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTransitionImageType = 11;

// An image file of one size: the size tells which file was read.
std::vector<uint8_t> Png(int width, int height) {
  return test::EncodePng(std::vector<uint8_t>(size_t(4 * width * height), 90), width, height,
                         test::PngLayout::kRgba);
}

std::vector<uint8_t> CommonFile(const std::string& eventName) {
  CommonEvent event;
  event.name = eventName;
  event.commands = {test::MakeCommand({-1})};
  return test::WriteCommonFile({event}, true);
}

// Whether a file was opened since the watch began (or since the last question): the system reports each open
// of it, whatever path or link led there.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << "errno " << errno;
    EXPECT_GE(inotify_add_watch(fd_, path.c_str(), IN_OPEN), 0) << path << ", errno " << errno;
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool Opened() const {
    alignas(inotify_event) char events[4096];
    bool opened = false;
    while (read(fd_, events, sizeof events) > 0) opened = true;
    return opened;
  }

 private:
  int fd_;
};

EventCommand Command(std::vector<int32_t> args, std::vector<std::string> texts = {}) {
  EventCommand c;
  c.args = std::move(args);
  c.texts = std::move(texts);
  return c;
}

// How a name reaches a file outside, from the folder the route names files in (`up` climbs from there to
// the folder that holds the game folder). `prefix` goes in front of the name ("<<" names).
struct LinkForm {
  const char* what;
  std::function<std::string(const std::string& prefix, const std::string& up, const std::string& file)> name;
};

// A route: the folder its names start in, an optional name prefix, and whether it loaded the named file.
struct Route {
  const char* what;
  const char* base;    // "" the game folder, "Data/" the data folder
  const char* prefix;  // "<<" or ""
  const char* file;
  std::function<bool(const std::string& name)> loads;
};

class EscapeReadersTest : public test::SaveGameTest {
 protected:
  void SetUp() override {
    test::SaveGameTest::SetUp();
    for (const std::string folder : {"", "deep/"}) {
      outside_.WriteFile(folder + "mask.png", Png(8, 2));
      outside_.WriteFile(folder + "rule.png", Png(8, 2));
      outside_.WriteFile(folder + "outside.common", CommonFile("from outside"));
      outside_.WriteFile(folder + "m.mps", test::WriteMapFile(MapData(), test::PlainUtf8File()));
      outside_.WriteFile(folder + "damaged.dat", "damaged");
    }
    // The same links beside the game's names and beside its data folder's, also behind "<<".
    for (const std::string base : {"", "Data/"}) {
      for (const std::string prefix : {"", "<<"}) {
        Link(outside_.Path(), base + prefix + "esc");
        game_.MakeFolder(base + prefix + "inner");
        Link(outside_.Path(), base + prefix + "inner/esc");
        for (const char* file : {"mask.png", "rule.png", "outside.common", "m.mps", "damaged.dat"}) {
          Link(outside_.PathOf(file), base + prefix + "lnk_" + file);
        }
      }
    }
  }

  void Link(const std::string& target, const std::string& relative) {
    EXPECT_EQ(symlink(target.c_str(), game_.PathOf(relative).c_str()), 0) << relative;
  }

  void Run(std::vector<EventCommand> commands) {
    program_ = std::move(commands);
    program_.push_back(Command({-1}));
    gMainInterpreter->Start(&program_, 0, -1);
    gMainInterpreter->Update();
  }

  // The name of the folder that holds the outside files, seen from the folder that holds the game folder.
  std::string OutsideName() const { return fs::path(outside_.Path()).parent_path().filename().string(); }

  // The size of the picture cache's image of `name`, loaded and then read again as after a new screen.
  std::pair<int, int> ImageSizeAfterReload(const std::string& name) {
    Zere_Picture picture;
    EXPECT_TRUE(LoadPictureImage(picture, 1, 1, name)) << "the first load reads the file inside";
    ReloadPictureImages(1);
    const int i = gPictureImageCache.Find(name, 1, 1);
    int w = 0, h = 0;
    if (i >= 0) platform::GetImageSize(gPictureImageCache.wholeImages[size_t(i)], &w, &h);
    return {w, h};
  }

  // Command 290 fills the mask screen and draws the mask image `name` into it; true when the image loaded.
  bool DrawsMask(const std::string& name) {
    Run({Command({290, 3 | (4 << 4)}), Command({290, 3 | (5 << 4), 0, 0, 0, 0, 0, 0}, {name})});
    const bool loaded = gMaskScreen.maskImages.count(name) && gMaskScreen.maskImages[name] != -1;
    Run({Command({290, 3 | (0 << 4)})});
    return loaded;
  }

  // Routes by which the game's data or commands name a file; true when the outside file was loaded.
  std::vector<Route> Routes() {
    return {
        {"mask draw", "Data/", "", "mask.png", [&](const std::string& name) { return DrawsMask(name); }},
        {"mask draw of a \"<<\" name", "", "<<", "mask.png",
         [&](const std::string& name) { return DrawsMask(name); }},
        {"transition rule image", "Data/", "", "rule.png",
         [&](const std::string& name) {
           EXPECT_TRUE(gSystemDatabase.WriteString(kTransitionImageType, 0, 0, name));
           gSceneController.SetTransitionImage(0, 30, false);
           const bool loaded = gSceneController.transitionRuleImage > 0;
           gSceneController.SetTransitionImage(-1, 0, false);
           return loaded;
         }},
        {"\".common\" call", "", "", "outside.common",
         [&](const std::string& name) {
           Run({Command({300, 0, 0}, {name})});
           return gCommonEventNameMap.count("from outside") != 0;
         }},
        {"map file named by the system database", "Data/", "", "m.mps",
         [&](const std::string& name) { return MapData().LoadFile(name); }},
        {"damaged-file rename", "", "", "damaged.dat",
         [&](const std::string& name) { return !RenameDamagedFile(game_.Path() + name).empty(); }},
    };
  }

  test::TempGameFolder outside_;
  std::vector<EventCommand> program_;
  test::RuntimeErrorCapture reports_;  // refusals report; the report must not wait for a key
};

const LinkForm kForms[] = {
    {"a link named in other letter case", [](const std::string& prefix, const std::string&,
                                             const std::string& file) { return prefix + "ESC/" + file; }},
    {"a link in a middle folder", [](const std::string& prefix, const std::string&,
                                     const std::string& file) { return prefix + "Inner/Esc/deep/" + file; }},
    {"a link to a file", [](const std::string& prefix, const std::string&,
                            const std::string& file) { return prefix + "LNK_" + file; }},
    {"a name that climbs",
     [](const std::string& prefix, const std::string& up, const std::string& file) {
       return (prefix.empty() ? "" : prefix + "/../") + up + file;
     }},
};

TEST_F(EscapeReadersTest, NoReaderLoadsOrRenamesAFileOutsideTheGameFolder) {
  gSystemDatabase.types[size_t(kTransitionImageType)] = DatabaseType();
  const std::map<std::string, std::string> before = test::FolderTree(outside_);
  for (const Route& route : Routes()) {
    // From the route's folder to the folder above the game folder, then down to the outside files.
    std::string up = std::string(route.base).empty() ? "../" : "../../";
    up += OutsideName() + "/";
    for (const LinkForm& form : kForms) {
      const std::string name = form.name(route.prefix, up, route.file);
      SCOPED_TRACE(std::string(route.what) + " through " + form.what + ": " + name);
      EXPECT_FALSE(route.loads(name)) << "the file outside was loaded";
      EXPECT_EQ(test::FolderTree(outside_), before)
          << "a file outside the game folder was changed or renamed";
    }
  }
}

// The same routes load the game's own files, directly and through a link that stays inside.
TEST_F(EscapeReadersTest, TheSameReadersLoadFilesInsideTheGameFolder) {
  gSystemDatabase.types[size_t(kTransitionImageType)] = DatabaseType();
  for (const std::string base : {"", "Data/"}) {
    for (const std::string prefix : {"", "<<"}) {
      for (const std::string folder : {"own/", "own/deep/"}) {
        game_.WriteFile(base + prefix + folder + "mask.png", Png(8, 2));
        game_.WriteFile(base + prefix + folder + "rule.png", Png(8, 2));
        game_.WriteFile(base + prefix + folder + "outside.common", CommonFile("from outside"));
        game_.WriteFile(base + prefix + folder + "m.mps",
                        test::WriteMapFile(MapData(), test::PlainUtf8File()));
        game_.WriteFile(base + prefix + folder + "damaged.dat", "damaged");
      }
      Link(game_.PathOf(base + prefix + "own"), base + prefix + "alias");
    }
  }
  for (const Route& route : Routes()) {
    for (const std::string folder : {"Own/", "ALIAS/deep/"}) {
      const std::string name = std::string(route.prefix) + folder + route.file;
      SCOPED_TRACE(std::string(route.what) + ": " + name);
      EXPECT_TRUE(route.loads(name)) << "the game's own file loads";
      gCommonEventNameMap.erase("from outside");
    }
  }
}

// A picture's image is read again, after the screen is made anew, from where it was read the first time:
// a "<<" name from the game folder, and an image that plain-first order found only in an archive (its
// plain name being a link that leads out) from the archive again.
TEST_F(EscapeReadersTest, PicturesAreReadAgainFromWhereTheyFirstCame) {
  outside_.WriteFile("big.png", Png(8, 2));
  game_.WriteFile("<<pic.png", Png(4, 4));
  Link(outside_.PathOf("big.png"), "Data/<<pic.png");
  EXPECT_EQ(ImageSizeAfterReload("<<pic.png"), std::make_pair(4, 4)) << "a \"<<\" name";

  SetArchiveExt("tarv");
  SetArchiveKeyString(nullptr);
  const std::vector<uint8_t> packedPng = Png(4, 4);
  game_.WriteFile("Data/Picture.tarv",
                  test::PackArchive({{"arc.png", std::string(packedPng.begin(), packedPng.end())}}, {}));
  Link(outside_.PathOf("big.png"), "Data/Picture/arc.png");
  SetArchivePriority(true);
  EXPECT_EQ(ImageSizeAfterReload("Picture/arc.png"), std::make_pair(4, 4))
      << "plain first, found in the archive";
  SetArchivePriority(false);
}

// The data files of fixed names are not read through a data sub-folder, or a file, that is a link leading
// out of the game folder: a damaged file there is neither read nor renamed, and the program does not end.
TEST_F(EscapeReadersTest, DataFilesAreNotReadOrRenamedThroughALinkedSubFolder) {
  CommonEvent event;
  event.name = "outside";
  std::vector<uint8_t> damaged = test::WriteCommonEventFile({event}, {});
  damaged[2] ^= 0xFF;  // the checksum byte: the body parses, its sum does not match
  outside_.WriteFile("basic/CommonEvent.dat", damaged);
  fs::rename(game_.PathOf("Data/BasicData"), game_.PathOf("Data/own"));
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a linked sub-folder", [&] { Link(outside_.PathOf("basic"), "Data/BasicData"); }},
      {"a linked sub-folder in other letter case", [&] { Link(outside_.PathOf("basic"), "Data/BASICDATA"); }},
      {"a link to the file",
       [&] {
         game_.MakeFolder("Data/BasicData");
         Link(outside_.PathOf("basic/CommonEvent.dat"), "Data/BasicData/CommonEvent.dat");
       }},
  };
  const std::map<std::string, std::string> before = test::FolderTree(outside_);
  test::ExitTrap exitTrap;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(game_.PathOf("Data/BasicData"));
    fs::remove_all(game_.PathOf("Data/BASICDATA"));
    c.plant();
    std::vector<CommonEvent> list;
    try {
      EXPECT_EQ(LoadCommonEvents(list, "BasicData/CommonEvent.dat"), 0) << "nothing is read";
    } catch (const test::ProcessExit&) {
      ADD_FAILURE() << "the file outside was read and taken as damaged";
    }
    EXPECT_EQ(test::FolderTree(outside_), before) << "nothing outside is renamed";
  }
}

// An archive that stands for a folder is looked for along a game's path, from the root down: a candidate that
// is a link leading out of the game folder, or lies behind one, is passed over before anything of it is
// opened (the system's open events of the archive outside tell); the same archive inside the folder is read.
TEST_F(EscapeReadersTest, AnArchiveCandidateThatLeadsOutIsNeverOpened) {
  SetArchiveExt("tarv");
  SetArchiveKeyString(nullptr);
  const std::vector<uint8_t> packed = test::PackArchive({{"arc.txt", "packed"}}, {});
  for (const std::string folder : {"", "deep/"}) outside_.WriteFile(folder + "pack.tarv", packed);
  game_.WriteFile("Data/Own.tarv", packed);
  Link(outside_.PathOf("pack.tarv"), "Data/Pack.tarv");
  struct Case {
    const char* what;
    const char* folder;   // below the data folder
    const char* outside;  // the archive it leads to, below the outside folder
  };
  const Case cases[] = {
      {"a link to an archive", "Pack", "pack.tarv"},
      {"a link to an archive named in other letter case", "PACK", "pack.tarv"},
      {"an archive behind a linked folder", "ESC/deep/pack", "deep/pack.tarv"},
      {"an archive behind a linked middle folder", "inner/Esc/pack", "pack.tarv"},
  };
  const std::vector<std::pair<const char*, std::function<bool(const std::string& folder)>>> routes = {
      {"read",
       [](const std::string& folder) {
         std::vector<uint8_t> bytes;
         return ReadGameNamedFile(folder + "/arc.txt", bytes) &&
                std::string(bytes.begin(), bytes.end()) == "packed";
       }},
      {"exists query", [](const std::string& folder) { return GameFileExists(folder + "/arc.txt"); }},
      {"listing",
       [](const std::string& folder) {
         FindData data;
         const int find = ArchiveFindFirst(folder + "/*", data);
         if (find != -1) ArchiveFindClose(find);
         return find != -1 && data.name == "arc.txt";
       }},
  };
  for (const auto& [route, reads] : routes) {
    EXPECT_TRUE(reads(gDataPath + "Own")) << route << ": the archive inside is read";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(route) + " through " + c.what);
      const OpenWatch watch(outside_.PathOf(c.outside));
      EXPECT_FALSE(reads(gDataPath + c.folder)) << "the archive outside was read";
      EXPECT_FALSE(watch.Opened()) << "the archive outside was opened";
    }
  }
}

// Without an icon list the icons are the "icon*.png" files that a listing of the data's "BasicData" folder
// finds, each loaded through the file layer. A "BasicData" that is a link leading out is not listed, so icons
// that an archive supplies under the same names do not tell which names lie in the folder outside; a real
// folder is listed.
TEST_F(EscapeReadersTest, TheIconFolderIsNotListedThroughALinkThatLeadsOut) {
  SetArchiveExt("tarv");
  SetArchiveKeyString(nullptr);
  const std::vector<uint8_t> png = Png(4, 4);
  game_.WriteFile("Data/BasicData.tarv",
                  test::PackArchive({{"icon5.png", std::string(png.begin(), png.end())}}, {}));
  outside_.WriteFile("icons/icon5.png", "a name of the user's");
  fs::rename(game_.PathOf("Data/BasicData"), game_.PathOf("Data/own"));
  const struct {
    const char* what;
    std::function<void()> plant;
    bool listed;
  } cases[] = {
      {"a linked folder", [&] { Link(outside_.PathOf("icons"), "Data/BasicData"); }, false},
      {"a linked folder in other letter case", [&] { Link(outside_.PathOf("icons"), "Data/BASICDATA"); },
       false},
      {"a real folder", [&] { game_.WriteFile("Data/BasicData/icon5.png", "listed"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(game_.PathOf("Data/BasicData"));
    fs::remove_all(game_.PathOf("Data/BASICDATA"));
    c.plant();
    LoadIconSet();
    EXPECT_EQ(gIconSet.Handle(5) > 0, c.listed);
  }
}

// The game folder is the folder the player named: "\" is a letter of a folder's name here. A folder
// "Game\lnk" beside a link "Game/lnk" to the folder above, or a folder "Game\..", is the one that the file
// layer reads and lists and that "Zere.ini" is written into; the folder above is left alone.
TEST_F(EscapeReadersTest, AGameFolderNamedWithABackslashIsTheFolderItNames) {
  test::TempGameFolder above;
  above.MakeFolder("Game");
  ASSERT_EQ(symlink("..", above.PathOf("Game/lnk").c_str()), 0);
  above.WriteFile("secret.txt", "secret");
  above.WriteFile("Zere.ini", "mine");
  for (const std::string name : {"Game\\lnk", "Game\\.."}) {
    SCOPED_TRACE(name);
    above.WriteFile(name + "/own.txt", "own");
    const std::string folder = above.PathOf(name) + "/";
    SetFileLayerGameFolder(folder);
    ASSERT_TRUE(HoldGameFolder(folder)) << "the game started there";
    gZereFolder = folder;
    std::vector<uint8_t> bytes;
    for (const std::string& path : {folder + "secret.txt", std::string("secret.txt")}) {
      EXPECT_FALSE(ReadGameNamedFile(path, bytes)) << path << ": a file of the folder above was read";
    }
    EXPECT_TRUE(ReadGameNamedFile(folder + "own.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "own");
    FindData data;
    const int find = ArchiveFindFirst(folder + "*.txt", data);
    ASSERT_NE(find, -1);
    std::vector<std::string> names{data.name};
    while (ArchiveFindNext(find, data) == 0) names.push_back(data.name);
    ArchiveFindClose(find);
    EXPECT_EQ(names, std::vector<std::string>{"own.txt"}) << "the folder above was listed";
    EXPECT_TRUE(WriteZereIni(0, 0));
    EXPECT_EQ(above.ReadFile("Zere.ini"), "mine") << "the folder above's settings were overwritten";
    EXPECT_TRUE(above.Exists(name + "/Zere.ini"));
  }
  SetFileLayerGameFolder(game_.Path());
  gZereFolder = game_.Path();
}

// Sounds are read as the data folder followed by their name. The data folder that "-f" gives lies in the game
// folder whatever slashes lead it ("-f" at the end of the line names the game folder itself), so no sound
// name reaches a file outside through it; a data folder inside still serves its sounds.
TEST_F(EscapeReadersTest, ASoundNameDoesNotLeaveTheGameFolderThroughTheCommandLinesDataFolder) {
  const std::vector<uint8_t> wav = test::MakeWav(test::MakeSine(1, 22050, 2205, 440));
  const std::string absolute = outside_.WriteFile("sound.wav", wav);
  game_.WriteFile("Extra/sound.wav", wav);
  const size_t second = absolute.find('/', 1);
  const struct {
    std::vector<std::string> tokens;
    std::string name;
    std::string file;  // the file that the name must (inside) or must not (outside) open
    bool inside;
  } cases[] = {
      {{"-f"}, absolute.substr(1), absolute, false},
      {{"-f", absolute.substr(0, second)}, absolute.substr(second + 1), absolute, false},
      {{"-f", "/Extra"}, "sound.wav", game_.PathOf("Extra/sound.wav"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.tokens) + " " + c.name);
    gDataFolder = ParseCommandLine(c.tokens).dataFolder;
    const OpenWatch watch(c.file);
    gSoundManager.LoadSoundFile(SOUND_SE, 0, c.name);
    EXPECT_EQ(watch.Opened(), c.inside);
  }
  gDataFolder = "Data/";
}

// The files of a game's data folder as archive entries, each name after `prefix` ("Data/..." below it).
std::vector<test::ArchivePackFile> DataEntries(const test::TempGameFolder& game, const std::string& prefix) {
  std::vector<test::ArchivePackFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(game.PathOf("Data"))) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), game.Path()).generic_string();
    files.push_back({prefix + relative, game.ReadFile(relative)});
  }
  return files;
}

std::vector<std::string>* gCandidatesSeen = nullptr;
void SeeCandidate(const std::string& candidate) { gCandidatesSeen->push_back(candidate); }

class ArchivesAboveTheGameFolderTest : public test::FreshGameTest {
 protected:
  void TearDown() override {
    gArchiveCandidateWatch = nullptr;
    EndFileLayer();
    platform::PlatformQuit();
    test::ResetGlobalDatabases();
    gSystem = Zere_System();
    gSceneController = SceneController();
  }
};

// Archives planted where others may write, one for the game folder itself (beside it) and one for the folder
// above it, holding another game's data under the names the game reads: the game, plain or archived, starts
// and reads its own data, the file layer never looks at a candidate at or above the game folder (its
// candidate watch tells) and the planted archives are never opened (the system's open events tell).
TEST_F(ArchivesAboveTheGameFolderTest, AnArchiveAtOrAboveTheGameFolderIsNeverLookedAt) {
  test::TempGameFolder other;
  test::SmallGame planted;
  planted.screenWidth = 800;
  planted.screenHeight = 600;
  test::WriteSmallGame(other, planted);
  const char* const kDataFiles[] = {"BasicData/Zere.dat", "BasicData/CommonEvent.dat",
                                    "BasicData/DataBase.dat", "BasicData/SysDataBase.dat",
                                    "MapData/Start.mps"};
  for (const bool archived : {false, true}) {
    SCOPED_TRACE(archived ? "an archived game" : "a plain game");
    test::TempGameFolder above;
    above.MakeFolder("shared");
    const std::string game = above.PathOf("shared/victim/");
    std::map<std::string, std::string> own;
    {
      test::TempGameFolder made;
      test::WriteSmallGame(made);
      for (const char* file : kDataFiles) own[file] = made.ReadFile(std::string("Data/") + file);
      if (archived) test::PackDataFolder(made.Path());
      fs::rename(fs::path(made.Path()).parent_path(), fs::path(game).parent_path());
    }
    test::ArchivePackOptions options;
    options.keyString = archived ? BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED) : "";
    above.WriteFile("shared.tarv", test::PackArchive(DataEntries(other, "victim/"), options));
    above.WriteFile("shared/victim.tarv", test::PackArchive(DataEntries(other, ""), options));
    const OpenWatch atTheFolder(above.PathOf("shared/victim.tarv"));
    const OpenWatch aboveIt(above.PathOf("shared.tarv"));
    std::vector<std::string> seen;
    gCandidatesSeen = &seen;
    gArchiveCandidateWatch = &SeeCandidate;

    RunState state;
    state.tokens = {game};
    state.hiddenWindow = true;
    ASSERT_TRUE(RunStartUp(state));
    EXPECT_EQ(gScreenWidth, 640) << "start-up read the game's own Zere.dat";
    for (const char* file : kDataFiles) {
      SCOPED_TRACE(file);
      std::vector<uint8_t> bytes;
      EXPECT_TRUE(ReadGameNamedFile(gDataPath + file, bytes));
      EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == own[file]) << "a game's read takes its own file";
      FileDataStream stream;
      EXPECT_TRUE(stream.Load(gDataPath + file));
      EXPECT_TRUE(std::string(stream.buffer.begin(), stream.buffer.begin() + stream.size) == own[file])
          << "a loader's read takes its own file";
    }
    gArchiveCandidateWatch = nullptr;
    for (const std::string& candidate : seen) {
      EXPECT_TRUE(candidate.size() > game.size() && candidate.compare(0, game.size(), game) == 0)
          << candidate << ": a candidate at or above the game folder was looked at";
    }
    if (archived) {
      EXPECT_NE(std::find(seen.begin(), seen.end(), game + "Data.tarv"), seen.end())
          << "the first candidate is the game folder's own child";
    }
    EXPECT_FALSE(atTheFolder.Opened()) << "the archive beside the game folder was opened";
    EXPECT_FALSE(aboveIt.Opened()) << "the archive above the game folder was opened";
    EndFileLayer();
    platform::PlatformQuit();
  }
}

}  // namespace
