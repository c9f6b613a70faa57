// Every route by which a game opens a file, against links in the game folder that lead out of it: a link
// named in other letter case, a link in a middle folder and a link to a file. Whatever the route, the files
// outside stay as they were, nothing new appears there, and nothing read from them reaches the game.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/sample_game.h"
#include "data/event_command.h"
#include "files/download_merge.h"
#include "files/error_log.h"
#include "files/file_layer.h"
#include "files/held_folder.h"
#include "files/key_file.h"
#include "files/probe_archive.h"
#include "files/safe_path.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/zere_interpreter.h"
#include "net/net_download.h"
#include "runtime/screenshot.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/zere_ini_settings.h"
#include "support/folder_forms.h"
#include "support/local_http_server.h"
#include "variables/zere_variables.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kTarget = 3000001, kName = 3000003, kValue = 2000001;
const std::string kSecret = "secret";

// Command 122 with a file operation on string variable kTarget.
EventCommand FileOp(int32_t op, const std::string& source) {
  return test::Command({122, kTarget, op << 8, 0}, {source});
}

// How a path reaches a file through a link that leads out of the game folder.
struct LinkForm {
  const char* what;
  std::function<std::string(const std::string& file)> path;
};

// A route: the commands run on `path`, and what the game got back (empty for writes).
struct Route {
  const char* what;
  const char* file;  // the file (outside) that the route's path names
  std::function<std::string(const std::string& path)> run;
};

class EscapeRoutesTest : public test::SaveGameTest {
 protected:
  void SetUp() override {
    test::SaveGameTest::SetUp();
    for (const char* name : kOutsideFiles) {
      outside_.WriteFile(name, kSecret);
      outside_.WriteFile(std::string("deep/") + name, kSecret);
    }
    outside_.WriteFile("data.csv", "\"H\",\r\n4242,\r\n");
    outside_.WriteFile("deep/data.csv", "\"H\",\r\n4242,\r\n");
    EXPECT_EQ(symlink(outside_.Path().c_str(), game_.PathOf("esc").c_str()), 0);
    game_.MakeFolder("inner");
    EXPECT_EQ(symlink(outside_.Path().c_str(), game_.PathOf("inner/esc").c_str()), 0);
    for (const char* name : kOutsideFiles) {
      EXPECT_EQ(symlink(outside_.PathOf(name).c_str(), game_.PathOf(std::string("lnk_") + name).c_str()), 0);
    }
    EXPECT_EQ(symlink(outside_.PathOf("data.csv").c_str(), game_.PathOf("lnk_data.csv").c_str()), 0);
  }

  void TearDown() override {
    gEventsHalted = 0;
    gNetDownload.Reset();
    test::SaveGameTest::TearDown();
  }

  void Run(std::vector<EventCommand> commands) { RunCommands(std::move(commands)); }

  // The folder query's answer ("1" or "0") to each query.
  void ExpectFolderAnswers(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [query, answer] : cases) {
      SCOPED_TRACE(query);
      Run({FileOp(5, "<<GET_DIRECTORY_EXIST>>" + query)});
      EXPECT_EQ(gVariables.GetString(kTarget), answer);
    }
  }

  // Every file below the outside folder with its bytes.
  std::map<std::string, std::string> OutsideTree() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(outside_.Path())) {
      const std::string relative = fs::relative(entry.path(), outside_.Path()).string();
      tree[relative] = entry.is_regular_file() ? outside_.ReadFile(relative) : "(folder)";
    }
    return tree;
  }

  static constexpr const char* kOutsideFiles[] = {"secret.txt", "note.txt", "save.sav", "vars.sav",
                                                  "read.sav",   "out.csv",  "shot.jpg", "copy.txt"};
  test::TempGameFolder outside_;
  test::RuntimeErrorCapture reports_;  // refusals report; the report must not wait for a key
};

