/*
 * Checks the layer that lets an archive stand for a folder, so that callers open, read and list
 * game files by one path whether they are packed or plain. A path is matched against archives
 * below the game folder and otherwise falls back to the file on disk. Opened files are numbered
 * handles, and each archived one holds a reference on its archive, which can stay open for later
 * paths after the last handle is closed. The settings, the handles and the open archives belong to
 * the process, so a test that wants a fresh start calls EndFileLayer and then sets the game
 * folder, the use of archives and the extension again.
 */
#include "files/file_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "files/archive_reader.h"
#include "files/archive_table.h"
#include "files/file_layer_paths.h"
#include "files/file_stream.h"
#include "files/iconv_core.h"
#include "platform/file_source.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/log.h"
#include "platform/png_file.h"
#include "support/archive_fixture.h"
#include "support/folder_forms.h"

namespace {

using test::ArchiveCoding;
using test::ArchivePackFile;

// Gives each test a folder of its own and a freshly started layer. The helpers write archives into
// that folder and go through the public open, read and find calls, closing what they open, so a
// reference count left above zero points at the layer and not at the test.
class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops handles, archives and settings an earlier test may have left in the process before new
    // settings are made.
    EndFileLayer();
    SetFileLayerGameFolder(folder_.Path());
    SetUseArchives(true);
    SetArchiveExt("tarv");
  }
  void TearDown() override { EndFileLayer(); }

  void WriteArchive(const std::string& relative, const std::vector<ArchivePackFile>& files,
                    const test::ArchivePackOptions& options = {}) {
    folder_.WriteFile(relative, test::PackArchive(files, options));
  }

  // The whole file through the layer, or "<missing>".
  std::string Read(const std::string& path, bool* archived = nullptr) {
    // A handle of 0 means the open failed. In that case archived keeps its old value, so callers
    // should look at it only after a successful read.
    const uint32_t h = ArchiveFileOpen(path);
    if (h == 0) return "<missing>";
    if (archived) *archived = ArchiveFileIsArchived(h) == 1;
    std::string out;
    // Smaller than the larger samples, so they need several reads: 2000 bytes take two full reads
    // and a third that returns 0. The loop also ends on -1, so a failed read shows up as text that
    // is too short.
    char buffer[1000];
    int64_t n;
    while ((n = ArchiveFileRead(buffer, 1, sizeof buffer, h)) > 0) out.append(buffer, size_t(n));
    EXPECT_EQ(ArchiveFileClose(h), 0);
    return out;
  }

  std::vector<std::string> List(const std::string& pattern) {
    std::vector<std::string> names;
    FindData data;
    // A negative value means that nothing matched, and then there is no search to close. Otherwise
    // the first match is already in data, which is why the loop takes the name before asking for
    // the next one.
    const int find = ArchiveFindFirst(pattern, data);
    if (find < 0) return names;
    do {
      names.push_back(data.name);
    } while (ArchiveFindNext(find, data) == 0);
    EXPECT_EQ(ArchiveFindClose(find), 0);
    // Sorted so that the expectations do not depend on the order in which the layer finds the
    // names.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Lives longer than TearDown, so the layer has ended before the folder object is destroyed.
  test::TempGameFolder folder_;
};

const std::string kZere = test::SampleData(2000, 1);
const std::string kMap = test::SampleData(9000, 2);

