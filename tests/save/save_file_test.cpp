// Saving and loading whole games: names of slots, the file's frame, the round trip through a snapshot and
// through the live game, and the files that are refused or damaged.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/save_file_writer.h"
#include "data/database.h"
#include "files/save_buffer.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "state/program_end.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"
#include "variables/zere_variables.h"

namespace {

using test::kSavedCell;
using test::kSavedString;
using test::kSavedVariable;

// A recurring pattern in these tests is to save slot 1 from the live game, swap in an empty
// SaveManager so that no earlier snapshot can answer, and then read or load the file. Changing the
// live game between save and load shows which of the two states a value came from.
class SaveFileTest : public test::SaveGameTest {
 protected:
  // The plain body of slot 1 after saving the live game.
  std::vector<uint8_t> SavedBody() {
    // EXPECT is used because gtest's ASSERT macros return without a value, which does not compile
    // in a function returning a vector. The save really writes slot 1, and some tests call
    // SavedBody for that effect alone.
    EXPECT_TRUE(gSaveManager.SaveToFile(1, "Save/SaveData"));
    return test::PlainSaveBody(FileBytes(SlotFile(1)));
  }
  // Slot 1 written by hand from a plain body.
  void WriteSlot1(const std::vector<uint8_t>& body, const test::SaveFrame& frame = {}) {
    // The default frame yields a file that loads. Tests that need a refused or unscrambled file
    // change the seeds or the checksumDelta first.
    game_.WriteFile(SlotFile(1), test::FrameSaveFile(body, frame));
  }
  // Must match the title of the game the fixture starts: a saved body is compared with a head
  // built from it, and the offset of the sections is computed from it.
  std::string Title() const { return "Game"; }
  test::RuntimeErrorCapture reports_;
};

// This test runs without the fixture, so it sets gZereFolder itself and has to put the old value
// back.
TEST(SaveKeyTest, SlotNamesAndRefusedNames) {
  const std::string folder = gZereFolder;
  gZereFolder = "/Games/My Game/";
  const struct {
    int32_t slot;
    const char* name;
    const char* path;
  } cases[] = {
      {1, "Save/SaveData", "/Games/My Game/Save/SaveData01.sav"},
      {100, "Save/SaveData", "/Games/My Game/Save/SaveData100.sav"},
      {123, "Save/SaveData", "/Games/My Game/Save/SaveData123.sav"},
      {-1, "Save/SaveData", "/Games/My Game/Save/SaveData-01.sav"},
      {0, "Save\\Extra.SAV", "/Games/My Game/Save\\Extra.SAV"},
      {0, "C:\\save.sav", ""},
      {0, "../save.sav", ""},
      {0, "Save/../x.sav", ""},
      {0, "/etc/x.sav", ""},
      {0, "\\x.sav", ""},
  };
  // A slot other than 0 appends its number with at least two digits and ".sav", so 1 gives "01",
  // 100 stays "100" and -1 gives "-01". Slot 0 takes the name as it is, extension included. A
  // drive letter, a leading slash or backslash, or a ".." step gives an empty path.
  for (const auto& c : cases) {
    EXPECT_EQ(SavePath(c.slot, c.name), c.path) << c.slot << " " << c.name;
  }
  // The key is the full path in lower case, game folder included. SaveRelativePath cuts that
  // folder off again and leaves a backslash as it stands.
  EXPECT_EQ(SaveKeyOf(SavePath(1, "Save/SaveData")), "/games/my game/save/savedata01.sav");
  EXPECT_EQ(SaveRelativePath(SaveKeyOf(SavePath(0, "A\\B.sav"))), "a\\b.sav");
  gZereFolder = folder;
}

TEST_F(SaveFileTest, FrameOfAWrittenFile) {
  ChangeLiveGame(7);
  const std::vector<uint8_t> body = SavedBody();
  const std::vector<uint8_t> file = FileBytes(SlotFile(1));
  // An ASSERT, because the lines below index into the file and would read out of range on a short
  // one.
  ASSERT_GT(file.size(), 40u);
  EXPECT_EQ(file[6], 0x55) << "texts are UTF-8";
  EXPECT_EQ(file[8], 0);
  EXPECT_EQ(body.front(), 0x19) << "frame byte at offset 20 before scrambling";
  EXPECT_EQ(body.back(), 0x19) << "closing byte";
  EXPECT_EQ(body[body.size() - 2], 0) << "no replay record";
  // The seeds lie at bytes 0, 3 and 9. All three zero would mark the file as plain and unchecked,
  // as ZeroSeedsMeanAPlainBodyWithoutChecksum shows, so a real save must never write that
  // combination.
  EXPECT_FALSE(file[0] == 0 && file[3] == 0 && file[9] == 0) << "three zero seeds are drawn again";
  // With no sections passed in, SaveBody gives the head alone, which is then compared with the
  // start of the real body.
  const std::vector<uint8_t> head = test::SaveBody(Title(), 142, {}, true);
  EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + long(head.size())), head)
      << "the game title and save version 142";
  EXPECT_TRUE(reports_.Reports().empty()) << testing::PrintToString(reports_.Lines());
}

