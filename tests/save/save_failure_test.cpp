// A save that fails at any stage keeps the previous file loadable and reports the failure; a save cut short
// by the end of the process leaves the previous or the new file; a damaged file never half-loads the live
// game.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "authoring/save_file_writer.h"
#include "files/contained_path.h"
#include "files/held_folder.h"
#include "files/replace_file.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/scene_controller.h"
#include "support/writes_refused.h"
#include "variables/zere_variables.h"

namespace {

using test::kSavedVariable;

constexpr char kPrefix[] = "Save/SaveData";

class SaveFailureTest : public test::SaveGameTest {
 protected:
  // The value that slot 1 holds, read in a fresh manager (0 when it does not load).
  int32_t SlotValue() {
    ReplaceSaveManager(SaveManager());
    const int32_t value = gSaveManager.ReadValueFromFile(1, kSavedVariable, kPrefix);
    ReplaceSaveManager(SaveManager());
    return value;
  }
  test::RuntimeErrorCapture reports_;
};

TEST_F(SaveFailureTest, AFailureAtEveryStageKeepsThePreviousSave) {
  ChangeLiveGame(1);
  ASSERT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  const ReplaceStage stages[] = {REPLACE_FAIL_CREATE, REPLACE_FAIL_WRITE, REPLACE_FAIL_SYNC, REPLACE_FAIL_CLOSE,
                                 REPLACE_FAIL_RENAME};
  for (const ReplaceStage stage : stages) {
    gVariables.SetValue(kSavedVariable, 100 + stage);
    reports_.Clear();
    gReplaceFileFault = stage;
    const bool saved = gSaveManager.SaveToFile(1, kPrefix);
    gSaveManager.WriteValueToFile(2, kSavedVariable, 5, kPrefix);
    gSaveManager.FlushPendingWrites();
    gReplaceFileFault = REPLACE_FAIL_NONE;
    EXPECT_FALSE(saved) << "stage " << stage;
    ASSERT_EQ(reports_.Reports().size(), 2u) << "stage " << stage;
    EXPECT_EQ(reports_.Reports()[0].line2, game_.PathOf(SlotFile(1))) << "the file as it stands names it";
    EXPECT_EQ(reports_.Reports()[1].line3, "セーブデータへの変数の書き込み(フレーム終了時処理)");
    EXPECT_EQ(SlotValue(), 1) << "stage " << stage;
    EXPECT_FALSE(game_.Exists(SlotFile(2))) << "stage " << stage;
  }
}

TEST_F(SaveFailureTest, AFullDiskKeepsThePreviousSave) {
  ChangeLiveGame(1);
  ASSERT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  const size_t size = game_.ReadFile(SlotFile(1)).size();
  // A file-size limit below the file's size stands for a disk that fills up while the file is written.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{rlim_t(size / 2), rlim_t(size / 2)};
    setrlimit(RLIMIT_FSIZE, &limit);
    gVariables.SetValue(kSavedVariable, 2);
    _exit(gSaveManager.SaveToFile(1, kPrefix) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports failure";
  EXPECT_EQ(SlotValue(), 1);
}

TEST_F(SaveFailureTest, AProcessKilledWhileSavingLeavesALoadableSave) {
  ChangeLiveGame(1);
  ASSERT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  for (const int delayUs : {300, 2000, 9000}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int32_t n = 2;; ++n) {
        gVariables.SetValue(kSavedVariable, n);
        gSaveManager.SaveToFile(1, kPrefix);
      }
    }
    usleep(useconds_t(delayUs));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_GE(SlotValue(), 1) << "after " << delayUs << " us the previous or a new save loads";
    EXPECT_TRUE(reports_.Reports().empty()) << testing::PrintToString(reports_.Lines());
  }
}