TEST_F(FileLayerTest, OneArchiveStandsForTheDataFolder) {
  // Entry names start below the folder the archive stands for: Data.tarv holds BasicData/Zere.dat,
  // not Data/BasicData/Zere.dat.
  WriteArchive("Data.tarv", {{"BasicData/Zere.dat", kZere, ArchiveCoding::kBoth},
                             {"MapData/Map001.mps", kMap, ArchiveCoding::kLz},
                             {"Picture/a.png", "A"},
                             {"Picture/b.PNG", "B"}});
  folder_.WriteFile("Data/Picture/plain.png", "plain");
  bool archived = false;
  EXPECT_EQ(Read("Data/BasicData/Zere.dat", &archived), kZere);
  EXPECT_TRUE(archived);
  EXPECT_EQ(Read(folder_.PathOf("data\\basicdata\\ZERE.DAT")), kZere) << "absolute, other case, backslashes";
  // A second path under Data/ takes the same archive without a new search: it still opens after the
  // archive file is gone from the disk (the archive stays open until a sweep).
  std::remove(folder_.PathOf("Data.tarv").c_str());
  EXPECT_EQ(Read("Data/MapData/Map001.mps", &archived), kMap);
  EXPECT_TRUE(archived);
  EXPECT_EQ(OpenArchiveCount(), 1);
}

TEST_F(FileLayerTest, ListingOfAFolderAnArchiveStandsForShowsOnlyTheArchive) {
  WriteArchive("Data.tarv", {{"a.png", "A"}, {"b.PNG", "B"}, {"c.txt", "C"}});
  folder_.WriteFile("Data/plain.png", "plain");
  // The pattern ignores letter case, so b.PNG matches *.png. The plain file in the real folder
  // stays hidden, although opening a file that the archive lacks does fall back to the disk.
  EXPECT_EQ(List("Data/*.png"), (std::vector<std::string>{"a.png", "b.PNG"}));
  EXPECT_EQ(List("Data/*.zzz"), std::vector<std::string>{});
  SetUseArchives(false);
  EXPECT_EQ(List("Data/*.png"), (std::vector<std::string>{"plain.png"}));
  // Either no archive is open any more, or the one in entry 0 is open without references. The
  // count is asked for only in the second case.
  EXPECT_EQ(OpenArchiveCount() == 0 || ArchiveReferenceCount(0) == 0, true)
      << "listings give their reference back";
}

TEST_F(FileLayerTest, PerFolderArchivesAndPlainFilesMix) {
  // Stands for Data/Map alone. There is no Data.tarv, so the other folders under Data are still
  // read from the disk.
  WriteArchive("Data/Map.tarv", {{"Map001.mps", kMap, ArchiveCoding::kHuffman}});
  folder_.WriteFile("Data/BasicData/Zere.dat", kZere);
  folder_.WriteFile("Data/Map/Extra.mps", "extra");
  bool archived = false;
  EXPECT_EQ(Read("Data/Map/Map001.mps", &archived), kMap);
  EXPECT_TRUE(archived);
  EXPECT_EQ(Read("Data/BasicData/Zere.dat", &archived), kZere);
  EXPECT_FALSE(archived);
  EXPECT_EQ(Read("Data/Map/Extra.mps", &archived), "extra") << "missing from the archive: the plain file";
  EXPECT_FALSE(archived);
  EXPECT_EQ(Read("Data/Map/Nothing.mps"), "<missing>");
  EXPECT_EQ(Read("Data/map/map001.MPS"), kMap);
}

TEST_F(FileLayerTest, SearchOrderExtensionAndKey) {
  test::ArchivePackOptions keyed;
  keyed.keyString = "GameKey";
  WriteArchive("Data.pak", {{"x.txt", "from archive"}}, keyed);
  folder_.WriteFile("Data/x.txt", "from folder");
  EXPECT_EQ(Read("Data/x.txt"), "from folder") << "no archive with the extension tarv";
  SetArchiveExt("pak");
  // An archive that the current key does not open counts as not found, so the read goes on to the
  // plain file and does not fail.
  EXPECT_EQ(Read("Data/x.txt"), "from folder") << "the default key does not open it";
  const std::string key = "GameKey";
  SetArchiveKeyString(&key);
  EXPECT_EQ(Read("Data/x.txt"), "from archive");
  SetArchivePriority(true);
  EXPECT_EQ(Read("Data/x.txt"), "from folder") << "plain first";
  SetArchivePriority(false);
  // Packed without a key string, so it opens only once the key has been set back to the default.
  // Until then GameKey is still in force and the plain file is read.
  WriteArchive("Data.res", {{"x.txt", "from res"}});
  SetArchiveExt("res");
  EXPECT_EQ(Read("Data/x.txt"), "from folder") << "a new extension searches again; the key does not fit";
  SetArchiveKeyString(nullptr);
  EXPECT_EQ(Read("Data/x.txt"), "from res");
  SetArchiveExt(std::string(64, 'x'));
  // Ending the layer also drops the extension. It is not set again below, which leaves it empty
  // for the last check.
  EndFileLayer();
  SetFileLayerGameFolder(folder_.Path());
  SetUseArchives(true);
  WriteArchive("Data.DXA", {{"x.txt", "from DXA"}});
  EXPECT_EQ(Read("Data/x.txt"), "from DXA") << "an empty extension means DXA";
}