TEST_F(SaveFileTest, ASecondSaveReplacesTheFileWithOtherSeedsAndTheSameBody) {
  ChangeLiveGame(3);
  const std::vector<uint8_t> first = SavedBody();
  const std::vector<uint8_t> firstFile = FileBytes(SlotFile(1));
  const std::vector<uint8_t> second = SavedBody();
  const std::vector<uint8_t> secondFile = FileBytes(SlotFile(1));
  EXPECT_EQ(first, second) << "the same live state gives the same body";
  // The first 20 bytes come before the frame byte at offset 20, so this compares only the part
  // that is drawn at random and not the body.
  EXPECT_NE(std::vector<uint8_t>(firstFile.begin(), firstFile.begin() + 20),
            std::vector<uint8_t>(secondFile.begin(), secondFile.begin() + 20))
      << "seeds and filler are drawn anew";
}

TEST_F(SaveFileTest, SaveThenLoadIntoASnapshotAndIntoTheLiveGame) {
  // From 9, ChangeLiveGame derives the values expected below: the text "text 9", the cell 2 * 9 =
  // 18, displayX 12 * 9 = 108, picture number 9 and message speed 9 + 1 = 10.
  ChangeLiveGame(9);
  // Kept now, because the player is moved to (1, 1) before the load and has to come back from
  // there.
  const int32_t playerX = gPlayer.x, playerY = gPlayer.y;
  const std::vector<uint8_t> saved = SavedBody();
  EXPECT_EQ(gSystem.lastSaveSlot, 1);

  // Through a snapshot, in a fresh manager: the file is read.
  ReplaceSaveManager(SaveManager());
  EXPECT_EQ(gSaveManager.ReadValueFromFile(1, kSavedVariable, "Save/SaveData"), 9);
  EXPECT_EQ(gSaveManager.ReadStringFromFile(1, kSavedString, "Save/SaveData"), "text 9");
  EXPECT_EQ(gSaveManager.ReadValueFromFile(1, kSavedCell, "Save/SaveData"), 18);
  EXPECT_EQ(gSaveManager.ReadValueFromFile(1, 9000025, "Save/SaveData"), -1)
      << "the last slot as the live state held it before the save";

  // Into the live game, changed meanwhile.
  ChangeLiveGame(4);
  gPlayer.MoveTo(1, 1, 1);
  ASSERT_TRUE(gSaveManager.LoadFile(1, true, false, "Save/SaveData"));
  EXPECT_EQ(gSceneController.stateReplaced, 1);
  EXPECT_TRUE(gSaveManager.snapshots.empty()) << "a live load clears the manager";
  EXPECT_EQ(gVariables.GetValue(kSavedVariable), 9);
  EXPECT_EQ(gVariables.GetString(kSavedString), "text 9");
  EXPECT_EQ(gVariables.GetValue(kSavedCell), 18);
  EXPECT_EQ(gPlayer.x, playerX);
  EXPECT_EQ(gPlayer.y, playerY);
  EXPECT_EQ(gMap.mapId, 3);
  EXPECT_EQ(gMap.displayX, 108);
  ASSERT_EQ(gPictures.pictures.size(), 1u);
  EXPECT_EQ(gPictures.pictures[0].number, 9);
  EXPECT_EQ(gSystem.messageSpeed, 10);
  EXPECT_EQ(gSystem.lastSaveSlot, 1);

  // Saved again, the body is the same.
  gSceneController.stateReplaced = 0;
  // An equal body shows that the load restored everything a save writes, including the parts not
  // checked one by one above.
  EXPECT_EQ(SavedBody(), saved);
  EXPECT_TRUE(reports_.Reports().empty()) << testing::PrintToString(reports_.Lines());
}

