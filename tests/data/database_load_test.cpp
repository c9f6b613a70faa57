/*
 * Writes small system, user and changeable database files, loads them through LoadDatabases and
 * checks the global databases and tables it fills. System types 1 to 3 serve as sound lists:
 * loading appends ten spare entries to each, and SetSoundListSizes later splits the total into the
 * original entries and the spare slots. The sizes therefore make sense only after a load. The
 * second test follows the same path with two of the lists missing, down to the scene controller.
 */
#include "data/database_load.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "data/sound_list_sizes.h"
#include "data/system_database_lists.h"
#include "messages/language_guard.h"
#include "state/scene_controller.h"
#include "support/runtime_error_capture.h"

namespace {

// LoadDatabases fills globals that outlive a test, so the destructor resets them; otherwise the
// next test would start with this one's data. folder_ must stay declared before scope_, which is
// built from it.
class LoadDatabasesTest : public ::testing::Test {
 protected:
  ~LoadDatabasesTest() override { test::ResetGlobalDatabases(); }
  test::LanguageGuard japanese_{0};
  test::TempGameFolder folder_;
  test::DatabaseFolderScope scope_{folder_};
};

// `types` types of items (file name, volume) with `entries` entries each; item 1 defaults to 100.
Database SoundDatabase(int32_t types, int32_t entries) {
  Database db;
  for (int32_t t = 0; t < types; ++t) {
    db.types.push_back(test::MakeDatabaseType({2000, 1000}, entries));
    db.definitions.push_back(test::MakeDatabaseTypeDef("t", {"file", "volume"},
                                                       std::vector<std::string>(size_t(entries)), {0, 100}));
  }
  return db;
}

TEST_F(LoadDatabasesTest, LoadsAllThreeAndAppendsTheSpareSoundEntries) {
  // Five types, 0 to 4, so the sound types 1 to 3 have a neighbour on either side, and type 5 is
  // the first that does not exist.
  test::WriteDatabaseFiles(folder_, "BasicData/SysDataBase", SoundDatabase(5, 4));
  test::WriteDatabaseFiles(folder_, "BasicData/DataBase", SoundDatabase(2, 1));
  Database changeable = SoundDatabase(2, 3);
  changeable.types[1] = test::MakeDatabaseType({1000, 2000, 1001, 5}, 6);
  // Only three defaults are given for four items; the fourth is expected to read as 0.
  changeable.definitions[1] = test::MakeDatabaseTypeDef("c", {"a", "b", "c", "d"}, {}, {1, 2, 3});
  test::DatabaseFileOptions options;
  // The version and encoding are set for the changeable file alone, so the globals checked below
  // must have been taken from that file.
  options.version = DATABASE_VERSION_NEWEST;
  options.container.utf8 = false;
  test::WriteDatabaseFiles(folder_, "BasicData/CDataBase", changeable, options);

  test::RuntimeErrorCapture capture;
  LoadDatabases(false);
  EXPECT_TRUE(capture.Reports().empty());
  EXPECT_EQ(gSystemDatabase.kind, DATABASE_KIND_SYSTEM);
  EXPECT_EQ(gUserDatabase.kind, DATABASE_KIND_USER);
  EXPECT_EQ(gChangeableDatabase.kind, DATABASE_KIND_CHANGEABLE);
  EXPECT_EQ(gSystemDatabase.GetEntryCount(0), 4);
  for (int32_t t = 1; t <= 3; ++t) {
    // 4 entries from the file and 10 spare ones make 14, with indices 0 to 13. Type 0 above keeps
    // its 4.
    EXPECT_EQ(gSystemDatabase.GetEntryCount(t), 14) << t;
    EXPECT_EQ(gSystemDatabase.ReadInt(t, 13, 1), 100) << "spare entries take the defaults";
    EXPECT_EQ(GetSystemDatabaseEntryCount(t), 14);
  }
  EXPECT_EQ(GetSystemDatabaseEntryCount(5), -1);
  EXPECT_EQ(gUserDatabase.GetEntryCount(1), 1);
  EXPECT_EQ(gChangeableDbEntryCounts, (std::vector<int32_t>{3, 6}));
  // Class 1 is an integer item, 2 a string item and 0 an item without cells, so the kinds 1000,
  // 2000, 1001, 5 give 1, 2, 1, 0.
  EXPECT_EQ(gChangeableDbItemClasses, (std::vector<std::vector<int32_t>>{{2, 1}, {1, 2, 1, 0}}));
  EXPECT_EQ(gChangeableDbItemDefaults, (std::vector<std::vector<int32_t>>{{0, 100}, {1, 2, 3, 0}}));
  EXPECT_EQ(gChangeableDbFileVersion, DATABASE_VERSION_NEWEST);
  EXPECT_FALSE(gChangeableDbUtf8);

  SoundListSizes sizes;
  SetSoundListSizes(sizes, gSystemDatabase);
  for (int k = 0; k < 3; ++k) {
    // List k belongs to system type k + 1; its 14 loaded entries less the 10 spare ones give 4.
    EXPECT_EQ(sizes.soundListSizes[k], 4);
    EXPECT_EQ(sizes.spareSoundSlots[k], 10);
  }
  // Spare entries are handed out in a ring: calls 0 to 9 give 4 to 13, and call 10 starts over at
  // 4.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(sizes.TakeSpareEntry(0), 4 + i % 10) << i;

  // The reload of the system and user databases only keeps the changeable database as it is.
  gChangeableDatabase.WriteInt(0, 0, 1, 55);
  LoadDatabases(true);
  EXPECT_EQ(gChangeableDatabase.ReadInt(0, 0, 1), 55);
}

TEST_F(LoadDatabasesTest, MissingSoundTypesAreReportedAndGetNoSpareSlots) {
  test::WriteDatabaseFiles(folder_, "BasicData/SysDataBase", SoundDatabase(2, 4));
  test::WriteDatabaseFiles(folder_, "BasicData/DataBase", SoundDatabase(1, 1));
  test::RuntimeErrorCapture capture;
  // True leaves the changeable database out, which is why no file is written for it here.
  LoadDatabases(true);
  // Types 0 and 1 exist, so just types 2 and 3 are reported, once each and in that order.
  ASSERT_EQ(capture.Reports().size(), 2u);
  EXPECT_EQ(capture.Reports()[0].line1,
            "このDBにタイプ2は存在しません、対象DBを間違えていないかご確認下さい");
  EXPECT_EQ(capture.Reports()[1].line1,
            "このDBにタイプ3は存在しません、対象DBを間違えていないかご確認下さい");
  SoundListSizes sizes;
  SetSoundListSizes(sizes, gSystemDatabase);
  EXPECT_EQ(sizes.soundListSizes[0], 4);
  EXPECT_EQ(sizes.spareSoundSlots[0], 10);
  for (int k = 1; k < 3; ++k) {
    // The missing type's count of -1 still has the 10 spare entries taken off, giving -11.
    EXPECT_EQ(sizes.soundListSizes[k], -11) << "a missing list counts -1 entries";
    EXPECT_EQ(sizes.spareSoundSlots[k], 0);
    EXPECT_EQ(sizes.TakeSpareEntry(k), -1) << "nothing is ever registered into a missing list";
  }
  // Index 3 is past the three lists and gives -1 as well.
  EXPECT_EQ(sizes.TakeSpareEntry(3), -1);

  SceneController controller;
  // Starts from values other than 0 so that the reset by SetSoundListSizes can be seen.
  controller.nextSpareSound = {5, 5, 5};
  controller.SetSoundListSizes();
  EXPECT_EQ(controller.soundListSpareStart, (std::array<int32_t, 3>{4, -11, -11}));
  EXPECT_EQ(controller.nextSpareSound, (std::array<int32_t, 3>{0, 0, 0}));
}

}  // namespace
