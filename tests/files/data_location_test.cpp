/*
 * Checks how start-up decides where the game data is, which kind of archive holds it, and which
 * key and extension go with it. The tests build small game folders from header-only archives and
 * key files, run the probe, the key readers or the whole decision on them, and compare the result
 * or the one message box shown. Key files come both from the shared test writer and from a layout
 * built here by hand, so an error common to writer and reader would still show. The last test
 * feeds cut and altered key files to the reader and checks just the limits of what comes back.
 */
#include "files/data_location.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "authoring/key_file_writer.h"
#include "authoring/temp_game_folder.h"
#include "files/key_file.h"
#include "files/key_file_format.h"
#include "files/probe_archive.h"
#include "files/scramble.h"
#include "messages/translate.h"
#include "support/fake_hooks.h"

namespace {

using test::TempGameFolder;

// Runs a test in Japanese, so messages can be checked against their source text.
class JapaneseMessages {
 public:
  // exchange sets language 0 and hands back the old value in one step. The destructor restores it
  // even when a failed ASSERT leaves the test early.
  JapaneseMessages() : previous_(gLanguage.exchange(0)) {}
  ~JapaneseMessages() { gLanguage = previous_; }

 private:
  int32_t previous_;
};

void WriteBytes(const TempGameFolder& game, const char* name, const std::vector<uint8_t>& bytes) {
  game.WriteFile(name, bytes);
}

// Makes a header of version 8 with the tag that belongs to a kind. The scenarios pass the kinds as
// plain numbers: 10 for untagged, 11 for tag 300, 12 for tag 314. Any other number also gives an
// untagged header.
std::vector<uint8_t> Archive(int kind) {
  switch (kind) {
    case ARCHIVE_KIND_300:
      return test::MakeArchiveHeaderFile(8, 300);
    case ARCHIVE_KIND_314:
      return test::MakeArchiveHeaderFile(8, 314);
    default:
      return test::MakeArchiveHeaderFile(8, 0);
  }
}

// The extension is an index, not text: the tests here expect 0 to give .tarv, 2 to give .pak and 6
// to give .res.
std::vector<uint8_t> KeyFile(const std::string& key, int extension = 0) {
  test::KeyFileSpec spec;
  spec.key = key;
  spec.extensionIndex = extension;
  return test::MakeArchiveKeyFile(spec);
}

TEST(DataLocationTest, ProbeArchive) {
  TempGameFolder game;
  WriteBytes(game, "a.tarv", test::MakeArchiveHeaderFile(8, 0));
  WriteBytes(game, "b.tarv", test::MakeArchiveHeaderFile(8, 300));
  WriteBytes(game, "c.tarv", test::MakeArchiveHeaderFile(8, 314));
  // 315 is one above a known tag, so the tag has to match exactly; a range check would accept it.
  WriteBytes(game, "d.tarv", test::MakeArchiveHeaderFile(8, 315));
  WriteBytes(game, "e.tarv", test::MakeArchiveHeaderFile(6, 0));
  game.WriteFile("f.tarv", "not an archive");
  game.WriteFile("g.tarv", "DX");  // the rest counts as 0: version 0
  // An empty file has no signature and is no archive, while the two signature bytes above are
  // enough to get as far as the version check.
  game.WriteFile("Empty.tarv", "");
  game.MakeFolder("Folder");
  // "Folder.tarv" does not exist on disk, only "Folder" does: the probe reports a folder when the
  // name without its extension is one. Names match in any letter case, for files and folders
  // alike.
  const std::vector<std::pair<const char*, int>> cases = {
      {"a.tarv", ARCHIVE_KIND_UNTAGGED}, {"b.tarv", ARCHIVE_KIND_300},      {"c.tarv", ARCHIVE_KIND_314},
      {"d.tarv", PROBE_UNKNOWN_TAG},     {"e.tarv", PROBE_OLD_VERSION},     {"f.tarv", PROBE_NOT_ARCHIVE},
      {"g.tarv", PROBE_OLD_VERSION},     {"Empty.tarv", PROBE_NOT_ARCHIVE}, {"Folder.tarv", PROBE_FOLDER},
      {"FOLDER.tarv", PROBE_FOLDER},     {"A.TARV", ARCHIVE_KIND_UNTAGGED}, {"Missing.tarv", PROBE_MISSING},
      {"Folder", PROBE_FOLDER},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(ProbeArchive(game.PathOf(name)), kind) << name;
}

// One start-up situation and its expected outcome. When `ok` is false, kind, key and extension are
// not compared, so those rows leave them at 0 and empty.
struct Scenario {
  const char* name;
  std::function<void(const TempGameFolder&)> setUp;
  bool ok;
  int kind;
  std::string key;
  std::string extension;
  std::vector<std::string> messageParts;  // each must appear in the one message box; none: no box
};

TEST(DataLocationTest, StartUpDecisions) {
  JapaneseMessages japanese;
  // These are compared with the located key, so a scenario proves which source won: a built-in
  // key, a key file or the key store.
  const std::string keyA = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
  const std::string keyB = BuiltInArchiveKey(ARCHIVE_KIND_300);
  const std::string keyC = BuiltInArchiveKey(ARCHIVE_KIND_314);
  const std::vector<Scenario> scenarios = {
      {"plain data folder",
       [](auto& g) { g.MakeFolder("Data/BasicData"); },
       true,
       PROBE_FOLDER,
       "",
       ".tarv",
       {}},
      {"nothing at all",
       [](auto&) {},
       false,
       0,
       "",
       "",
       {"ゲームデータのフォルダが見つかりませんでした", "Data/"}},
      {"Data.tarv not an archive",
       [](auto& g) { g.WriteFile("Data.tarv", "hello"); },
       false,
       0,
       "",
       "",
       {"古すぎるバージョン", "Data.tarv"}},
      {"Data.tarv of an old version",
       [](auto& g) { WriteBytes(g, "Data.tarv", test::MakeArchiveHeaderFile(7, 0)); },
       false,
       0,
       "",
       "",
       {"古すぎるバージョン", "Data.tarv"}},
      {"Data.tarv of an unknown tag",
       [](auto& g) { WriteBytes(g, "Data.tarv", test::MakeArchiveHeaderFile(8, 1)); },
       false,
       0,
       "",
       "",
       {"読み込みに失敗しました", "Data.tarv"}},
      {"one archive, kind 10",
       [](auto& g) { WriteBytes(g, "Data.tarv", Archive(10)); },
       true,
       10,
       keyA,
       ".tarv",
       {}},
      {"one archive, kind 11",
       [](auto& g) { WriteBytes(g, "Data.tarv", Archive(11)); },
       true,
       11,
       keyB,
       ".tarv",
       {}},
      {"one archive, kind 12, even with a key file",
       [](auto& g) {
         WriteBytes(g, "Data.tarv", Archive(12));
         // This key file is valid, but a tagged single archive keeps its built-in key, so "own
         // key" must not turn up in the result.
         WriteBytes(g, "Zere.tarv", KeyFile("own key"));
       },
       true,
       12,
       keyC,
       ".tarv",
       {}},
      {"per-folder archives of one kind, a non-archive skipped",
       [](auto& g) {
         WriteBytes(g, "Data/Map.tarv", Archive(10));
         // A file with the archive extension that is no archive is passed over, not reported. The
         // upper-case extension on the next line still counts as an archive.
         g.WriteFile("Data/Readme.tarv", "text");
         WriteBytes(g, "Data/Picture.TARV", Archive(10));
       },
       true,
       10,
       keyA,
       ".tarv",
       {}},
      {"per-folder archives with the data folder's key file",
       [](auto& g) {
         WriteBytes(g, "Data/Map.tarv", Archive(10));
         WriteBytes(g, "Data/List.tarv", KeyFile("folder key"));
       },
       true,
       10,
       "folder key",
       ".tarv",
       {}},
      {"per-folder archives of kind 11 ignore the folder key",
       [](auto& g) {
         WriteBytes(g, "Data/Map.tarv", Archive(11));
         // The same key file as in the scenario before. The folder key applies to untagged
         // archives, and kind 11 keeps its built-in key.
         WriteBytes(g, "Data/List.tarv", KeyFile("folder key"));
       },
       true,
       11,
       keyB,
       ".tarv",
       {}},
      {"mixed kinds name both archives",
       [](auto& g) {
         // Each archive is valid by itself. The disagreement is the error, and the message must
         // name both files so that the player can tell which ones clash.
         WriteBytes(g, "Data/Map.tarv", Archive(10));
         WriteBytes(g, "Data/Picture.tarv", Archive(11));
       },
       false,
       0,
       "",
       "",
       {"種類が異なります", "Map.tarv", "Picture.tarv"}},
      {"unknown tag inside the data folder",
       [](auto& g) { WriteBytes(g, "Data/Map.tarv", test::MakeArchiveHeaderFile(8, 2)); },
       false,
       0,
       "",
       "",
       {"未知のバージョン", "Map.tarv"}},
      {"old version inside the data folder",
       [](auto& g) { WriteBytes(g, "Data/Map.tarv", test::MakeArchiveHeaderFile(5, 0)); },
       false,
       0,
       "",
       "",
       {"古すぎるフォーマット", "Map.tarv"}},
      {"key file beside the game names .pak",
       [](auto& g) {
         // Index 2 switches the search to .pak before the data is looked for, so Data.pak is
         // found. The key in the same file is not used, because kind 11 has its own.
         WriteBytes(g, "Zere.tarv", KeyFile("pak key", 2));
         WriteBytes(g, "Data.pak", Archive(11));
       },
       true,
       11,
       keyB,
       ".pak",
       {}},
      {"key file beside the game keys plain data",
       [](auto& g) {
         // A key file may have another base name and another extension than the archives. For a
         // plain data folder its key is still reported, though no archive needs it.
         WriteBytes(g, "BasicData2.resource", KeyFile("plain key", 0));
         g.MakeFolder("Data");
       },
       true,
       PROBE_FOLDER,
       "plain key",
       ".tarv",
       {}},
      {"key file with a wrong sentinel is ignored",
       [](auto& g) {
         test::KeyFileSpec spec;
         spec.key = "bad";
         spec.extensionIndex = 2;
         // A bad sentinel discards the whole file, its extension index too: index 2 would
         // otherwise have changed .tarv to .pak.
         spec.goodSentinel = false;
         WriteBytes(g, "Zere.tarv", test::MakeArchiveKeyFile(spec));
         g.MakeFolder("Data");
       },
       true,
       PROBE_FOLDER,
       "",
       ".tarv",
       {}},
      {"empty folder key falls back to the key store",
       [](auto& g) {
         WriteBytes(g, "Data/Map.tarv", Archive(10));
         // The key file is well formed but its key has length 0, which sends the reader on to the
         // separate key store in the same folder.
         WriteBytes(g, "Data/Zere.data", KeyFile(""));
         test::KeyFileSpec store;
         store.key = "stored key";
         WriteBytes(g, "Data/ZereFile.data", test::MakeKeyStore(store));
       },
       true,
       10,
       "stored key",
       ".tarv",
       {}},
  };
  for (const Scenario& s : scenarios) {
    TempGameFolder game;
    s.setUp(game);
    // A new recorder for each scenario, so the box count below belongs to this one.
    test::MessageBoxRecorder boxes;
    DataLocation location;
    bool ok = LocateGameData({game.Path(), "Data/"}, ".tarv", location);
    EXPECT_EQ(ok, s.ok) << s.name;
    // A refused location is not looked into; what it holds after a failure is left open.
    if (ok) {
      EXPECT_EQ(location.kind, s.kind) << s.name;
      EXPECT_EQ(location.keyString, s.key) << s.name;
      EXPECT_EQ(location.extension, s.extension) << s.name;
    }
    if (s.messageParts.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty()) << s.name;
      continue;
    }
    // Has to be fatal, since the lines below index the first box. It ends the whole test, so later
    // scenarios do not run after it.
    ASSERT_EQ(boxes.Boxes().size(), 1u) << s.name;
    EXPECT_EQ(boxes.Boxes()[0].title, "Error!") << s.name;
    for (const std::string& part : s.messageParts) {
      EXPECT_NE(boxes.Boxes()[0].text.find(part), std::string::npos)
          << s.name << ": missing " << part << " in " << boxes.Boxes()[0].text;
    }
  }
}

TEST(DataLocationTest, MalformedKeyFilesHoldNoKey) {
  struct Case {
    const char* name;
    test::KeyFileSpec spec;
  };
  std::vector<Case> cases(4);
  cases[0] = {"length above 127", {}};
  cases[0].spec.key = "abc";
  // Overrides the stored length alone: the key has 3 characters, but the file claims 128, one more
  // than the longest length allowed.
  cases[0].spec.lengthByte = 128;
  cases[1] = {"extension index above 7", {}};
  cases[1].spec.key = "abc";
  cases[1].spec.extensionIndex = 8;
  cases[2] = {"shorter than the sentinel", {}};
  cases[2].spec.key = "abc";
  // The file ends before the sentinel's position, so the sentinel cannot be confirmed and the key
  // counts as absent.
  cases[2].spec.size = 300;
  cases[3] = {"length 0 beside the game", {}};
  for (const Case& c : cases) {
    TempGameFolder game;
    game.WriteFile("Zere.tarv", test::MakeArchiveKeyFile(c.spec));
    std::string extension = ".tarv";
    // Mode -1 reads the key file beside the game and mode 0 the one in the data folder. A rejected
    // file must leave the caller's extension untouched, which the next line checks.
    EXPECT_EQ(ReadArchiveKeyFile({game.Path(), "Data/"}, -1, extension), "") << c.name;
    EXPECT_EQ(extension, ".tarv") << c.name;
  }
  TempGameFolder game;
  test::KeyFileSpec longest;
  // The longest key allowed. Its last character differs from the rest, so a reader that drops the
  // end or steps by a wrong stride returns something else.
  longest.key = std::string(127, 'k');
  longest.key[126] = 'z';
  game.WriteFile("Zere.tarv", test::MakeArchiveKeyFile(longest));
  std::string extension;
  EXPECT_EQ(ReadArchiveKeyFile({game.Path(), "Data/"}, -1, extension), longest.key);
  EXPECT_EQ(ReadArchiveKeyFile({game.Path(), "Data/"}, 1, extension), "") << "unknown mode";
}

// Key files laid out byte by byte here, apart from the test writer: seed at byte 4, length at byte 19, the
// key from byte 30 at the stride, the sentinel unscrambled, everything from byte 20 to the sentinel XORed
// with the generator's draws >> 12; the key store the same with its own numbers.
std::vector<uint8_t> HandMadeKeyFile(const KeyFileLayout& layout, const std::string& key, uint8_t seed,
                                     uint8_t extensionIndex) {
  // The file ends right after the sentinel, the shortest size that still contains it.
  std::vector<uint8_t> bytes(layout.sentinelOffset + 1, 0x20);
  // Compares addresses, not contents, so the caller must pass the shared layout object itself and
  // not a copy. The key store has no extension field.
  if (&layout == &ARCHIVE_KEY_FILE_LAYOUT) bytes[KEY_FILE_EXTENSION_OFFSET] = extensionIndex;
  bytes[layout.seedOffset] = seed;
  bytes[layout.lengthOffset] = uint8_t(key.size());
  // The stride is the layout's constant divided by the key length, rounded down, so a longer key
  // lies closer together. The division sits inside the loop, so an empty key does not divide by
  // zero.
  for (size_t i = 0; i < key.size(); ++i) {
    bytes[layout.keyOffset + i * (layout.strideConstant / key.size())] = uint8_t(key[i]);
  }
  ScrambleRandom random(seed);
  // Must follow the key bytes, since it scrambles them in place. Each byte takes one draw in
  // order, and a reader that seeds the same generator gets the same draws back, as XOR undoes
  // itself. The sentinel lies outside the range.
  for (size_t i = layout.scrambleStart; i < layout.sentinelOffset; ++i)
    bytes[i] ^= uint8_t(random.Next() >> 12);
  bytes[layout.sentinelOffset] = layout.sentinel;
  return bytes;
}

TEST(DataLocationTest, KeyFilesLaidOutByHandRead) {
  TempGameFolder game;
  game.WriteFile("List.bin", HandMadeKeyFile(ARCHIVE_KEY_FILE_LAYOUT, "hand key", 0xC3, 6));
  std::string extension = ".tarv";
  EXPECT_EQ(ReadArchiveKeyFile({game.Path(), "Data/"}, -1, extension), "hand key");
  EXPECT_EQ(extension, ".res");
  // An empty key in the data folder makes the mode 0 read below fall back to the key store. The
  // direct call after it must give the same key.
  game.WriteFile("Data/Zere.data", HandMadeKeyFile(ARCHIVE_KEY_FILE_LAYOUT, "", 0x11, 0));
  game.WriteFile("Data/ZereFile.data", HandMadeKeyFile(KEY_STORE_LAYOUT, "stored by hand", 0x7E, 0));
  EXPECT_EQ(ReadArchiveKeyFile({game.Path(), "Data/"}, 0, extension), "stored by hand");
  EXPECT_EQ(AccessKeyStore({game.Path(), "Data/"}, 0), "stored by hand");
}

TEST(DataLocationTest, BuiltInKeysHaveTheirLengths) {
  EXPECT_EQ(BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED).size(), 30u);
  EXPECT_EQ(BuiltInArchiveKey(ARCHIVE_KIND_300).size(), 40u);
  EXPECT_EQ(BuiltInArchiveKey(ARCHIVE_KIND_314).size(), 45u);
  // Asking twice must give the same key, so building one may not use up or change any state.
  EXPECT_EQ(BuiltInArchiveKey(ARCHIVE_KIND_314), BuiltInArchiveKey(ARCHIVE_KIND_314));
}

}  // namespace