TEST_F(SaveFileTest, ZeroSeedsMeanAPlainBodyWithoutChecksum) {
  ChangeLiveGame(5);
  const std::vector<uint8_t> body = SavedBody();
  test::SaveFrame frame;
  frame.seeds[0] = frame.seeds[1] = frame.seeds[2] = 0;
  // The checksum is wrong on purpose. With seeds that are not all zero the same delta ends the
  // program, so a clean read here proves that the checksum is skipped.
  frame.checksumDelta = 1;
  WriteSlot1(body, frame);
  ReplaceSaveManager(SaveManager());
  EXPECT_EQ(gSaveManager.ReadValueFromFile(1, kSavedVariable, "Save/SaveData"), 5);
  EXPECT_TRUE(reports_.Reports().empty());
}

TEST_F(SaveFileTest, UpTo199BytesAfterTheClosingByteLoad200AreDamaged) {
  ChangeLiveGame(6);
  const std::vector<uint8_t> body = SavedBody();
  const std::string onDisk = "Save/SaveData01.sav";  // found whatever the case of its letters
  for (const size_t extra : {size_t(1), size_t(199), size_t(200)}) {
    std::vector<uint8_t> longer = test::FrameSaveFile(body);
    // The added bytes have the value of the closing byte and leave the checksum valid, so only
    // their number decides. With 199 the variable still reads 6; with 200 it reads 0, the file is
    // renamed and one report appears.
    longer.insert(longer.end(), extra, 0x19);  // after the checksummed range
    // Both spellings go, since SavedBody created the lower-case folder and its file could
    // otherwise be found in place of the one written below.
    std::filesystem::remove_all(game_.PathOf("save"));
    std::filesystem::remove_all(game_.PathOf("Save"));
    game_.WriteFile(onDisk, longer);
    ReplaceSaveManager(SaveManager());
    reports_.Clear();
    const bool damaged = extra >= 200;
    EXPECT_EQ(gSaveManager.ReadValueFromFile(1, kSavedVariable, "Save/SaveData"), damaged ? 0 : 6) << extra;
    EXPECT_EQ(game_.Exists(onDisk + ".broken"), damaged) << extra;
    ASSERT_EQ(reports_.Reports().size(), damaged ? 1u : 0u) << extra;
    if (damaged) {
      // The file as it stood on disk, as the failed save names it, not its lower-cased key.
      EXPECT_EQ(reports_.Lines()[0], std::string("セーブデータが破損しています、.brokenファイルに置き換えました | ") +
                                         game_.PathOf(onDisk) + " | ");
      EXPECT_TRUE(reports_.Reports()[0].flushSaves);
    }
  }
}