TEST_F(EscapeRoutesTest, NoRouteReadsOrWritesThroughALinkThatLeavesTheGameFolder) {
  const LinkForm forms[] = {
      {"a link named in other letter case", [](const std::string& file) { return "ESC/" + file; }},
      {"a link in a middle folder", [](const std::string& file) { return "Inner/Esc/deep/" + file; }},
      {"a link to a file", [](const std::string& file) { return "LNK_" + file; }},
  };
  auto text = [] { return gVariables.GetString(kTarget); };
  const Route routes[] = {
      {"text read", "secret.txt",
       [&](const std::string& p) {
         Run({FileOp(5, p)});
         return text();
       }},
      {"Base64 read", "secret.txt",
       [&](const std::string& p) {
         Run({FileOp(14, p)});
         return text();
       }},
      {"exists query", "secret.txt",
       [&](const std::string& p) {
         Run({FileOp(5, "<<GET_FILE_EXIST>>" + p)});
         return text() == "1" ? kSecret : text();
       }},
      {"folder list", "",
       [&](const std::string& p) {
         Run({FileOp(7, p.substr(0, p.rfind('/') == std::string::npos ? p.size() : p.rfind('/')))});
         return text().find("secret.txt") != std::string::npos ? kSecret : text();
       }},
      {"text write", "note.txt",
       [&](const std::string& p) {
         Run({FileOp(6, p)});
         return std::string();
       }},
      {"save", "save.sav",
       [&](const std::string& p) {
         gVariables.SetString(kName, p);
         Run({test::Command({220, 0, kName})});
         return std::string();
       }},
      {"save-file variable write", "vars.sav",
       [&](const std::string& p) {
         gVariables.SetString(kName, p);
         Run({test::Command({222, kValue, kName, 2000002})});
         gSaveManager.FlushPendingWrites();
         return std::string();
       }},
      {"save-file variable read", "read.sav",
       [&](const std::string& p) {
         gVariables.SetString(kName, p);
         Run({test::Command({221, kValue, kName, 2000002})});
         return std::string();
       }},
      {"CSV import", "data.csv",
       [&](const std::string& p) {
         Run({test::Command({251, 0, 0, 1, 0}, {p})});
         return std::to_string(gVariables.GetValue(test::kSavedCell)) == "4242" ? kSecret : std::string();
       }},
      {"CSV export", "out.csv",
       [&](const std::string& p) {
         Run({test::Command({251, 0, 0, 1, 1 << 12}, {p})});
         return std::string();
       }},
      {"screen JPEG", "shot.jpg",
       [&](const std::string& p) {
         Run({test::Command({10001, 17}, {p})});
         return std::string();
       }},
      {"copy into the folder", "secret.txt",
       [&](const std::string& p) {
         Run({test::Command({10001, 18}, {p + ">>copied.txt"})});
         return game_.ReadFile("copied.txt");
       }},
      {"copy out of the folder", "copy.txt",
       [&](const std::string& p) {
         game_.WriteFile("mine.txt", "mine");
         Run({test::Command({10001, 18}, {"mine.txt>>" + p})});
         return std::string();
       }},
      {"folder creation", "made",
       [&](const std::string& p) {
         Run({test::Command({10001, 16}, {p})});
         return std::string();
       }},
  };
  const std::map<std::string, std::string> before = OutsideTree();
  for (const LinkForm& form : forms) {
    for (const Route& route : routes) {
      if (std::string(form.what) == "a link to a file" &&
          std::string(route.file).find('.') == std::string::npos)
        continue;  // a link to a file names no folder
      const std::string path = form.path(route.file);
      SCOPED_TRACE(std::string(route.what) + " through " + form.what + ": " + path);
      gVariables.SetString(kTarget, "before");
      const std::string got = route.run(path);
      EXPECT_EQ(got.find(kSecret), std::string::npos) << "the outside file was read: " << got;
      EXPECT_EQ(got.find("c2VjcmV0"), std::string::npos) << "the outside file was read as Base64";
      EXPECT_EQ(OutsideTree(), before) << "a file outside the game folder was changed, made or renamed";
    }
  }
}

