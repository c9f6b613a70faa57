#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "data/database_type_records.h"
#include "files/file_data_stream.h"
#include "files/worker_threads.h"
#include "messages/language_guard.h"
#include "messages/locale_names.h"
#include "support/fake_hooks.h"
#include "support/allocation_limit.h"
#include "support/thread_refusal.h"

namespace {

class DatabaseFileTest : public ::testing::Test {
 protected:
  test::LanguageGuard japanese_{0};
  test::TempGameFolder folder_;
  test::DatabaseFolderScope scope_{folder_};
};

// Four types, one per form of the type record, and definitions with every per-item list filled.
Database SampleDatabase() {
  Database db;
  DatabaseType bare = test::MakeDatabaseType({1000, 2000, 1001}, 2);
  bare.layoutCode = 3;  // written as the item count alone
  bare.entries.SetInts(0, {1, -2});
  bare.entries.SetStrings(0, {"ポーション"});
  bare.entries.SetInts(1, {2147483647, -2147483647 - 1});
  bare.entries.SetStrings(1, {"a,b\"c"});
  DatabaseType noMode = test::MakeDatabaseType({2000, 2001}, 1);
  noMode.layoutCode = -1;
  noMode.entries.SetStrings(0, {"x", ""});
  DatabaseType withMode = test::MakeDatabaseType({1000, 77}, 3, 10004);
  withMode.layoutCode = -2;
  withMode.entries.SetInts(2, {99});
  DatabaseType oddCode = test::MakeDatabaseType({}, 0, 1);
  oddCode.layoutCode = -7;
  db.types = {bare, noMode, withMode, oddCode};
  for (size_t t = 0; t < db.types.size(); ++t) {
    DatabaseTypeDef def =
        test::MakeDatabaseTypeDef("型" + std::to_string(t), {"HP", "名前", "MP"}, {"e0", "e1"}, {5, 0, 7});
    def.memo = "memo";
    def.itemBytes[0] = 3;
    def.itemBytes[99] = 9;
    def.itemMemos = {"m0", "", "m2"};
    def.itemTextLists = {{"a", "b"}, {}, {"c"}};
    def.itemValueLists = {{1, 2, 3}, {}, {-4}};
    db.definitions.push_back(def);
  }
  return db;
}

void ExpectSameTypes(const Database& got, const Database& want, bool layoutKept) {
  ASSERT_EQ(got.types.size(), want.types.size());
  for (size_t t = 0; t < want.types.size(); ++t) {
    const DatabaseType& g = got.types[t];
    const DatabaseType& w = want.types[t];
    EXPECT_EQ(g.itemKinds, w.itemKinds) << t;
    EXPECT_EQ(g.namingMode, w.layoutCode <= -2 ? w.namingMode : 0) << t;
    if (layoutKept) {
      EXPECT_EQ(g.layoutCode, w.layoutCode < 0 ? w.layoutCode : -2) << t;
    }
    ASSERT_EQ(g.entries.size(), w.entries.size()) << t;
    for (size_t e = 0; e < w.entries.size(); ++e) {
      EXPECT_EQ(g.entries.IntsOf(e), w.entries.IntsOf(e)) << t << "/" << e;
      EXPECT_EQ(g.entries.StringsOf(e), w.entries.StringsOf(e)) << t << "/" << e;
    }
  }
}

void ExpectSameDefinitions(const Database& got, const Database& want) {
  ASSERT_EQ(got.definitions.size(), want.definitions.size());
  for (size_t d = 0; d < want.definitions.size(); ++d) {
    const DatabaseTypeDef& g = got.definitions[d];
    const DatabaseTypeDef& w = want.definitions[d];
    EXPECT_EQ(g.name, w.name);
    EXPECT_EQ(g.memo, w.memo);
    EXPECT_EQ(g.itemNames, w.itemNames);
    EXPECT_EQ(g.entryNames, w.entryNames);
    EXPECT_EQ(g.itemBytes, w.itemBytes);
    EXPECT_EQ(g.itemMemos, w.itemMemos);
    EXPECT_EQ(g.itemTextLists, w.itemTextLists);
    EXPECT_EQ(g.itemValueLists, w.itemValueLists);
    EXPECT_EQ(g.itemDefaults, w.itemDefaults);
  }
}

TEST_F(DatabaseFileTest, LoadsEveryRecordFormInEachContainerAndEncoding) {
  const Database want = SampleDatabase();
  struct Case {
    const char* what;
    bool scramble, utf8;
    uint8_t seeds[3];
  } cases[] = {
      {"scrambled UTF-8", true, true, {0x5A, 0x13, 0xC7}},
      {"plain with seeds 0: no checksum", false, true, {0, 0, 0}},
      {"plain with seeds and a checksum", false, true, {1, 2, 3}},
      {"scrambled in the game's code page", true, false, {9, 0, 4}},
  };
  for (const Case& c : cases) {
    test::DatabaseFileOptions options;
    options.container.scramble = c.scramble;
    options.container.utf8 = c.utf8;
    std::copy(c.seeds, c.seeds + 3, options.container.seeds);
    test::WriteDatabaseFiles(folder_, "BasicData/DataBase", want, options);
    Database db;
    ASSERT_TRUE(db.Load("BasicData/DataBase")) << c.what;
    EXPECT_EQ(gDatabaseFileVersion, DATABASE_VERSION_DEFAULT) << c.what;
    EXPECT_EQ(gFileDataStream.utf8, c.utf8) << c.what;
    ExpectSameTypes(db, want, true);
    ExpectSameDefinitions(db, want);
  }
}

TEST_F(DatabaseFileTest, OldestVersionReadsDefinitionsUpToTheMemo) {
  Database want = SampleDatabase();
  test::DatabaseFileOptions options;
  options.version = DATABASE_VERSION_OLDEST;
  test::WriteDatabaseFiles(folder_, "BasicData/DataBase", want, options);
  Database db;
  ASSERT_TRUE(db.Load("BasicData/DataBase"));
  ASSERT_EQ(db.definitions.size(), 4u);
  for (const DatabaseTypeDef& def : db.definitions) {
    EXPECT_EQ(def.memo, "memo");
    EXPECT_EQ(def.itemDefaults, std::vector<int32_t>(3, 0));
    EXPECT_EQ(def.itemBytes, std::vector<uint8_t>(100, 0));
    EXPECT_EQ(def.itemMemos, std::vector<std::string>(3));
  }
}

TEST_F(DatabaseFileTest, DefinitionCountMayDifferFromTypeCount) {
  for (size_t definitions : {1u, 6u}) {
    Database want = SampleDatabase();
    want.definitions.resize(definitions);
    test::WriteDatabaseFiles(folder_, "BasicData/SysDataBase", want);
    Database db;
    ASSERT_TRUE(db.Load("BasicData/SysDataBase"));
    EXPECT_EQ(db.types.size(), 4u);
    EXPECT_EQ(db.definitions.size(), definitions);
  }
}

TEST_F(DatabaseFileTest, WrongVersionAndClosingBytes) {
  const Database want = SampleDatabase();
  // Loads the sample written with a version and closing byte; gives the message boxes shown.
  auto load = [&](int32_t version, int32_t closing, Database& db) {
    test::DatabaseFileOptions options;
    options.version = version;
    options.closing = closing;
    test::WriteDatabaseFiles(folder_, "BasicData/DataBase", want, options);
    test::MessageBoxRecorder boxes;
    EXPECT_FALSE(db.Load("BasicData/DataBase")) << version << "/" << closing;
    return boxes.Boxes();
  };
  Database badVersion;
  EXPECT_TRUE(load(0xBF, 0xC1, badVersion).empty());
  EXPECT_TRUE(badVersion.types.empty());
  EXPECT_TRUE(badVersion.definitions.empty());
  EXPECT_EQ(gDatabaseFileVersion, DATABASE_VERSION_OLDEST);

  Database badClosing;
  const auto boxes = load(0xC1, 0, badClosing);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "MsgBox");
  EXPECT_EQ(boxes[0].text,
            "データベースファイル\nBasicData/DataBaseが\n破損しているか、バージョンが古い可能性があります。");
  ExpectSameTypes(badClosing, want, true);
  EXPECT_TRUE(badClosing.definitions.empty());
}