// A save whose frame byte (after the header) or closing byte is damaged is renamed and reported with its
// file's name, as other damage is.
TEST_F(SaveFileTest, ADamagedFrameOrClosingByteIsReportedWithTheFilesName) {
  ChangeLiveGame(4);
  const std::vector<uint8_t> body = SavedBody();
  const std::string onDisk = "Save/SaveData01.sav";
  // Index 0 is the frame byte and the last index is the closing byte; both must be 0x19.
  for (const size_t damaged : {size_t(0), body.size() - 1}) {
    SCOPED_TRACE(damaged);
    std::vector<uint8_t> changed = body;
    changed[damaged] = 0x18;
    std::filesystem::remove_all(game_.PathOf("save"));
    std::filesystem::remove_all(game_.PathOf("Save"));
    // The frame is built around the changed body, so the checksum fits and the wrong byte itself
    // is what gives the damage away. A single read then returns 0 and the program goes on, unlike
    // a live load with a bad checksum.
    game_.WriteFile(onDisk, test::FrameSaveFile(changed));
    ReplaceSaveManager(SaveManager());
    reports_.Clear();
    EXPECT_EQ(gSaveManager.ReadValueFromFile(1, kSavedVariable, "Save/SaveData"), 0);
    EXPECT_TRUE(game_.Exists(onDisk + ".broken"));
    ASSERT_EQ(reports_.Reports().size(), 1u);
    EXPECT_EQ(reports_.Lines()[0],
              std::string("セーブデータが破損しています、.brokenファイルに置き換えました | ") +
                  game_.PathOf(onDisk) + " | ");
  }
}

// A scrambled file whose checksum differs is moved to ".broken" (one "x" more while that name is taken),
// reported with its name and the program ends with code 1; the live game is not touched.
TEST_F(SaveFileTest, AChecksumMismatchRenamesTheFileReportsItAndEnds) {
  ChangeLiveGame(3);
  const std::vector<uint8_t> body = SavedBody();
  test::SaveFrame frame;
  frame.checksumDelta = 1;
  for (const bool brokenExists : {false, true}) {
    SCOPED_TRACE(brokenExists);
    std::filesystem::remove_all(game_.PathOf("save"));
    WriteSlot1(body, frame);
    // On the second pass the first new name is taken. The damaged file must become ".brokenx" and
    // the older ".broken" must keep its content.
    if (brokenExists) game_.WriteFile(SlotFile(1) + ".broken", "kept");
    ReplaceSaveManager(SaveManager());
    reports_.Clear();
    // The file holds 3 and the live game now holds 5, so reading 5 after the failed load shows
    // that nothing was copied over.
    ChangeLiveGame(5);
    // Must be in place before the load: it turns the end of the process into a ProcessExit
    // exception that the test can catch. An exitCode still at -1 means that the program did not
    // end.
    test::ExitTrap exitTrap;
    int exitCode = -1;
    try {
      gSaveManager.LoadFile(1, true, false, "Save/SaveData");
    } catch (const test::ProcessExit& exit) {
      exitCode = exit.code;
    }
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(gVariables.GetValue(kSavedVariable), 5) << "the live game is untouched";
    EXPECT_EQ(gSceneController.stateReplaced, 0);
    EXPECT_FALSE(game_.Exists(SlotFile(1)));
    EXPECT_TRUE(game_.Exists(SlotFile(1) + (brokenExists ? ".brokenx" : ".broken")));
    if (brokenExists) {
      EXPECT_EQ(game_.ReadFile(SlotFile(1) + ".broken"), "kept");
    }
    ASSERT_EQ(reports_.Reports().size(), 1u);
    const RuntimeErrorRecord& r = reports_.Reports()[0];
    EXPECT_EQ(r.line1, "ファイル " + game_.PathOf(SlotFile(1)) +
                           " が改竄されたか、破損している可能性があります。\nファイル名を変更しました。");
    EXPECT_EQ(r.line2, "");
    EXPECT_EQ(r.line3, "");
    EXPECT_TRUE(r.flushSaves);
  }
}

// A save that holds no changeable database cannot be played on: the report says so and the game ends as an
// error end, with status 1.
TEST_F(SaveFileTest, ASaveWithoutTheChangeableDatabaseEndsTheGameWithOne) {
  // Saving without any types succeeds; it is the load that refuses such a file.
  gChangeableDatabase.types.clear();
  ASSERT_TRUE(gSaveManager.SaveToFile(1, "Save/SaveData"));
  ReplaceSaveManager(SaveManager());
  reports_.Clear();
  const ProgramEnd savedEnd = gProgramEnd;
  // This end goes through the gProgramEnd hook, so the hook is replaced to throw instead of ending
  // the test run.
  gProgramEnd = [](int code) { throw test::ProcessExit{code}; };
  int exitCode = -1;
  try {
    gSaveManager.LoadFile(1, true, false, "Save/SaveData");
  } catch (const test::ProcessExit& exit) {
    exitCode = exit.code;
  }
  // Restored before the checks, because a failing ASSERT would leave the function and hand the
  // throwing hook to later tests.
  gProgramEnd = savedEnd;
  EXPECT_EQ(exitCode, 1);
  ASSERT_EQ(reports_.Reports().size(), 1u);
  EXPECT_EQ(reports_.Reports()[0].line1,
            "マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終了します");
}

