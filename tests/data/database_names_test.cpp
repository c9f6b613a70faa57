/*
 * Checks which text an entry, type or item of a database gets as its name, and how the maps from
 * name back to number are built and shifted. NamedDatabase gives cells and definitions different,
 * traceable texts, so a result shows the type and source it came from. Tests of links and maps
 * fill the globals first and then call BuildDatabaseNameMaps, which links the three databases and
 * fills the maps. Those globals outlive a test, so the fixture resets them.
 */
#include "data/database_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "messages/language_guard.h"
#include "messages/translate.h"

namespace {

class DatabaseNamesTest : public ::testing::Test {
 protected:
  // The maps are rebuilt after the reset, or they would still describe this test's databases.
  // japanese_ is destroyed after this body, so its language still holds during the rebuild.
  ~DatabaseNamesTest() override {
    test::ResetGlobalDatabases();
    BuildDatabaseNameMaps();
  }
  test::LanguageGuard japanese_{0};
};

// A database whose types use the given naming modes; type t has entries named "t<t>e<e>" and each entry's
// first string cell "c<t>e<e>".
Database NamedDatabase(const std::vector<int32_t>& modes, int32_t entries = 3) {
  Database db;
  for (size_t t = 0; t < modes.size(); ++t) {
    DatabaseType type = test::MakeDatabaseType({1000, 2000}, entries, modes[t]);
    std::vector<std::string> names;
    for (int32_t e = 0; e < entries; ++e) {
      const std::string suffix = std::to_string(t) + "e" + std::to_string(e);
      // For type 1, entry 2 the cell holds "c1e2" and the definition "t1e2", so the first letter
      // tells mode 1 from mode 0.
      type.entries.Strings(size_t(e))[0] = "c" + suffix;
      names.push_back("t" + suffix);
    }
    db.types.push_back(type);
    db.definitions.push_back(test::MakeDatabaseTypeDef("type" + std::to_string(t), {"i0", "i1"}, names));
  }
  return db;
}

TEST_F(DatabaseNamesTest, EntryNamesFollowTheNamingModes) {
  // In the modes used here, 10000 + n points to system type n, 20000 + n to user type n and 30000
  // + n to changeable type n. System types 2 and 5 point at each other, and type 4, with 10004,
  // points at itself.
  gSystemDatabase = NamedDatabase({0, 1, 10005, 10004, 10004, 10002, 2, 2, 10000});
  gUserDatabase = NamedDatabase({2, 0, 2, 2, 30001, 45000, 10008});
  gChangeableDatabase = NamedDatabase({0, 20001});
  gSystemDatabase.definitions[1].entryNames.resize(2);  // the name list, not the cells, bounds every mode
  BuildDatabaseNameMaps();
  const struct {
    const Database* db;
    int32_t type, entry;
    std::string name;
    const char* why;
  } cases[] = {
      {&gSystemDatabase, 0, 1, "t0e1", "mode 0: the definition's names"},
      {&gSystemDatabase, 1, 1, "c1e1", "mode 1: the first string cell"},
      {&gSystemDatabase, 1, 2, "×NoData", "mode 1 past the definition's name list"},
      {&gSystemDatabase, 2, 0, "×LoopError", "types 2 and 5 name their entries after each other"},
      {&gSystemDatabase, 3, 0, "×NoData", "the target type has the same mode"},
      {&gSystemDatabase, 4, 0, "×NoData", "a type naming its entries after itself"},
      {&gSystemDatabase, 7, 1, "×LoopError", "mode 2 walks back past type 6 into the loop of type 5"},
      {&gSystemDatabase, 8, 2, "t0e2", "mode 10000: system type 0"},
      {&gUserDatabase, 0, 0, "×NoData", "mode 2 at type 0 has no earlier type"},
      {&gUserDatabase, 3, 1, "t1e1", "modes 2, 2 walk back to type 1"},
      {&gUserDatabase, 4, 2, "t1e2", "user -> changeable type 1 -> user type 1"},
      {&gUserDatabase, 5, 0, "", "an unknown mode gives the empty text"},
      {&gUserDatabase, 6, 1, "t0e1", "user -> system type 8 -> system type 0"},
      {&gUserDatabase, 1, 3, "×NoData", "entry past the end"},
      {&gUserDatabase, 9, 0, "×NoData", "type past the end"},
      {&gUserDatabase, 1, -1, "×NoData", "negative entry"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.db->GetEntryName(c.type, c.entry, 0), c.name) << c.why;
  // User type 1 has mode 0 and no loop, so the starting count of 51 in the last argument is what
  // gives the loop text.
  EXPECT_EQ(gUserDatabase.GetEntryName(1, 0, 51), "×LoopError");

  // This local database is not linked by BuildDatabaseNameMaps, so mode 10000 finds no system
  // database.
  Database unlinked = NamedDatabase({0, 10000});
  EXPECT_EQ(unlinked.GetEntryName(1, 0, 0), "") << "a null link gives the empty text";
}

TEST_F(DatabaseNamesTest, TypeAndItemNames) {
  Database db = NamedDatabase({0});
  EXPECT_EQ(db.GetTypeName(0), "type0");
  EXPECT_EQ(db.GetTypeName(1), "×NoData");
  EXPECT_EQ(db.GetItemName(0, 1), "i1");
  EXPECT_EQ(db.GetItemName(0, 2), "×NoData");
  EXPECT_EQ(db.GetItemName(-1, 0), "×NoData");
  // The text for a missing name depends on the language at the time of the lookup, not on when the
  // database was made.
  test::LanguageGuard english(1);
  EXPECT_EQ(db.GetTypeName(1), TranslateText(u"×NoData"));
}

TEST_F(DatabaseNamesTest, MapsLinkTheDatabasesAndKeepTheLowestNumber) {
  gUserDatabase = NamedDatabase({0, 0, 0});
  gUserDatabase.definitions[0].name = "Item";
  gUserDatabase.definitions[2].name = "Item";
  gUserDatabase.definitions[1].entryNames = {"dup", "other", "dup"};
  gUserDatabase.definitions[1].itemNames = {"same", "same"};
  // Entries 1 and 2 of type 2 now both read as "×NoData", so that text becomes a key and keeps the
  // lower number, 1.
  gUserDatabase.definitions[2].entryNames.resize(1);
  gSystemDatabase = NamedDatabase({0});
  gChangeableDatabase = NamedDatabase({0, 0});
  BuildDatabaseNameMaps();
  for (Database* db : {&gSystemDatabase, &gUserDatabase, &gChangeableDatabase}) {
    EXPECT_EQ(db->systemDatabase, &gSystemDatabase);
    EXPECT_EQ(db->userDatabase, &gUserDatabase);
    EXPECT_EQ(db->changeableDatabase, &gChangeableDatabase);
  }
  const auto& types = gDatabaseTypeNameMaps[DATABASE_CODE_USER];
  EXPECT_EQ(types.Find("Item"), 0);
  EXPECT_EQ(types.Find("type1"), 1);
  EXPECT_EQ(types.size(), 2u);
  EXPECT_EQ(gDatabaseEntryNameMaps[DATABASE_CODE_USER][1].Find("dup"), 0);
  EXPECT_EQ(gDatabaseEntryNameMaps[DATABASE_CODE_USER][1].Find("other"), 1);
  EXPECT_EQ(gDatabaseEntryNameMaps[DATABASE_CODE_USER][2].Find("×NoData"), 1) << "unnamed entries: lowest";
  EXPECT_EQ(gDatabaseItemNameMaps[DATABASE_CODE_USER][1].Find("same"), 0);
  EXPECT_EQ(gDatabaseTypeNameMaps[DATABASE_CODE_SYSTEM].size(), 1u);
  EXPECT_EQ(gDatabaseEntryNameMaps[DATABASE_CODE_CHANGEABLE].size(), 2u);
  EXPECT_EQ(gDatabaseEntryNameMaps[DATABASE_CODE_CHANGEABLE][1].Find("t1e2"), 2);
}

TEST_F(DatabaseNamesTest, ShiftingKeepsEntryNamesInStep) {
  gChangeableDatabase = NamedDatabase({0}, 10);
  BuildDatabaseNameMaps();
  // The fallback -99 marks a name that is not in the map, as opposed to -1, the number held by the
  // name of a removed entry.
  auto values = [] {
    std::vector<int32_t> v;
    for (int e = 0; e < 10; ++e)
      v.push_back(gDatabaseEntryNameMaps[DATABASE_CODE_CHANGEABLE][0].Find("t0e" + std::to_string(e)).value_or(-99));
    return v;
  };
  // Removing 3 entries at 4 turns 4, 5 and 6 into -1 and lowers 7, 8 and 9 to 4, 5 and 6.
  ShiftDatabaseEntryNames(DATABASE_CODE_CHANGEABLE, 0, 4, -3);
  EXPECT_EQ(values(), (std::vector<int32_t>{0, 1, 2, 3, -1, -1, -1, 4, 5, 6}));
  // Inserting 5 at 2 raises 2 to 7 and 6 to 11. The -1 values lie below the position and stay, so
  // removed names do not return.
  ShiftDatabaseEntryNames(DATABASE_CODE_CHANGEABLE, 0, 2, 5);
  EXPECT_EQ(values(), (std::vector<int32_t>{0, 1, 7, 8, -1, -1, -1, 9, 10, 11}));
  // None of these three calls may change the map: an amount of 0, a type the database lacks, and a
  // code without a database.
  ShiftDatabaseEntryNames(DATABASE_CODE_CHANGEABLE, 0, 0, 0);
  ShiftDatabaseEntryNames(DATABASE_CODE_CHANGEABLE, 3, 0, 1);
  ShiftDatabaseEntryNames(7, 0, 0, 1);
  EXPECT_EQ(values(), (std::vector<int32_t>{0, 1, 7, 8, -1, -1, -1, 9, 10, 11}));
}

}  // namespace