TEST_F(FileLayerTest, KeyStringsAreCutTo63Bytes) {
  // 60 letters and "END" make exactly 63 bytes, the longest key that counts in full.
  const std::string key63 = std::string(60, 'k') + "END";
  test::ArchivePackOptions keyed;
  keyed.keyString = key63;
  WriteArchive("Data.tarv", {{"x.txt", "keyed", ArchiveCoding::kHuffman}}, keyed);
  const std::string longer = key63 + "-these bytes are cut off";
  SetArchiveKeyString(&longer);
  EXPECT_EQ(Read("Data/x.txt"), "keyed") << "bytes past the 63rd do not count";
  PackedArchive direct;
  EXPECT_EQ(OpenArchiveOnFile(direct, folder_.PathOf("Data.tarv"), &longer), 0) << "nor in the reader";
  DisposeArchive(direct);
  // Starts the layer afresh, so the archive has to be opened again with the shorter key.
  EndFileLayer();
  SetFileLayerGameFolder(folder_.Path());
  SetUseArchives(true);
  SetArchiveExt("tarv");
  // Leaves off only the final "D". With no plain x.txt to fall back on, a key that does not fit
  // gives "<missing>".
  const std::string shorter = key63.substr(0, 62);
  SetArchiveKeyString(&shorter);
  EXPECT_EQ(Read("Data/x.txt"), "<missing>") << "the 63rd byte still counts";
}

// Archives stand only for folders below the game folder: one above it lies where others may write.
TEST_F(FileLayerTest, ArchivesAreLookedForOnlyBelowTheGameFolder) {
  WriteArchive("Outer.tarv", {{"x.txt", "outer"}});
  WriteArchive("Game/Inner.tarv", {{"x.txt", "inner"}});
  SetFileLayerGameFolder(folder_.PathOf("Game"));
  EXPECT_EQ(Read("inner/X.TXT"), "inner") << "below the game folder case does not matter";
  EXPECT_EQ(Read("../outer/x.txt"), "<missing>");
  EXPECT_EQ(Read("../Outer/x.txt"), "<missing>") << "an archive above the game folder, by its exact name";
}

