// The whole start-up path: the data located, the file layer set up, and a scrambled data file read from an
// archive through the read buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/byte_writer.h"
#include "authoring/key_file_writer.h"
#include "authoring/scramble_writer.h"
#include "authoring/temp_game_folder.h"
#include "files/data_file_header.h"
#include "files/data_location.h"
#include "files/file_data_stream.h"
#include "files/file_layer.h"
#include "files/key_file.h"
#include "files/probe_archive.h"
#include "support/fake_hooks.h"

namespace {

// Holds one number and one string, in the order ExpectBasicDataReads takes them. The result is
// built from an iterator range, so zero bytes inside the file do not cut it short.
std::string BasicDataFile() {
  std::vector<uint8_t> body = test::ByteWriter().I32(77).String32("タイトル").Take();
  std::vector<uint8_t> file = test::WriteDataFile(DATA_FILE_BASIC, body);
  return std::string(file.begin(), file.end());
}

void ExpectBasicDataReads(const std::string& path) {
  FileDataStream stream;
  ASSERT_TRUE(stream.Load(path)) << path;
  // Preparation has to come between loading and the first read. A failed ASSERT leaves this helper
  // alone, and the calling test goes on.
  ASSERT_TRUE(PrepareDataFile(stream, DATA_FILE_BASIC));
  EXPECT_EQ(stream.ReadInt32(), 77);
  EXPECT_EQ(stream.ReadString(), "タイトル");
  EXPECT_FALSE(stream.Failed());
}

class DataLocationArchiveTest : public ::testing::Test {
 protected:
  // StartDataLocation changes the global extension, as the .pak test shows, so it is put back for
  // the next test. The file layer ends here, while the fixture's temporary folder still exists.
  void TearDown() override {
    EndFileLayer();
    gArchiveExtension = ".tarv";
  }
  test::TempGameFolder game_;
  test::MessageBoxRecorder boxes_;
};

TEST_F(DataLocationArchiveTest, OneArchiveOfKind300) {
  test::ArchivePackOptions options;
  // Tag and key belong together: the tag makes start-up choose the built-in key of that kind, and
  // the archive is packed with the same one.
  options.programTag = 300;
  options.keyString = BuiltInArchiveKey(ARCHIVE_KIND_300);
  game_.WriteFile("Data.tarv", test::PackArchive({{"BasicData/Zere.dat", BasicDataFile()}}, options));
  ASSERT_TRUE(StartDataLocation({game_.Path(), "Data/"}));
  ExpectBasicDataReads(game_.Path() + "Data/BasicData/Zere.dat");
  // Backslashes and other letter case must lead to the same entry in the archive.
  ExpectBasicDataReads(game_.Path() + "data\\basicdata\\ZERE.DAT");
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(DataLocationArchiveTest, PerFolderArchiveWithTheDataFolderKeyFileAndAnotherExtension) {
  test::KeyFileSpec beside;
  beside.key = "unused";
  // Start-up begins with .tarv, finds this key file beside the game and takes .pak from it. The
  // data folder's key file and archive therefore carry .pak.
  beside.extensionIndex = 2;  // .pak
  game_.WriteFile("List.tarv", test::MakeArchiveKeyFile(beside));
  test::KeyFileSpec inData;
  inData.key = "folder key 123";
  inData.extensionIndex = 2;
  game_.WriteFile("Data/Zere.pak", test::MakeArchiveKeyFile(inData));
  test::ArchivePackOptions options;
  // Packed with the data folder's key, not the one beside the game, so the read below shows which
  // of the two was used.
  options.keyString = inData.key;
  game_.WriteFile("Data/BasicData.pak", test::PackArchive({{"Zere.dat", BasicDataFile()}}, options));
  ASSERT_TRUE(StartDataLocation({game_.Path(), "Data/"}));
  EXPECT_EQ(gArchiveExtension, ".pak");
  ExpectBasicDataReads(game_.Path() + "Data/BasicData/Zere.dat");
}

TEST_F(DataLocationArchiveTest, PlainFolderAfterMergingDownloads) {
  game_.WriteFile("Data/_NetDownloadData/BasicData/Zere.dat", BasicDataFile());
  ASSERT_TRUE(StartDataLocation({game_.Path(), "Data/"}));
  // Nothing is left behind in the downloads folder, so the merge removes it as well.
  EXPECT_FALSE(game_.Exists("Data/_NetDownloadData"));
  ExpectBasicDataReads(game_.Path() + "Data/BasicData/Zere.dat");
}

// A per-folder archive that waited in the downloads folder is in place before the data folder is probed.
TEST_F(DataLocationArchiveTest, ArchiveWaitingInDownloadsIsMergedBeforeTheProbe) {
  test::ArchivePackOptions options;
  // No key file is present in this test, so the archive is packed with the built-in key that
  // start-up falls back on for untagged archives.
  options.keyString = BuiltInArchiveKey(ARCHIVE_KIND_UNTAGGED);
  game_.WriteFile("Data/_NetDownloadData/BasicData.tarv",
                  test::PackArchive({{"Zere.dat", BasicDataFile()}}, options));
  ASSERT_TRUE(StartDataLocation({game_.Path(), "Data/"}));
  EXPECT_TRUE(game_.Exists("Data/BasicData.tarv"));
  ExpectBasicDataReads(game_.Path() + "Data/BasicData/Zere.dat");
  EXPECT_TRUE(boxes_.Boxes().empty());
}

}  // namespace