// Runs `body` in a child process with mounts of its own, which vanish with it; its exit code, or kNoMounts
// where the system allows this process no mounts.
constexpr int kNoMounts = 99;
int WithOwnMounts(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      _exit(kNoMounts);
    }
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Mounts a file system of `kilobytes` on the existing `folder`.
bool MountSmallFileSystem(const std::string& folder, int kilobytes) {
  const std::string size = "size=" + std::to_string(kilobytes) + "k";
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

// Fills the file system of `folder` with a file of its own.
void FillFileSystem(const std::string& folder) {
  const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const std::vector<char> block(4096, 'f');
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  if (fd >= 0) close(fd);
}

constexpr char kDiskFull[] = "セーブ処理エラー：ハードディスク容量が足りませんでした";

// The free space is asked of the file system that the save file goes to, not the game folder's: a full
// save folder on a file system of its own gets the disk-full text, and a save folder with room is written
// while the game folder's file system is full.
TEST_F(SaveFailureTest, FreeSpaceIsThatOfTheFileSystemTheSaveGoesTo) {
  ChangeLiveGame(1);
  game_.MakeFolder("save");  // as a first save creates it
  const std::string saveFolder = game_.PathOf("save");
  const int fullSaveFolder = WithOwnMounts([&] {
    if (!MountSmallFileSystem(saveFolder, 64)) return kNoMounts;
    // The held game folder belongs to the mounts it was opened among: the game is taken as started among
    // these.
    if (!HoldGameFolder(game_.Path())) return 5;
    FillFileSystem(saveFolder);
    reports_.Clear();
    if (gSaveManager.SaveToFile(1, kPrefix)) return 1;
    if (reports_.Reports().size() != 1) return 2;
    return reports_.Reports()[0].line1 == kDiskFull ? 0 : 3;
  });
  if (fullSaveFolder == kNoMounts) GTEST_SKIP() << "this system lets the test mount no file system";
  EXPECT_EQ(fullSaveFolder, 0)
      << "1: saved, 2: not one report, 3: another text than the disk-full one, 5: the folder not held";
  const int fullGameFolder = WithOwnMounts([&] {
    if (!MountSmallFileSystem(game_.Path(), 64)) return kNoMounts;
    if (mkdir(saveFolder.c_str(), 0755) != 0 || !MountSmallFileSystem(saveFolder, 4096)) return 4;
    // The game holds its folder from start-up on: one mounted there afterwards is not its folder, so the
    // game is taken as started in the mounted one.
    if (!HoldGameFolder(game_.Path())) return 5;
    FillFileSystem(game_.Path());
    reports_.Clear();
    if (!gSaveManager.SaveToFile(1, kPrefix)) return 1;
    return game_.Exists(SlotFile(1)) && reports_.Reports().empty() ? 0 : 2;
  });
  EXPECT_EQ(fullGameFolder, 0)
      << "1: refused, 2: no file or a report, 4: no save folder mounted, 5: the folder not held";
}

// A write that the disk refuses as full gets the disk-full text whatever the free space said before.
TEST_F(SaveFailureTest, ADiskFullErrorOfTheWriteGetsTheDiskFullText) {
  ChangeLiveGame(1);
  for (const ReplaceStage stage : {REPLACE_FAIL_WRITE, REPLACE_FAIL_SYNC, REPLACE_FAIL_CLOSE}) {
    reports_.Clear();
    gReplaceFileFault = stage;
    gReplaceFileFaultError = ENOSPC;
    const bool saved = gSaveManager.SaveToFile(1, kPrefix);
    gReplaceFileFault = REPLACE_FAIL_NONE;
    gReplaceFileFaultError = EIO;
    EXPECT_FALSE(saved) << "stage " << stage;
    ASSERT_EQ(reports_.Reports().size(), 1u) << "stage " << stage;
    EXPECT_EQ(reports_.Reports()[0].line1, kDiskFull) << "stage " << stage;
  }
}

// The box keeps its text, which blames access rights whatever the cause; the system's reason goes to standard
// error beside it, with the file named as it stands on disk (the save folder here spelt in capitals).
TEST_F(SaveFailureTest, TheSystemsReasonForAFailedSaveGoesToStandardError) {
  ChangeLiveGame(1);
  game_.MakeFolder("SAVE");
  gReplaceFileFault = REPLACE_FAIL_CREATE;
  gReplaceFileFaultError = EMFILE;
  testing::internal::CaptureStderr();
  const bool saved = gSaveManager.SaveToFile(1, kPrefix);
  const std::string err = testing::internal::GetCapturedStderr();
  gReplaceFileFault = REPLACE_FAIL_NONE;
  gReplaceFileFaultError = EIO;
  EXPECT_FALSE(saved);
  ASSERT_EQ(reports_.Reports().size(), 1u);
  EXPECT_EQ(reports_.Reports()[0].line1,
            "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください");
  EXPECT_NE(err.find("save: cannot write " + game_.Path() + "SAVE/savedata01.sav: Too many open files\n"),
            std::string::npos)
      << err;
}

// In a game folder of another user the save folder cannot be made: the line names that refusal (not the
// missing folder the file's open then finds) and the file where it would be made.
TEST_F(SaveFailureTest, ASaveInAFolderOfAnotherUserNamesTheRefusal) {
  ChangeLiveGame(1);
  std::string err;
  bool saved = true;
  {
    test::WritesRefused refused(game_.Path());
    ASSERT_TRUE(refused.Refused()) << "the folder could not be made another user's";
    testing::internal::CaptureStderr();
    saved = gSaveManager.SaveToFile(1, kPrefix);
    err = testing::internal::GetCapturedStderr();
  }
  EXPECT_FALSE(saved);
  ASSERT_EQ(reports_.Reports().size(), 1u);
  EXPECT_EQ(reports_.Reports()[0].line2, game_.Path() + "save/savedata01.sav")
      << "the game folder as it is spelt, which the report leaves out";
  EXPECT_EQ(err, "save: cannot write " + game_.Path() + "save/savedata01.sav: Permission denied\n");
  EXPECT_FALSE(game_.Exists("save"));
  // The same save in the player's own folder is written.
  EXPECT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  EXPECT_EQ(SlotValue(), 1);
}

// The next save of a slot deletes the temporary files that killed saves of it left beside it.
TEST_F(SaveFailureTest, ASaveDeletesTheTemporariesOfKilledSavesOfItsFile) {
  ChangeLiveGame(1);
  ASSERT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  const std::string left = SlotFile(1) + ".tmp-Q1w2E3", other = SlotFile(2) + ".tmp-Q1w2E3";
  game_.WriteFile(left, "half a save");
  game_.WriteFile(other, "half a save");
  ASSERT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  EXPECT_FALSE(game_.Exists(left));
  EXPECT_TRUE(game_.Exists(other)) << "another slot's is left for its own next save";
}

// Two copies of the game share the save folder. While one writes slot 1 (its temporary file made, not yet
// renamed), the other's save of the same slot, a variable written into that slot's file and the start-up
// sweep leave that temporary, and the first copy's save then lands whole.
TEST_F(SaveFailureTest, AnotherCopysSaveInProgressKeepsItsTemporary) {
  ChangeLiveGame(1);
  ASSERT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  const ContainedTarget slot(game_.Path(), SlotFile(1));
  ASSERT_TRUE(slot);
  std::string temporary;
  const int first = CreateTemporaryAt(slot.Folder(), slot.Name(), temporary);  // the first copy's write
  ASSERT_GE(first, 0);
  ASSERT_TRUE(WriteAll(first, "the first copy's save"));
  const std::string left = "save/" + temporary;

  ChangeLiveGame(2);
  EXPECT_TRUE(gSaveManager.SaveToFile(1, kPrefix));
  EXPECT_TRUE(game_.Exists(left)) << "the second copy's save removed the first's temporary";
  ReplaceSaveManager(SaveManager());  // the file not loaded: the write checks its folder first
  gSaveManager.WriteValueToFile(1, kSavedVariable, 3, kPrefix);
  EXPECT_TRUE(gSaveManager.FlushPendingWrites());
  EXPECT_TRUE(game_.Exists(left)) << "the second copy's variable write removed the first's temporary";
  RemoveLeftSaveTemporaries();
  EXPECT_TRUE(game_.Exists(left)) << "the second copy's start-up removed the first's temporary";

  EXPECT_TRUE(MoveOverTargetAt(slot.Folder(), temporary, slot.Name())) << "the first copy's save failed";
  close(first);
  EXPECT_TRUE(game_.ReadFile(SlotFile(1)) == "the first copy's save") << "the slot holds another save";
  EXPECT_TRUE(reports_.Reports().empty()) << testing::PrintToString(reports_.Lines());
}

// Start-up deletes the temporary files of killed writes in the save folder, and only there.
class SaveFolderSweepTest : public SaveFailureTest {
 protected:
  void SetUp() override {
    for (const char* name : {"Save/SaveData01.sav.tmp-a1B2c3", "Save/notes.txt.tmp-Zz09Aa",
                             "Save/SaveData02.sav", "notes.txt.tmp-Zz09Aa"}) {
      game_.WriteFile(name, "bytes");
    }
    SaveFailureTest::SetUp();
  }
};

TEST_F(SaveFolderSweepTest, StartUpDeletesTheTemporariesOfKilledWritesInTheSaveFolder) {
  EXPECT_FALSE(game_.Exists("Save/SaveData01.sav.tmp-a1B2c3"));
  EXPECT_FALSE(game_.Exists("Save/notes.txt.tmp-Zz09Aa"));
  EXPECT_TRUE(game_.Exists("Save/SaveData02.sav"));
  EXPECT_TRUE(game_.Exists("notes.txt.tmp-Zz09Aa"))
      << "outside the save folder: left to its target's next write";
}

}  // namespace