TEST_F(DatabaseFileTest, MissingFilesEndTheProgramNamingThePath) {
  const Database want = SampleDatabase();
  for (const char* missing : {".dat", ".project"}) {
    test::TempGameFolder folder;
    test::DatabaseFolderScope scope(folder);
    test::WriteDatabaseFiles(folder, "BasicData/CDataBase", want);
    std::remove(folder.PathOf(std::string("Data/BasicData/CDataBase") + missing).c_str());
    test::MessageBoxRecorder boxes;
    test::ExitTrap trap;
    Database db;
    try {
      db.Load("BasicData/CDataBase");
      ADD_FAILURE() << missing << ": Load returned";
    } catch (const test::ProcessExit& exit) {
      EXPECT_EQ(exit.code, 1);
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u) << missing;
    EXPECT_EQ(boxes.Boxes()[0].title, "読み込みエラー");
    EXPECT_EQ(
        boxes.Boxes()[0].text,
        std::string("データベースファイル読み込みに失敗、強制終了します。\n\r\n\rData/BasicData/CDataBase") +
            missing + "\r\nのファイルがあるか確認してください");
  }
}

TEST_F(DatabaseFileTest, ChecksumMismatchTakesTheDamagedFilePath) {
  std::vector<uint8_t> dat = test::WriteDatabaseDat(SampleDatabase().types);
  dat[2] ^= 0xFF;
  folder_.WriteFile("Data/BasicData/DataBase.dat", dat);
  folder_.WriteFile("Data/BasicData/DataBase.project", test::WriteDatabaseProject({}));
  test::MessageBoxRecorder boxes;
  test::ExitTrap trap;
  Database db;
  EXPECT_THROW(db.Load("BasicData/DataBase"), test::ProcessExit);
  EXPECT_TRUE(folder_.Exists("Data/BasicData/DataBase.dat.broken"));
}

