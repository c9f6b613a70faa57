// Single variables of save files: reads from the file's snapshot, writes into it at once and into the file
// at the end of the frame, refused IDs and slots.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/save_file_writer.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/error_report.h"
#include "variables/zere_variables.h"

namespace {

using test::kSavedString;
using test::kSavedVariable;

constexpr char kPrefix[] = "Save/SaveData";
// Tells whether a snapshot has a file behind it: 0 while it exists only in memory, 1 once it was
// written to or read from its file.
constexpr int32_t kFileFlag = 9000024;  // system variable 24

class SaveVariablesTest : public test::SaveGameTest {
 protected:
  test::RuntimeErrorCapture reports_;
};

TEST_F(SaveVariablesTest, TwoWritesInAFrameGiveOneFileWriteHoldingBoth) {
  gSaveManager.WriteValueToFile(3, kSavedVariable, 41, kPrefix);
  gSaveManager.WriteStringToFile(3, kSavedString, "note", kPrefix);
  EXPECT_FALSE(game_.Exists(SlotFile(3))) << "nothing is written before the frame ends";
  EXPECT_EQ(gSaveManager.pending.size(), 1u) << "one file waits";
  EXPECT_EQ(gSaveManager.ReadValueFromFile(3, kSavedVariable, kPrefix), 41) << "read after write";
  EXPECT_EQ(gSaveManager.ReadStringFromFile(3, kSavedString, kPrefix), "note");
  EXPECT_EQ(gSaveManager.ReadValueFromFile(3, kFileFlag, kPrefix), 0) << "a snapshot from an empty state";
  // Called by hand in place of the end of a frame, which does not run here.
  EXPECT_TRUE(gSaveManager.FlushPendingWrites());
  EXPECT_TRUE(gSaveManager.pending.empty());
  ASSERT_TRUE(game_.Exists(SlotFile(3)));
  EXPECT_EQ(gSaveManager.ReadValueFromFile(3, kFileFlag, kPrefix), 1) << "written to its file";
  // The empty manager forces the values below to come from the file and not from the snapshot just
  // written.
  ReplaceSaveManager(SaveManager());
  EXPECT_EQ(gSaveManager.ReadValueFromFile(3, kSavedVariable, kPrefix), 41);
  EXPECT_EQ(gSaveManager.ReadStringFromFile(3, kSavedString, kPrefix), "note");
  EXPECT_EQ(gSaveManager.ReadValueFromFile(3, kFileFlag, kPrefix), 1) << "read from its file";
  EXPECT_TRUE(reports_.Reports().empty());
}

TEST_F(SaveVariablesTest, AWriteChangesOnlyTheWrittenVariableOfAnExistingSave) {
  ChangeLiveGame(6);
  ASSERT_TRUE(gSaveManager.SaveToFile(4, kPrefix));
  ReplaceSaveManager(SaveManager());
  // This is variable 2000006, next to the saved 2000005. The manager is empty, so the write has to
  // load the existing file into a snapshot first; starting from an empty state would lose the 6
  // and "text 6" checked below.
  gSaveManager.WriteValueToFile(4, kSavedVariable + 1, 99, kPrefix);
  gSaveManager.FlushPendingWrites();
  ReplaceSaveManager(SaveManager());
  EXPECT_EQ(gSaveManager.ReadValueFromFile(4, kSavedVariable, kPrefix), 6);
  EXPECT_EQ(gSaveManager.ReadValueFromFile(4, kSavedVariable + 1, kPrefix), 99);
  EXPECT_EQ(gSaveManager.ReadStringFromFile(4, kSavedString, kPrefix), "text 6");
}

TEST_F(SaveVariablesTest, RefusedIdsAndSlots) {
  // IDs 1100000 to 1199999 refuse values but accept strings, and 1600000 to 1699999 refuse both.
  // The rows 1099999 and 1700000 lie just outside and must be accepted.
  const struct {
    int32_t id;
    bool valueRefused, stringRefused;
  } cases[] = {
      {1100000, true, false}, {1199999, true, false}, {1600000, true, true},
      {1699999, true, true},  {1099999, false, false}, {1700000, false, false},
  };
  for (const auto& c : cases) {
    // A new manager for each write, so that pending tells about this write alone.
    ReplaceSaveManager(SaveManager());
    reports_.Clear();
    gSaveManager.WriteValueToFile(2, c.id, 5, kPrefix);
    EXPECT_EQ(gSaveManager.pending.empty(), c.valueRefused) << c.id;
    if (c.valueRefused) {
      EXPECT_TRUE(reports_.Reports().empty()) << "a refusal shows nothing, " << c.id;
    }
    ReplaceSaveManager(SaveManager());
    reports_.Clear();
    gSaveManager.WriteStringToFile(2, c.id, "x", kPrefix);
    EXPECT_EQ(gSaveManager.pending.empty(), c.stringRefused) << c.id;
    if (c.stringRefused) {
      EXPECT_TRUE(reports_.Reports().empty()) << "a refusal shows nothing, " << c.id;
    }
  }
  reports_.Clear();
  ReplaceSaveManager(SaveManager());
  // Gives slot 2 a snapshot, so the 0 and the empty string read next are not simply those of a
  // missing file.
  gSaveManager.WriteValueToFile(2, kSavedVariable, 5, kPrefix);
  EXPECT_EQ(gSaveManager.ReadValueFromFile(2, 1100000, kPrefix), 0);
  EXPECT_EQ(gSaveManager.ReadStringFromFile(2, 1600001, kPrefix), "");
  // A negative slot gives 0 for a value but an error text for a string, which callers receive as
  // if it were the content.
  EXPECT_EQ(gSaveManager.ReadValueFromFile(-1, kSavedVariable, kPrefix), 0);
  EXPECT_EQ(gSaveManager.ReadStringFromFile(-1, kSavedString, kPrefix),
            "ERROR -1番目以下のデータを読みに行っています");
  EXPECT_TRUE(reports_.Reports().empty()) << "refusals show nothing";
}

TEST_F(SaveVariablesTest, AFolderThatCannotBeWrittenIsReportedAtOnceAndAtTheFrameEnd) {
  // A plain file of this name keeps a folder of the same name from being created, so every write
  // below it fails.
  game_.WriteFile("blocked", "a file where the folder should be");
  // Slot 0 uses the name as given. The failed access test reports at once, yet the write stays
  // queued and fails again at the flush, which makes the second report.
  gSaveManager.WriteValueToFile(0, kSavedVariable, 1, "blocked/x.sav");
  ASSERT_EQ(reports_.Reports().size(), 1u);
  EXPECT_EQ(reports_.Reports()[0].line1,
            "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください");
  EXPECT_FALSE(reports_.Reports()[0].flushSaves);
  gSaveManager.FlushPendingWrites();
  ASSERT_EQ(reports_.Reports().size(), 2u);
  EXPECT_EQ(reports_.Reports()[1].line3, "セーブデータへの変数の書き込み(フレーム終了時処理)");
  // Dropping it keeps the same error from coming back at the end of each later frame.
  EXPECT_TRUE(gSaveManager.pending.empty()) << "a failed write is dropped";
  EXPECT_EQ(game_.ReadFile("blocked"), "a file where the folder should be");
}

TEST_F(SaveVariablesTest, TheAccessTestLeavesNoEmptySave) {
  gSaveManager.WriteValueToFile(6, kSavedVariable, 1, kPrefix);
  EXPECT_FALSE(game_.Exists(SlotFile(6))) << "a crash before the frame end leaves no empty save";
  size_t files = 0;
  // The iterator throws when the folder does not exist, so this also requires the access test to
  // have created it; only files inside it are counted.
  for (const auto& e : std::filesystem::directory_iterator(game_.PathOf("save"))) files += e.is_regular_file();
  EXPECT_EQ(files, 0u) << "no probe file left";
}

TEST_F(SaveVariablesTest, AReportThatFlushesWritesThePendingFiles) {
  // Reports of the file routines reach the runtime's report, which flushes first.
  test::ScriptedModalWait wait;
  // With the capture hook cleared, the report takes the runtime's own path, where pending writes
  // are flushed. The modal wait above is scripted so that the report does not wait for a user.
  gRuntimeErrorCapture = nullptr;
  gSaveManager.WriteValueToFile(7, kSavedVariable, 13, kPrefix);
  ReportRuntimeError("line 1", "line 2", "line 3");
  EXPECT_TRUE(game_.Exists(SlotFile(7))) << "flushed before the report was shown";
  EXPECT_TRUE(gSaveManager.pending.empty());
}

}  // namespace
