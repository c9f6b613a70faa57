// A save that fails at any stage keeps the previous file loadable and reports the failure; a save cut short
// by the end of the process leaves the previous or the new file; a damaged file never half-loads the live
// game.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "authoring/save_file_writer.h"
#include "files/replace_file.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/scene_controller.h"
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
    EXPECT_EQ(reports_.Reports()[0].line2, SaveKeyOf(SavePath(1, kPrefix))) << "the key names the file";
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

}  // namespace