// The second guards against an archive at or above the game folder: it is not preloaded, and the last archive
// found for an earlier game folder above the new one is not taken again. With no game folder set the whole
// file system is the folder, as for tools and tests.
TEST_F(FileLayerTest, NoArchiveAtOrAboveTheGameFolderIsPreloadedOrKept) {
  // Either archive could supply Victim/Data/x.txt: this one from the folder above the game folder,
  // the next one in place of the game folder itself. Both hold the text "planted", so a wrong hit
  // on either of them shows.
  WriteArchive("Shared.tarv", {{"Victim/Data/x.txt", "planted"}});
  WriteArchive("Shared/Victim.tarv", {{"Data/x.txt", "planted"}});
  folder_.WriteFile("Shared/Victim/Data/x.txt", "own");
  const std::string game = folder_.PathOf("Shared/Victim/");
  SetFileLayerGameFolder(game);
  // The last path is relative and starts from the game folder, so it names the same Victim.tarv as
  // the one before it.
  for (const std::string& path :
       {folder_.PathOf("Shared.tarv"), folder_.PathOf("Shared/Victim.tarv"), std::string("../Victim.tarv")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(PreloadArchive(path), -1) << "an archive at or above the game folder is not preloaded";
    EXPECT_EQ(OpenArchiveCount(), 0);
  }
  EXPECT_EQ(Read(game + "Data/x.txt"), "own");

  // Moves the game folder one level up. Victim.tarv now lies below it and may be used, which also
  // makes it the last archive found when the folder moves back down.
  SetFileLayerGameFolder(folder_.PathOf("Shared/"));
  EXPECT_EQ(Read(game + "Data/x.txt"), "planted") << "below the folder Shared, Victim.tarv stands for Victim";
  SetFileLayerGameFolder(game);
  EXPECT_EQ(Read(game + "Data/x.txt"), "own") << "the archive found before now lies at the game folder";

  SetFileLayerGameFolder("");
  EXPECT_EQ(Read(game + "Data/x.txt"), "planted") << "no game folder: archives along the whole path";
}

// A name whose last name is empty or "." names a folder: no file is opened for it, plain or archived, and a
// listing of it matches the folder alone.
TEST_F(FileLayerTest, ANameInFolderFormOpensNoFile) {
  folder_.WriteFile("Plain/BasicData/Zere.dat", kZere);
  WriteArchive("Whole.tarv", {{"BasicData/Zere.dat", kZere}});
  WriteArchive("Split/BasicData.tarv", {{"Zere.dat", kZere}});
  // The same file is stored in three ways: in a real folder, in an archive for the folder above,
  // and in an archive for its own folder. In the last case no folder named BasicData exists to be
  // listed, so the list is empty.
  const struct {
    const char* folder;
    std::vector<std::string> listed;  // what a listing of its folder BasicData finds
  } layouts[] = {
      {"Plain", {"BasicData"}},
      {"Whole", {"BasicData"}},
      {"Split", {}},  // the folder is the archive BasicData.tarv, which lists as itself
  };
  for (const auto& layout : layouts) {
    const std::string folder = std::string(layout.folder) + "/BasicData";
    const std::string file = folder + "/Zere.dat";
    EXPECT_EQ(Read(file), kZere) << file << ": the file itself opens";
    EXPECT_EQ(List(folder), layout.listed);
    // Each form rewrites a path so that it names a folder. Put on the file it must open and list
    // nothing; put on the folder it must list the same as the bare name.
    for (const test::FolderForm& f : test::FolderForms()) {
      SCOPED_TRACE(std::string(f.what) + ": " + f.form(file));
      EXPECT_EQ(Read(f.form(file)), "<missing>");
      EXPECT_EQ(GetFileSizeByPath(f.form(file)), -1);
      EXPECT_EQ(List(f.form(file)), std::vector<std::string>{}) << "a file does not list as a folder";
      EXPECT_EQ(List(f.form(folder)), layout.listed) << "the folder form lists the folder";
    }
  }
}

TEST_F(FileLayerTest, HandlesAndElementReads) {
  WriteArchive("Data.tarv", {{"ten.bin", "0123456789", ArchiveCoding::kLz}});
  folder_.WriteFile("plain.bin", "0123456789");
  // Runs the same calls on an archived and a plain file, since callers must not be able to tell
  // them apart.
  for (const char* path : {"Data/ten.bin", "plain.bin"}) {
    const uint32_t h = ArchiveFileOpen(path);
    // A handle is the flag combined with its entry number. The handle is closed at the end of each
    // round, so the second path gets entry 0 as well.
    ASSERT_EQ(h, FILE_HANDLE_FLAG) << "the first handle given out";
    char buffer[16] = {};
    EXPECT_EQ(ArchiveFileRead(buffer, 0, 5, h), 0) << "element size 0";
    EXPECT_EQ(ArchiveFileRead(buffer, SIZE_MAX / 2, 3, h), 0) << "size x count overflows";
    EXPECT_EQ(ArchiveFileTell(h), 0);
    // Asks for 16 bytes of 10. The result counts whole elements, 10 / 4 = 2, but the two bytes
    // left over are used up too, so the next read of one byte gets nothing.
    EXPECT_EQ(ArchiveFileRead(buffer, 4, 4, h), 2) << "whole elements of 10 bytes";
    EXPECT_EQ(ArchiveFileAtEnd(h), 0) << "the read reached the end without trying past it, " << path;
    EXPECT_EQ(ArchiveFileRead(buffer, 1, 1, h), 0);
    EXPECT_EQ(ArchiveFileAtEnd(h), -1) << path;
    // Seeking clears the end mark that the failed read set. Each digit equals its offset, so two
    // bytes from offset 3 are "34".
    EXPECT_EQ(ArchiveFileSeek(h, 3, 0), 0);
    EXPECT_EQ(ArchiveFileAtEnd(h), 0);
    EXPECT_EQ(ArchiveFileRead(buffer, 1, 2, h), 2);
    EXPECT_EQ(std::string(buffer, 2), "34");
    EXPECT_EQ(ArchiveFileIdle(h), 1);
    EXPECT_EQ(ArchiveFileClose(h), 0);
    EXPECT_EQ(GetFileSizeByPath(path), 10);
  }
  // Covers 0, the entry just closed, entry numbers that were not given out, and a number without
  // the flag. None of them may reach a file, so each call returns -1.
  for (uint32_t bad : {0u, FILE_HANDLE_FLAG, FILE_HANDLE_FLAG | 0x7FFF, FILE_HANDLE_FLAG | 0x8000u, 5u}) {
    char c;
    EXPECT_EQ(ArchiveFileClose(bad), -1);
    EXPECT_EQ(ArchiveFileTell(bad), -1);
    EXPECT_EQ(ArchiveFileSeek(bad, 0, 0), -1);
    EXPECT_EQ(ArchiveFileRead(&c, 1, 1, bad), -1);
    EXPECT_EQ(ArchiveFileAtEnd(bad), -1);
    EXPECT_EQ(ArchiveFileIdle(bad), -1);
    EXPECT_EQ(ArchiveFileIsArchived(bad), -1);
  }
  EXPECT_EQ(GetFileSizeByPath("Data/none.bin"), -1);
}

TEST_F(FileLayerTest, OpenFileLimitWithArchivedFiles) {
  WriteArchive("Data.tarv", {{"BasicData/Zere.dat", kZere, ArchiveCoding::kBoth}});
  std::vector<uint32_t> handles;
  for (int i = 0; i < MAX_OPEN_FILES; ++i) {
    const uint32_t h = ArchiveFileOpen("Data/BasicData/Zere.dat");
    // Entries are given out from the lowest free number upwards.
    ASSERT_EQ(h, FILE_HANDLE_FLAG | uint32_t(i));
    handles.push_back(h);
  }
  EXPECT_EQ(ArchiveFileIsArchived(handles.back()), 1);
  // The log is off by default here and goes to the error output, so it is turned on before the
  // failing open and off again after the capture.
  platform::SetLogEnabled(true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ArchiveFileOpen("Data/BasicData/Zere.dat"), 0u);
  const std::string log = testing::internal::GetCapturedStderr();
  platform::SetLogEnabled(false);
  EXPECT_NE(log.find("同時に開けるファイルの数が限界を超えました"), std::string::npos) << log;
  // Frees an entry in the middle of the full table, which shows that the search for a free entry
  // does not just go on from the last one.
  ASSERT_EQ(ArchiveFileClose(handles[100]), 0);
  EXPECT_EQ(ArchiveFileOpen("Data/BasicData/Zere.dat"), FILE_HANDLE_FLAG | 100u)
      << "the freed entry is reused";
  EXPECT_EQ(ArchiveReferenceCount(0), MAX_OPEN_FILES);
  // The reopened file has the same handle value as the closed handles[100], so this loop closes it
  // as well.
  for (uint32_t h : handles) ArchiveFileClose(h);
  EXPECT_EQ(ArchiveReferenceCount(0), 0);
}

TEST_F(FileLayerTest, OpensAndReadsFromSeveralThreadsAtOnce) {
  WriteArchive("Data.tarv",
               {{"a.bin", kZere, ArchiveCoding::kBoth}, {"b.bin", kMap, ArchiveCoding::kHuffman}});
  folder_.WriteFile("Data/c.bin", "plain");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // Shifts the start by thread: threads 0 to 3 begin with a, b, c and a. Archived reads with
        // different codings and the fallback to the plain file therefore overlap.
        const int pick = (t + i) % 3;
        const std::string got = Read(pick == 0 ? "Data/a.bin" : pick == 1 ? "Data/b.bin" : "Data/c.bin");
        wrong += got != (pick == 0 ? kZere : pick == 1 ? kMap : "plain");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Read only after the joins, when the results of all 4 x 200 = 800 reads have been added.
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(OpenArchiveCount(), 1) << "one archive shared by every thread";
  EXPECT_EQ(ArchiveReferenceCount(0), 0) << "every reference given back";
}

TEST_F(FileLayerTest, PreloadAndRelease) {
  WriteArchive("Data.tarv", {{"BasicData/Zere.dat", kZere, ArchiveCoding::kHuffman}, {"x.bin", kMap}});
  ASSERT_EQ(PreloadArchive("data.TARV"), 0);
  ASSERT_EQ(OpenArchiveCount(), 1);
  // The table keeps archives under their upper-cased full path, so a search by path has to build
  // the name in the same way.
  const int index = FindArchiveByPath(UpperAscii(MakeFullPath(folder_.PathOf("Data.tarv"), "")));
  PackedArchive* archive = ArchiveAt(index);
  ASSERT_TRUE(archive) << "found by its upper-cased full path";
  EXPECT_TRUE(GetArchiveImage(*archive)) << "held in memory";
  EXPECT_EQ(Read("Data/x.bin"), kMap);
  EXPECT_EQ(Read("Data/BasicData/Zere.dat"), kZere);
  EXPECT_EQ(PreloadArchive("Data.tarv"), 0) << "a second preload adds a reference";
  EXPECT_EQ(OpenArchiveCount(), 1);
  // Two preloads need two releases. The second one closes the archive at once, unlike one opened
  // by a plain read, which may stay open with no references.
  ReleaseArchive("Data.tarv");
  EXPECT_EQ(OpenArchiveCount(), 1);
  ReleaseArchive("Data.tarv");
  EXPECT_EQ(OpenArchiveCount(), 0);
  EXPECT_EQ(PreloadArchive("Missing.tarv"), -1);
  EXPECT_EQ(ReleaseArchive("Missing.tarv"), 0);
}

TEST_F(FileLayerTest, FileStreamsReadArchivedAndPlainFiles) {
  WriteArchive("Data/Picture.tarv", {{"face.png", kMap, ArchiveCoding::kBoth}});
  folder_.WriteFile("Data/Sound/se.ogg", kZere);
  auto archived = OpenFileStream("Data/Picture/face.png");
  auto plain = OpenFileStream("Data/Sound/se.ogg");
  // Both pointers are used below, and a file that cannot be opened gives a null pointer, as the
  // last check shows.
  ASSERT_TRUE(archived && plain);
  EXPECT_TRUE(archived->IsArchived());
  EXPECT_FALSE(plain->IsArchived());
  EXPECT_EQ(archived->Size(), int64_t(kMap.size()));
  EXPECT_EQ(plain->Size(), int64_t(kZere.size()));
  std::string head(4, '\0');
  EXPECT_EQ(archived->Read(head.data(), 4), 4);
  EXPECT_EQ(head, kMap.substr(0, 4));
  EXPECT_EQ(archived->Tell(), 4);
  EXPECT_FALSE(OpenFileStream("Data/Picture/none.png"));
}

// A caller's own opener, which the file layer leaves in place.
std::unique_ptr<platform::FileSource> OpenNothing(std::string_view) { return nullptr; }

TEST_F(FileLayerTest, PlatformLoadersReadGameFilesThroughTheLayer) {
  // 3 x 2 pixels of 4 bytes each. The sides differ, so a swapped width and height would be
  // noticed.
  std::vector<uint8_t> rgba(3 * 2 * 4, 200);
  const std::string png = folder_.PathOf("source.png");
  ASSERT_TRUE(platform::WritePngFile(png, rgba.data(), 3, 2));
  WriteArchive("Data.tarv", {{"Picture/a.png", folder_.ReadFile("source.png"), ArchiveCoding::kBoth}});
  platform::UseRecordingGraphics();
  const int image = platform::LoadImageFile("Data/picture/A.PNG");
  int width = 0, height = 0;
  EXPECT_TRUE(platform::GetImageSize(image, &width, &height)) << "decoded from the archive";
  // Checks both sides in one number: 3 * 10 + 2 = 32.
  EXPECT_EQ(width * 10 + height, 32);
  EndFileLayer();
  EXPECT_EQ(platform::GetFileOpener(), nullptr) << "plain files once the layer ends";
  EXPECT_GT(platform::LoadImageFile(png), 0);
  // Keeps the opener that was set before, so that it can be put back once the check is done.
  const platform::FileOpener previous = platform::SetFileOpener(&OpenNothing);
  SetUseArchives(true);
  EXPECT_EQ(platform::GetFileOpener(), &OpenNothing) << "a caller's opener stays";
  platform::SetFileOpener(previous);
  // The graphics choice is shared by the process, so it is set back for later tests.
  platform::UseGlGraphics();
}

TEST_F(FileLayerTest, DamagedArchivedDataFailsTheRead) {
  std::vector<uint8_t> bytes = test::PackArchive({{"x.bin", test::SampleData(5000, 3), ArchiveCoding::kLz}},
                                                 test::ArchivePackOptions{});
  bytes[64 + 1] ^= 0x55;  // the decoded size in the LZ stream's head
  folder_.WriteFile("Data.tarv", bytes);
  const uint32_t h = ArchiveFileOpen("Data/x.bin");
  // The open succeeds because it does not decode the entry; the damage shows only at the first
  // read, which returns -1 and not a short count.
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetFileSizeByPath("Data/x.bin"), 5000) << "the size comes without decoding";
  char buffer[100];
  EXPECT_EQ(ArchiveFileRead(buffer, 1, sizeof buffer, h), -1);
  ArchiveFileClose(h);
}

}  // namespace