// The same routes write and read inside the game folder, so the refusals above are not a route that never
// works: a link inside the folder that stays inside is followed.
TEST_F(EscapeRoutesTest, RoutesStillWorkInsideTheGameFolderAndThroughInnerLinks) {
  game_.MakeFolder("real");
  ASSERT_EQ(symlink(game_.PathOf("real").c_str(), game_.PathOf("alias").c_str()), 0);
  Run({test::Command({122, kTarget, 0, 0}, {"inside"}), FileOp(6, "ALIAS/note.txt")});
  EXPECT_EQ(game_.ReadFile("real/note.txt"), "inside");
  Run({FileOp(5, "Alias/NOTE.txt")});
  EXPECT_EQ(gVariables.GetString(kTarget), "inside");
  gVariables.SetString(kName, "ALIAS/mine.sav");
  Run({test::Command({220, 0, kName})});
  EXPECT_TRUE(game_.Exists("real/mine.sav"));
  Run({test::Command({251, 0, 0, 1, 1 << 12}, {"alias/out.csv"})});
  EXPECT_TRUE(game_.Exists("real/out.csv"));
  Run({test::Command({10001, 18}, {"alias/note.txt>>Alias/copy.txt"})});
  EXPECT_EQ(game_.ReadFile("real/copy.txt"), "inside");
  Run({test::Command({10001, 16}, {"alias/made"})});
  EXPECT_TRUE(game_.Exists("real/made"));
}

// A download writes its answer to the target's name with "_tmp" after it, then moves that file over the
// target: a name planted there that leads out of the game folder is passed over for the next free name.
TEST_F(EscapeRoutesTest, ADownloadNeverWritesThroughAPlantedTemporaryName) {
  struct Case {
    const char* what;
    const char* target;
    std::function<int(const std::string& planted)> plant;
  };
  const Case cases[] = {
      {"a link to a file outside", "got.txt",
       [&](const std::string& planted) {
         return symlink(outside_.PathOf("note.txt").c_str(), planted.c_str());
       }},
      {"a link to a missing file outside", "new.txt",
       [&](const std::string& planted) {
         return symlink(outside_.PathOf("made.txt").c_str(), planted.c_str());
       }},
      {"a second name of a file outside", "hard.txt",
       [&](const std::string& planted) {
         return link(outside_.PathOf("copy.txt").c_str(), planted.c_str());
       }},
  };
  test::LocalHttpServer server;
  server.Route("/answer.txt", {.body = "answer"});
  gProxy = "NO";
  const std::map<std::string, std::string> before = OutsideTree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string planted = game_.PathOf(std::string(c.target) + "_tmp");
    if (c.plant(planted) != 0) {
      ADD_FAILURE() << "cannot plant " << planted << " (errno " << errno << ")";
      continue;
    }
    Run({test::Command({260, 0, 0}, {server.Url("/answer.txt"), c.target})});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gNetDownload.busy && std::chrono::steady_clock::now() < end) {
      gNetDownload.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(gNetDownload.busy);
    EXPECT_EQ(OutsideTree(), before) << "a file outside the game folder was changed or made";
    EXPECT_EQ(game_.ReadFile(c.target), "answer") << "the download still arrives";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game_.PathOf(c.target))))
        << "a file of the game's own";
  }
  gNetDownload.Reset();
}

// The start-up merge of waiting downloads moves only what lies inside the game folder and follows no link:
// a download folder that is a link is not merged, and a merge target that is a link is not merged into
// (what would go there waits).
TEST_F(EscapeRoutesTest, TheDownloadMergeMovesNothingThroughALink) {
  struct Case {
    const char* what;
    const char* link;     // made in the game folder, leading to the outside folder's "deep"
    const char* planted;  // a file waiting in the download folder ("" for none)
  };
  const Case cases[] = {
      {"the download folder is a link", "Data/_NetDownloadData", ""},
      {"a merge target is a link", "Data/x", "Data/_NetDownloadData/x/planted.txt"},
      {"a merge target named in other letter case is a link", "Data/Up",
       "Data/_NetDownloadData/UP/planted.txt"},
      {"a merge target in a middle folder is a link", "Data/mid/esc",
       "Data/_NetDownloadData/Mid/Esc/planted.txt"},
  };
  const std::map<std::string, std::string> before = OutsideTree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempGameFolder game;
    game.MakeFolder("Data/mid");
    if (*c.planted) game.WriteFile(c.planted, "planted");
    ASSERT_EQ(symlink(outside_.PathOf("deep").c_str(), game.PathOf(c.link).c_str()), 0);
    ASSERT_TRUE(HoldGameFolder(game.Path())) << "the game this merge starts";
    MergeDownloadedData({game.Path(), "Data/"});
    EXPECT_EQ(OutsideTree(), before) << "a file outside the game folder was moved away, changed or made";
    EXPECT_FALSE(game.Exists("Data/secret.txt")) << "a file of the outside folder was moved in";
    if (*c.planted) {
      EXPECT_EQ(game.ReadFile(c.planted), "planted") << "what cannot be merged waits";
    }
  }
}