namespace {

TEST(DataLocationTest, DamagedKeyFilesNeverCrash) {
  TempGameFolder game;
  test::KeyFileSpec spec;
  spec.key = "a key of some length";
  const std::vector<uint8_t> good = test::MakeArchiveKeyFile(spec);
  test::KeyFileSpec storeSpec;
  storeSpec.key = "store";
  const std::vector<uint8_t> store = test::MakeKeyStore(storeSpec);
  // Cuts the file at every seventh length from 0 up, so the end falls inside different fields.
  for (size_t size = 0; size <= good.size(); size += 7) {
    game.WriteFile("Data/Zere.tarv", std::vector<uint8_t>(good.begin(), good.begin() + long(size)));
    // The store is cut at the same length, capped at its own size, because an iterator past its
    // end would be undefined.
    game.WriteFile("Data/ZereFile.data",
                   std::vector<uint8_t>(store.begin(), store.begin() + long(std::min(size, store.size()))));
    std::string extension = ".tarv";
    std::string key = ReadArchiveKeyFile({game.Path(), "Data/"}, 0, extension);
    // A file of n bytes holds offsets 0 to n - 1, so a size equal to the sentinel's offset still
    // lacks the sentinel. "store" is allowed because the reader may have fallen back to the key
    // store.
    if (size <= KEY_FILE_SENTINEL_OFFSET) {
      EXPECT_TRUE(key.empty() || key == "store") << "a file without its sentinel holds no key: " << size;
    }
  }
  for (size_t at = 0; at < good.size(); at += 5) {
    std::vector<uint8_t> flipped = good;
    // A changed byte may land in the seed, the length, the key or unused space, so the exact
    // result varies. What must hold each time is the limit on the key's length and the
    // extension's.
    flipped[at] ^= 0xA7;
    game.WriteFile("Data/Zere.tarv", flipped);
    std::string extension = ".tarv";
    std::string key = ReadArchiveKeyFile({game.Path(), "Data/"}, 0, extension);
    EXPECT_LE(key.size(), 127u);
    EXPECT_LE(extension.size(), 9u);
  }
}

}  // namespace