namespace {

TEST_F(FileLayerTest, ArchivesWithUtf16NamesAndDoubleByteFolders) {
  test::ArchivePackOptions utf16;
  // Code page 1200 is UTF-16 in little-endian order, so the entry name has to be converted from
  // UTF-8 before it is packed.
  utf16.codePage = 1200;
  std::string path, name;
  ASSERT_TRUE(ConvertUtf8ToCodePage(1200, "表/ソフト.txt", path));
  WriteArchive("Data.tarv", {{path, "wide"}}, utf16);
  EXPECT_EQ(Read("Data/表/ソフト.TXT"), "wide");
  EXPECT_EQ(List("Data/表/*.txt"), std::vector<std::string>{"ソフト.txt"});
  EndFileLayer();
  SetFileLayerGameFolder(folder_.Path());
  SetUseArchives(true);
  SetArchiveExt("tarv");
  test::ArchivePackOptions cp932;
  // In code page 932 the second byte of both 表 and ソ is 0x5C, the same value as a backslash.
  // Splitting such a name byte by byte would cut the characters in half and look for the wrong
  // folder.
  WriteArchive("Data2.tarv", {{"\x95\x5C/\x83\x5C.txt", "narrow"}}, cp932);
  EXPECT_EQ(Read("Data2/表/ソ.txt"), "narrow") << "UTF-8 paths convert to the archive's code page";
}

}  // namespace