// A file of many pages gives back the memory of the types it has read while it loads; the checksum still
// covers every byte, a changed byte deep inside the file included.
TEST_F(DatabaseFileTest, LargeFileLoadsWholeAndKeepsItsChecksum) {
  // The middle type holds integers only, so the byte changed in the middle of the file is a cell.
  Database want;
  for (int32_t t = 0; t < 3; ++t) {
    DatabaseType type = t == 1 ? test::MakeDatabaseType({1000, 1001, 1002}, 8000)
                               : test::MakeDatabaseType({1000, 2000, 1001}, 4000);
    for (size_t e = 0; e < type.entries.size(); ++e) {
      type.entries.SetInts(e, {int32_t(e) * 3 + t, -int32_t(e), 7});
      type.entries.SetStrings(e, {"剣" + std::to_string(e)});
    }
    want.types.push_back(type);
  }
  std::vector<uint8_t> intact = test::WriteDatabaseDat(want.types);
  ASSERT_GT(intact.size(), 200000u);
  folder_.WriteFile("Data/BasicData/DataBase.project", test::WriteDatabaseProject({}));
  for (size_t changed : {size_t(0), intact.size() / 2}) {
    std::vector<uint8_t> dat = intact;
    if (changed) dat[changed] ^= 0x40;
    folder_.WriteFile("Data/BasicData/DataBase.dat", dat);
    Database db;
    if (!changed) {
      ASSERT_TRUE(db.Load("BasicData/DataBase"));
      ExpectSameTypes(db, want, true);
      continue;
    }
    test::MessageBoxRecorder boxes;
    test::ExitTrap trap;
    EXPECT_THROW(db.Load("BasicData/DataBase"), test::ProcessExit) << "byte " << changed;
    EXPECT_TRUE(folder_.Exists("Data/BasicData/DataBase.dat.broken"));
  }
}

