// Every loader of this folder meets truncated files and files with damaged bytes: it must answer (success or
// failure) without crashing, hanging or asking for a huge allocation.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "authoring/data_writers.h"
#include "authoring/sample_records.h"
#include "data/basic_data.h"
#include "data/common_event.h"
#include "data/map_data.h"
#include "data/tile_set.h"
#include "files/file_data_stream.h"
#include "files/save_buffer.h"
#include "recorded_allocations.h"
#include "state/error_report.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

using test::gAllocatedBytes;
using test::gLargestAllocation;

// Far above anything the fixtures need, far below a count taken from damaged bytes.
constexpr size_t ALLOCATION_LIMIT = size_t(64) << 20;

bool Quiet(const std::string&, const std::string&, const std::string&) { return true; }

class CorruptionSweepTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    previousSink_ = SetRuntimeErrorSink(Quiet);
    InitBasicData();
  }
  void TearDown() override {
    SetRuntimeErrorSink(previousSink_);
    gCommonEvents = InitCommonEventList();
  }

  // Loads every truncation of `file` and every body byte replaced by a few values; the header is left intact
  // so that no checksum is verified.
  void Sweep(const char* name, const std::vector<uint8_t>& file, size_t headerSize,
             const std::function<void(FileDataStream&)>& load) {
    SCOPED_TRACE(name);
    gLargestAllocation = 0;
    int loads = 0;
    const auto run = [&](const std::vector<uint8_t>& bytes) {
      gFileDataStream.LoadFromMemory(bytes);
      load(gFileDataStream);
      ++loads;
    };
    for (size_t size = 0; size < file.size(); ++size) {
      run(std::vector<uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(size)));
    }
    for (size_t i = headerSize; i < file.size(); ++i) {
      for (const uint8_t value : {uint8_t(file[i] ^ 0xFF), uint8_t(0x80), uint8_t(0x7F), uint8_t(0x00)}) {
        std::vector<uint8_t> bytes = file;
        bytes[i] = value;
        run(bytes);
      }
    }
    EXPECT_LT(gLargestAllocation.load(), ALLOCATION_LIMIT) << "after " << loads << " loads";
  }

  test::MessageBoxRecorder boxes_;
  RuntimeErrorSink previousSink_ = nullptr;
};

TEST_F(CorruptionSweepTest, BasicData) {
  test::BasicDataFile file = test::BasicDataFile::Defaults();
  file.scattered = "abc";
  Sweep("Zere.dat", test::WriteBasicDataFile(file, test::PlainCodePageFile()), 10,
        [](FileDataStream& s) { LoadBasicDataFromStream(s, "Zere.dat", true); });
}

TEST_F(CorruptionSweepTest, MapFile) {
  Sweep("map", test::WriteMapFile(test::SampleMap(), test::PlainUtf8File()), 20, [](FileDataStream& s) {
    MapData map;
    map.LoadFromStream(s, "m.mps", "m.mps");
  });
}

TEST_F(CorruptionSweepTest, CommonEventFiles) {
  Sweep("CommonEvent.dat",
        test::WriteCommonEventFile({test::SampleCommonEvent(), test::SampleCommonEvent()},
                                   test::PlainUtf8File()),
        10, [](FileDataStream& s) {
          std::vector<CommonEvent> list = InitCommonEventList();
          LoadCommonEventsFromStream(list, s, "CommonEvent.dat");
        });
  Sweep(".common", test::WriteCommonFile({test::SampleCommonEvent()}, false, {2, -1}), 0,
        [](FileDataStream& s) {
          gCommonEvents = InitCommonEventList();
          LoadCommonEventFileFromStream(s, "x.common", 1);
        });
}

// A record count that the file's length could hold, over records that end after the first: common events
// are added as their records are read, so the claimed count costs nothing (a new common event takes some
// kilobytes, many times its smallest record).
TEST_F(CorruptionSweepTest, CommonEventCountsCostOnlyTheRecordsRead) {
  constexpr uint32_t kClaimed = 1024;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    size_t countOffset;
    std::function<int(FileDataStream&)> load;
    int failure;
  };
  const Case cases[] = {
      {"CommonEvent.dat", test::WriteCommonEventFile({test::SampleCommonEvent()}, test::PlainUtf8File()), 11,
       [](FileDataStream& s) {
         std::vector<CommonEvent> list = InitCommonEventList();
         return LoadCommonEventsFromStream(list, s, "CommonEvent.dat");
       },
       0},
      {".common", test::WriteCommonFile({test::SampleCommonEvent()}, true), 4,
       [](FileDataStream& s) {
         gCommonEvents = InitCommonEventList();
         return LoadCommonEventFileFromStream(s, "x.common", 1);
       },
       -1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = c.file;
    file.resize(file.size() + 64 * size_t(kClaimed));  // zero bytes: room for the claimed records
    std::memcpy(file.data() + c.countOffset, &kClaimed, 4);
    gFileDataStream.LoadFromMemory(std::move(file));
    gAllocatedBytes = 0;
    EXPECT_EQ(c.load(gFileDataStream), c.failure) << c.name;
    EXPECT_LT(gAllocatedBytes.load(), size_t(1) << 20)
        << c.name << ": " << kClaimed << " claimed records, of which one is whole";
  }
}

TEST_F(CorruptionSweepTest, TileSetFiles) {
  const TileSet t = test::SampleTileSet();
  for (const int version : {1, 4}) {
    Sweep(version == 1 ? "tilesets v1" : "tilesets v4",
          test::WriteTileSetFile({t, t}, version, test::PlainUtf8File()), 10, [](FileDataStream& s) {
            std::vector<TileSet> list;
            LoadTileSetsFromStream(list, s, "TileSetData.dat");
          });
  }
}

TEST_F(CorruptionSweepTest, MoveRouteFromSaveBuffer) {
  const MoveRoute route = test::SampleMoveRoute();
  const std::vector<uint8_t> bytes = test::SaveBufferBytes([&](SaveBuffer& b) { route.Save(b); });
  SaveBuffer b;
  gLargestAllocation = 0;
  for (size_t size = 0; size <= bytes.size(); ++size) {
    for (size_t i = 0; i < size; ++i) {
      for (const uint8_t value : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x00)}) {
        std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        damaged[i] = value;
        b.BeginRead(damaged);
        MoveRoute back;
        const bool ok = back.Read(b);
        EXPECT_EQ(ok, !b.overrun) << "size " << size << " byte " << i;
      }
    }
  }
  EXPECT_LT(gLargestAllocation.load(), ALLOCATION_LIMIT);
}

}  // namespace