// The merge still moves real files into real folders, and a link waiting in the download folder moves as
// the link itself (what it leads to stays where it is).
TEST_F(EscapeRoutesTest, TheDownloadMergeMovesRealFilesAndALinkAsItself) {
  test::TempGameFolder game;
  game.WriteFile("Data/Map/old.png", "old");
  game.WriteFile("Data/_NetDownloadData/Map/new.png", "new");
  game.WriteFile("Data/_NetDownloadData/MAP/old.png", "newer");
  ASSERT_EQ(symlink(outside_.PathOf("secret.txt").c_str(),
                    game.PathOf("Data/_NetDownloadData/Map/lnk.txt").c_str()),
            0);
  const std::map<std::string, std::string> before = OutsideTree();
  ASSERT_TRUE(HoldGameFolder(game.Path())) << "the game this merge starts";
  MergeDownloadedData({game.Path(), "Data/"});
  EXPECT_EQ(game.ReadFile("Data/Map/new.png"), "new");
  EXPECT_EQ(game.ReadFile("Data/Map/old.png"), "newer");
  EXPECT_TRUE(fs::is_symlink(game.PathOf("Data/Map/lnk.txt"))) << "the link itself, not a copy through it";
  EXPECT_EQ(fs::read_symlink(game.PathOf("Data/Map/lnk.txt")), outside_.PathOf("secret.txt"));
  EXPECT_FALSE(game.Exists("Data/_NetDownloadData"));
  EXPECT_EQ(OutsideTree(), before);
}