// Entries of types without cells take no bytes, so nothing in the file bounds their count: one file may hold
// DATABASE_MAX_EMPTY_ELEMENTS of them in all, however many types it spreads them over (a few bytes per type
// would otherwise ask for that many entries again and again).
TEST_F(DatabaseFileTest, EntriesWithoutCellsShareOneAllowancePerFile) {
  const struct {
    const char* name;
    std::vector<int32_t> entryCounts;
    bool loads;
  } cases[] = {
      {"the whole allowance in one type", {100000}, true},
      {"the allowance spread over two types", {50000, 0, 50000}, true},
      {"two types that pass it together", {60000, 60000}, false},
      {"a later file has an allowance of its own", {100000}, true},
  };
  test::MessageBoxRecorder boxes;
  for (const auto& c : cases) {
    std::vector<DatabaseType> types;
    for (const int32_t count : c.entryCounts) types.push_back(test::MakeDatabaseType({}, count));
    Database want;
    want.types = types;
    Database db;
    EXPECT_EQ(db.LoadFromMemory("BasicData/DataBase", test::WriteDatabaseDat(types),
                                test::WriteDatabaseProject({})),
              c.loads)
        << c.name;
    if (c.loads) ExpectSameTypes(db, want, false);
  }
}

// The ".dat" of a database neither scrambled nor summed, so every damaged byte reaches the reader.
std::vector<uint8_t> PlainDat(const Database& db) {
  test::DatabaseFileOptions options;
  options.container.scramble = false;
  std::fill(options.container.seeds, options.container.seeds + 3, 0);
  return test::WriteDatabaseDat(db.types, options);
}

// Every cut and every flipped byte of a plain file (no checksum to stop it) loads or fails without a crash,
// and counts that promise more than the file holds allocate nothing big.
TEST_F(DatabaseFileTest, DamagedFilesNeverCrash) {
  const Database want = SampleDatabase();
  const std::vector<uint8_t> dat = PlainDat(want);
  const std::vector<uint8_t> project = test::WriteDatabaseProject(want.definitions);
  test::MessageBoxRecorder boxes;
  auto load = [&](const std::vector<uint8_t>& d, const std::vector<uint8_t>& p) {
    Database db;
    db.LoadFromMemory("BasicData/DataBase", d, p);
    // Entries without cells cannot be weighed against the bytes left; their count is capped instead.
    for (const DatabaseType& t : db.types)
      EXPECT_LE(t.entries.size(), t.itemKinds.empty() ? 100000 : dat.size());
  };
  for (size_t cut = 0; cut < dat.size(); ++cut) load({dat.begin(), dat.begin() + long(cut)}, project);
  for (size_t cut = 0; cut < project.size(); ++cut) load(dat, {project.begin(), project.begin() + long(cut)});
  for (size_t i = 11; i < dat.size(); ++i) {
    for (uint8_t flip : {0x80, 0xFF}) {
      std::vector<uint8_t> d = dat;
      d[i] ^= flip;
      load(d, project);
    }
  }
  for (size_t i = 0; i < project.size(); ++i) {
    std::vector<uint8_t> p = project;
    p[i] ^= 0x80;
    load(dat, p);
  }
}