TEST_F(SaveFileTest, AnotherGameOrANewerVersionIsRenamedAndNotLoaded) {
  ChangeLiveGame(2);
  const std::vector<uint8_t> body = SavedBody();
  const size_t sections = test::SaveSectionsOffset(Title());
  // Everything after the head is kept, so each case differs from a real save of this game only in
  // the title and version put in front of it.
  const std::vector<uint8_t> rest(body.begin() + long(sections), body.end());
  // Version 143 is one above the 142 this game writes and is refused even with the right title.
  // The last row pairs an older version with a foreign title and finds the first new name taken,
  // so an "x" is added.
  const struct {
    std::string title;
    int16_t version;
    bool existingName;  // a file of the first new name exists
    const char* newName;
  } cases[] = {
      {"Other Game", 142, false, ".anotherZere"},
      {"Game", 143, false, ".anotherZere"},
      {"Other Game", 100, true, ".anotherZerex"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(game_.PathOf("save"));
    WriteSlot1(test::SaveBody(c.title, c.version, rest, true));
    if (c.existingName) game_.WriteFile(SlotFile(1) + ".anotherZere", "kept");
    ReplaceSaveManager(SaveManager());
    reports_.Clear();
    const int32_t before = gVariables.GetValue(kSavedVariable);
    EXPECT_FALSE(gSaveManager.LoadFile(1, true, false, "Save/SaveData")) << c.title << c.version;
    EXPECT_EQ(gVariables.GetValue(kSavedVariable), before) << "the live game is untouched";
    EXPECT_EQ(gSceneController.stateReplaced, 0);
    EXPECT_TRUE(game_.Exists(SlotFile(1) + c.newName)) << c.newName;
    EXPECT_FALSE(game_.Exists(SlotFile(1)));
    if (c.existingName) {
      EXPECT_EQ(game_.ReadFile(SlotFile(1) + ".anotherZere"), "kept");
    }
    ASSERT_EQ(reports_.Reports().size(), 1u);
    EXPECT_EQ(reports_.Reports()[0].line1, "【セーブエラー】");
    EXPECT_NE(reports_.Reports()[0].line3.find(c.newName), std::string::npos) << reports_.Lines()[0];
    if (c.version == 142) {
      EXPECT_NE(reports_.Reports()[0].line2.find("「Other Game」"), std::string::npos);
    }
  }
}

TEST_F(SaveFileTest, AMissingSlotChangesNothingAndShowsNothing) {
  ChangeLiveGame(8);
  EXPECT_FALSE(gSaveManager.LoadFile(5, true, false, "Save/SaveData"));
  EXPECT_EQ(gVariables.GetValue(kSavedVariable), 8);
  EXPECT_EQ(gSceneController.stateReplaced, 0);
  EXPECT_EQ(gPictures.pictures.size(), 1u);
  EXPECT_EQ(gMap.mapId, 3);
  // The failed load is remembered under the lower-cased key of the path.
  EXPECT_TRUE(gSaveManager.missing[SaveKeyOf(SavePath(5, "Save/SaveData"))]);
  EXPECT_EQ(gSaveManager.ReadValueFromFile(5, kSavedVariable, "Save/SaveData"), 0);
  EXPECT_TRUE(reports_.Reports().empty());
}

TEST_F(SaveFileTest, ASecondReadUsesTheSnapshotALiveLoadReadsTheFile) {
  ChangeLiveGame(11);
  // Called only to create the file, so the returned body is dropped.
  SavedBody();
  ReplaceSaveManager(SaveManager());
  EXPECT_EQ(gSaveManager.ReadValueFromFile(1, kSavedVariable, "Save/SaveData"), 11);
  // With the file gone, the second 11 can only come from the snapshot, and the live load has
  // nothing to open.
  std::filesystem::remove(game_.PathOf(SlotFile(1)));
  EXPECT_EQ(gSaveManager.ReadValueFromFile(1, kSavedVariable, "Save/SaveData"), 11) << "from memory";
  EXPECT_FALSE(gSaveManager.LoadFile(1, true, false, "Save/SaveData")) << "a live load opens the file";
}

TEST_F(SaveFileTest, RefusedSaveNamesInAndOutsideTestPlay) {
  for (const int32_t testPlay : {0, 1}) {
    // A refused name returns false either way; only test play also reports it, once for each of
    // the two attempts.
    gTestPlay = testPlay;
    reports_.Clear();
    EXPECT_FALSE(gSaveManager.SaveToFile(0, "C:\\x.sav"));
    EXPECT_FALSE(gSaveManager.SaveToFile(0, "a/../../x.sav"));
    ASSERT_EQ(reports_.Reports().size(), testPlay ? 2u : 0u);
    if (testPlay) {
      EXPECT_EQ(reports_.Reports()[0].line2, "ゲームフォルダ外部にはファイル出力できません。");
      EXPECT_TRUE(reports_.Reports()[0].flushSaves);
    }
  }
  gTestPlay = 0;
  EXPECT_TRUE(gSaveManager.SaveToFile(0, "Extra.sav"));
  EXPECT_TRUE(game_.Exists("extra.sav")) << "a new file is created lower-cased";
}

TEST_F(SaveFileTest, AnExistingFileIsReplacedUnderItsOwnName) {
  // The mixed case matches neither the path built for slot 2 nor the lower-case name of a new
  // file, so the save has to search for the existing one without regard to case.
  game_.WriteFile("SAVE/SaveData02.SAV", "old");
  EXPECT_TRUE(gSaveManager.SaveToFile(2, "Save/SaveData"));
  EXPECT_NE(game_.ReadFile("SAVE/SaveData02.SAV"), "old");
  EXPECT_FALSE(game_.Exists("save")) << "no second folder";
  ReplaceSaveManager(SaveManager());
  EXPECT_TRUE(gSaveManager.LoadFile(2, false, false, "Save/SaveData"));
}

TEST_F(SaveFileTest, ANegativeSlotSavesAndLoads) {
  ChangeLiveGame(12);
  EXPECT_TRUE(gSaveManager.SaveToFile(-1, "Save/SaveData"));
  EXPECT_TRUE(game_.Exists("save/savedata-01.sav"));
  // Cleared so that the 12 checked after the load must come from the file. Whole saves accept a
  // negative slot, whereas reads of single variables refuse it.
  gVariables.SetValue(kSavedVariable, 0);
  ASSERT_TRUE(gSaveManager.LoadFile(-1, true, false, "Save/SaveData"));
  EXPECT_EQ(gVariables.GetValue(kSavedVariable), 12);
  EXPECT_EQ(gSystem.lastSaveSlot, -1);
}

TEST_F(SaveFileTest, MorePicturesThanAShortCountsFailAndKeepTheOldFile) {
  ChangeLiveGame(1);
  SavedBody();
  const std::vector<uint8_t> before = FileBytes(SlotFile(1));
  // One more than 32767, the largest count a signed 16-bit number holds.
  gPictures.pictures.resize(32768);
  EXPECT_FALSE(gSaveManager.SaveToFile(1, "Save/SaveData"));
  // Compared byte for byte, so a save that fails must do so before it touches the existing file.
  EXPECT_EQ(FileBytes(SlotFile(1)), before);
  ASSERT_EQ(reports_.Reports().size(), 1u);
  EXPECT_FALSE(reports_.Reports()[0].flushSaves) << "a save never starts another save";
}

}  // namespace