// The screen JPEG (command 10001) and the player's screenshot go through a temporary file made fresh beside
// the target: a name planted where a temporary file was once made (a link, or a second name of a file
// outside) never receives the image, and the image still arrives. (A link planted at the JPEG's old
// temporary name was never followed; that case pins that it still is not.)
TEST_F(EscapeRoutesTest, ScreenImagesNeverWriteThroughAPlantedTemporaryName) {
  struct Case {
    const char* what;
    const char* target;  // in the game folder; the planted name is this with ".tmp" after it
    bool hardLink;       // else a symbolic link
    bool arrives;        // the image is claimed to arrive (the control makes no claim)
    std::function<void()> save;
  };
  const Case cases[] = {
      {"screen JPEG, a second name of a file outside", "own.jpg", true, true,
       [&] {
         Run({test::Command({10001, 17}, {"own.jpg"})});
       }},
      {"screen JPEG, a link to a file outside", "mine.jpg", false, false,
       [&] {
         Run({test::Command({10001, 17}, {"mine.jpg"})});
       }},
      {"screenshot, a second name of a file outside", "ScreenShot_a.png", true, true,
       [&] { SaveScreenshot("ScreenShot_a.png"); }},
      {"screenshot, a link to a file outside", "ScreenShot_b.png", false, true,
       [&] { SaveScreenshot("ScreenShot_b.png"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string outsideName = std::string("kept_") + c.target;
    outside_.WriteFile(outsideName, kSecret);
    const std::string file = outside_.PathOf(outsideName);
    const std::string planted = game_.PathOf(std::string(c.target) + ".tmp");
    ASSERT_EQ(c.hardLink ? link(file.c_str(), planted.c_str()) : symlink(file.c_str(), planted.c_str()), 0)
        << "errno " << errno;
    c.save();
    EXPECT_EQ(outside_.ReadFile(outsideName), kSecret) << "the file outside the game folder was written";
    if (!c.arrives) continue;
    const std::string image = game_.ReadFile(c.target);
    EXPECT_TRUE(image.rfind("\xFF\xD8", 0) == 0 || image.rfind("\x89PNG", 0) == 0) << "the image arrives";
  }
}

// Folders made for a file's path are made in their parent held open and checked: a thread that swaps a
// folder of the path for a link leading out, again and again, never gets one made outside.
TEST_F(EscapeRoutesTest, FolderCreationNeverFollowsAFolderSwappedForALink) {
  test::TempGameFolder game;
  game.MakeFolder("swap");
  ASSERT_EQ(symlink(outside_.Path().c_str(), game.PathOf("other").c_str()), 0);
  ASSERT_TRUE(HoldGameFolder(game.Path())) << "the game that makes the folders";
  const std::map<std::string, std::string> before = OutsideTree();
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const std::string a = game.PathOf("swap"), b = game.PathOf("other");
    while (!stop) renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  });
  for (int i = 0; i < 3000; ++i) CreatePathFolders("swap/made" + std::to_string(i) + "/f.txt", game.Path());
  stop = true;
  swapper.join();
  EXPECT_EQ(OutsideTree(), before) << "a folder was made outside the game folder";
}

// The folder query reads an archive that stands for a folder only as a game's reads do: one that is a link
// leading out answers as if nothing were there; one inside answers.
TEST_F(EscapeRoutesTest, TheFolderQueryDoesNotLookIntoAnArchiveThatLeadsOut) {
  outside_.WriteFile("pack.tarv", test::PackArchive({{"sub/inner.txt", kSecret}}, {}));
  ASSERT_EQ(symlink(outside_.PathOf("pack.tarv").c_str(), game_.PathOf("Pack.tarv").c_str()), 0);
  game_.WriteFile("Own.tarv", test::PackArchive({{"sub/inner.txt", "own"}}, {}));
  ExpectFolderAnswers({
      {"Pack/sub", "0"},
      {"PACK/sub/", "0"},
      {"Own/sub", "1"},
      {"own/sub/", "1"},
  });
}

// A folder query with a wildcard lists the folder: an entry that is a link leading out of the game folder
// is not there (its target being a folder is not revealed), while links and folders inside still answer.
TEST_F(EscapeRoutesTest, TheFolderQueryDoesNotFollowAListedLinkThatLeadsOut) {
  game_.MakeFolder("keep/room");
  ASSERT_EQ(symlink(game_.PathOf("keep/room").c_str(), game_.PathOf("hall").c_str()), 0);
  ExpectFolderAnswers({
      {"es*", "0"},        // "esc", a link to the outside folder
      {"inner/e?c", "0"},  // the same in a folder below
      {"ha*", "1"},        // "hall", a link to a folder inside
      {"kee?", "1"},       // a folder
      {"keep/r*", "1"},
  });
}

// The error log takes lines of a game's own text; it is appended to only as a plain file of its own: a
// symbolic or hard link planted at its name leaves the file it leads to as it was.
TEST_F(EscapeRoutesTest, TheErrorLogNeverAppendsThroughALink) {
  const struct {
    const char* what;
    std::function<void(const std::string& log)> plant;
    bool appended;
  } cases[] = {
      {"a symbolic link",
       [&](const std::string& log) { fs::create_symlink(outside_.PathOf("note.txt"), log); }, false},
      {"a hard link", [&](const std::string& log) { fs::create_hard_link(outside_.PathOf("note.txt"), log); },
       false},
      {"a plain log of its own",
       [&](const std::string& log) { fs::copy_file(outside_.PathOf("note.txt"), log); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempGameFolder game;
    c.plant(game.PathOf("Zere_ErrorLog.txt"));
    ASSERT_TRUE(HoldGameFolder(game.Path())) << "the game this log belongs to";
    EXPECT_EQ(AppendErrorLogIn(game.Path(), "line"), c.appended);
    EXPECT_EQ(outside_.ReadFile("note.txt"), kSecret);
    EXPECT_EQ(game.ReadFile("Zere_ErrorLog.txt"), c.appended ? kSecret + "line\r\n" : kSecret);
  }
}

// A name whose last name is empty or "." names a folder, never a file: every read takes a file so named as
// missing, the game's data files too (the Base64 read's refusal tests the name as given, which ends in no
// data file's name), in a plain game and from the game's archive; the folder forms of a folder still answer
// and list.
TEST_F(EscapeRoutesTest, ANameInFolderFormReadsNoFile) {
  game_.WriteFile("note.txt", kSecret);
  const char* const files[] = {
      "Data/BasicData/DataBase.dat", "Data/BasicData/SysDataBase.dat", "Data/BasicData/CommonEvent.dat",
      "Data/MapData/Start.mps",      "Data/BasicData/Zere.dat",        "note.txt",
  };
  auto text = [] { return gVariables.GetString(kTarget); };
  for (const bool archived : {false, true}) {
    SCOPED_TRACE(archived ? "an archived game" : "a plain game");
    if (archived) {
      test::PackDataFolder(game_.Path());
      SetArchiveExt("tarv");
      const std::string key = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
      SetArchiveKeyString(&key);
    }
    Run({FileOp(14, "Data/BasicData/Zere.dat")});
    EXPECT_NE(text(), "<NoFile>") << "the file itself reads";
    Run({FileOp(5, "<<GET_FILE_EXIST>>Data/MapData/Start.mps")});
    EXPECT_EQ(text(), "1") << "the file itself is found";
    for (const char* file : files) {
      for (const test::FolderForm& f : test::FolderForms()) {
        const std::string name = f.form(file);
        SCOPED_TRACE(std::string(f.what) + ": " + name);
        reports_.Clear();
        gVariables.SetString(kTarget, "before");
        Run({FileOp(14, name)});
        EXPECT_EQ(text(), "<NoFile>") << "the Base64 read finds no file";
        EXPECT_EQ(reports_.Reports().size(), 0u) << "nothing is reported";
        Run({FileOp(5, name)});
        EXPECT_EQ(text(), "<NoFile>") << "the text read finds no file";
        Run({FileOp(5, "<<GET_FILE_EXIST>>" + name)});
        EXPECT_EQ(text(), "0") << "the exists query finds no file";
      }
    }
    // The folder query drops one final separator, then takes what is left as the folder it names.
    ExpectFolderAnswers({
        {"Data/BasicData/", "1"},
        {"Data/BasicData//", "1"},
        {"Data/BasicData/.", "1"},
        {"Data/BasicData/Zere.dat//", "0"},
    });
    if (archived) continue;  // the folder list reads plain folders only
    for (const std::string name : {"Data/BasicData/", "Data\\BasicData\\"}) {
      SCOPED_TRACE("folder list of " + name);
      Run({FileOp(7, name)});
      EXPECT_NE(text().find("Zere.dat"), std::string::npos) << text();
    }
  }
}

// The special system command takes the same safe-path rule as the other file commands: names that climb,
// name a drive or start at the root do nothing and report nothing.
TEST_F(EscapeRoutesTest, SystemCommandRefusesUnsafePathsSilently) {
  game_.WriteFile("mine.txt", "mine");
  const std::string outsideName = fs::path(outside_.Path()).parent_path().filename().string();
  for (const std::string& target : {"../" + outsideName + "/copy.txt", outside_.PathOf("copy.txt")}) {
    SCOPED_TRACE(target);
    Run({test::Command({10001, 18}, {"mine.txt>>" + target})});
    Run({test::Command({10001, 18}, {outside_.PathOf("secret.txt") + ">>got.txt"})});
    Run({test::Command({10001, 16}, {outside_.PathOf("made")})});
    Run({test::Command({10001, 17}, {outside_.PathOf("shot.jpg")})});
  }
  EXPECT_EQ(outside_.ReadFile("copy.txt"), kSecret);
  EXPECT_EQ(outside_.ReadFile("shot.jpg"), kSecret);
  EXPECT_FALSE(game_.Exists("got.txt"));
  EXPECT_FALSE(outside_.Exists("made"));
  EXPECT_TRUE(reports_.Reports().empty());
}

}  // namespace