// The type records of a file are read on worker threads after a pass that finds each whole record; from the
// first record that is not whole on they are read one after another. Every cut and flipped byte of the
// sample loads to the same types, result and messages as a read of one record after another.
TEST_F(DatabaseFileTest, ThreadedReadGivesWhatOneAfterAnotherGives) {
  const std::vector<uint8_t> dat = PlainDat(SampleDatabase());
  const std::vector<uint8_t> project = test::WriteDatabaseProject({});
  const unsigned defaultWorkers = DatabaseReadWorkers();
  int loads = 0;
  struct Outcome {
    bool loaded;
    size_t boxes;
    Database db;
  };
  auto load = [&](const std::vector<uint8_t>& d, unsigned workers) {
    SetDatabaseReadWorkers(workers);
    test::MessageBoxRecorder boxes;
    Outcome out;
    // A name of its own, since a damaged file is told once per path.
    out.loaded = out.db.LoadFromMemory("BasicData/DataBase" + std::to_string(loads++), d, project);
    out.boxes = boxes.Boxes().size();
    return out;
  };
  auto expectSame = [&](const std::vector<uint8_t>& d, const std::string& what) {
    const Outcome one = load(d, 0);
    for (unsigned workers : {1u, 4u}) {
      const Outcome many = load(d, workers);
      ASSERT_EQ(many.loaded, one.loaded) << what << " workers " << workers;
      ASSERT_EQ(many.boxes, one.boxes) << what;
      ASSERT_EQ(many.db.types.size(), one.db.types.size()) << what;
      for (size_t t = 0; t < one.db.types.size(); ++t) {
        const DatabaseType& g = many.db.types[t];
        const DatabaseType& w = one.db.types[t];
        ASSERT_EQ(g.layoutCode, w.layoutCode) << what;
        ASSERT_EQ(g.namingMode, w.namingMode) << what;
        ASSERT_EQ(g.itemKinds, w.itemKinds) << what;
        ASSERT_EQ(g.entries.size(), w.entries.size()) << what;
        for (size_t e = 0; e < w.entries.size(); ++e) {
          ASSERT_EQ(g.entries.IntsOf(e), w.entries.IntsOf(e)) << what << " type " << t << " entry " << e;
          ASSERT_EQ(g.entries.StringsOf(e), w.entries.StringsOf(e)) << what << " type " << t << " entry " << e;
        }
      }
    }
  };
  expectSame(dat, "intact");
  for (size_t cut = 11; cut < dat.size(); ++cut) {
    expectSame({dat.begin(), dat.begin() + long(cut)}, "cut at " + std::to_string(cut));
  }
  for (size_t i = 11; i < dat.size(); ++i) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<uint8_t> d = dat;
      d[i] ^= flip;
      expectSame(d, "byte " + std::to_string(i) + " ^ " + std::to_string(flip));
    }
  }
  SetDatabaseReadWorkers(defaultWorkers);
}

// A reader thread the system refuses ends nothing: with none started the records are read one after
// another on the calling thread, and the workers that did start read the records a refused one would have.
TEST_F(DatabaseFileTest, RefusedReaderThreadsLoadEveryRecord) {
  const Database want = SampleDatabase();
  test::WriteDatabaseFiles(folder_, "BasicData/DataBase", want, test::DatabaseFileOptions());
  const unsigned defaultWorkers = DatabaseReadWorkers();
  SetDatabaseReadWorkers(FEW_WORKER_THREADS);
  for (const test::RefusalRow& row : test::kRefusalRows) {
    SCOPED_TRACE(row.what);
    // With fewer cores than that, no worker after the first is asked for.
    if (WorkerThreads() <= unsigned(row.allowed)) continue;
    test::ThreadStartRefusal refusal(row.allowed);
    Database db;
    bool loaded = false;
    test::EndsWithin(30, row.what, [&] { loaded = db.Load("BasicData/DataBase"); });
    EXPECT_TRUE(loaded);
    EXPECT_GE(refusal.Refused(), 1) << "no start was refused";
    ExpectSameTypes(db, want, true);
    ExpectSameDefinitions(db, want);
  }
  SetDatabaseReadWorkers(defaultWorkers);
}

}  // namespace

namespace {

// Memory refused to the worker threads ends nothing: a large file's parts are descrambled and its records
// read as on a machine that refuses the threads themselves, on the calling thread where they were refused.
TEST_F(DatabaseFileTest, MemoryRefusedToTheWorkersLoadsEveryRecord) {
  Database want = SampleDatabase();
  // A type of 1.2 MB makes the file large enough to be descrambled in parts.
  DatabaseType large = test::MakeDatabaseType({1000}, 300000);
  large.entries.SetInts(299999, {7});
  want.types.push_back(large);
  want.definitions.push_back(test::MakeDatabaseTypeDef("large", {"v"}, {}, {0}));
  test::WriteDatabaseFiles(folder_, "BasicData/DataBase", want, test::DatabaseFileOptions());
  const unsigned defaultWorkers = DatabaseReadWorkers();
  SetDatabaseReadWorkers(FEW_WORKER_THREADS);
  Database db;
  bool loaded = false;
  {
    test::WorkerAllocationRefusal refusal;
    test::EndsWithin(30, "a load with the workers' memory refused", [&] { loaded = db.Load("BasicData/DataBase"); });
  }
  SetDatabaseReadWorkers(defaultWorkers);
  EXPECT_TRUE(loaded);
  ExpectSameTypes(db, want, true);
}

}  // namespace
