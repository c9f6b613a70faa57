// Damaged save records: every byte of a character, player, map and pictures record changed in turn to
// values that break counts, sizes and texts. The readers stop or read on, but never fault, hang or size
// anything from a count the file cannot hold (run under the sanitizers with an allocation limit).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "authoring/save_record_writers.h"
#include "files/save_buffer.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "support/fresh_game.h"

namespace {

using test::kCurrentSaveVersion;

class SaveRecordSweepTest : public test::FreshGameTest {};

struct Record {
  const char* name;
  std::vector<uint8_t> bytes;
  std::function<void(SaveBuffer&)> read;
};

std::vector<Record> Records(int version) {
  test::MapRecordValues map;
  map.events.resize(2);
  test::MapRecordValues omitted = map;
  omitted.cells.clear();
  test::PictureRecordValues text;
  text.isString = 1;
  text.text = std::string("a\x01\x05\x10xyz", 7);
  const std::vector<test::PictureRecordValues> pictures{test::PictureRecordValues(), text};
  return {
      {"character", test::RecordBytes(&test::WriteCharacterRecord, test::CharacterRecordValues(), version),
       [](SaveBuffer& b) { Zere_Character().Load(b); }},
      {"player", test::RecordBytes(&test::WritePlayerRecord, test::SamplePlayerRecord(), version),
       [](SaveBuffer& b) { Zere_Player().Load(b); }},
      {"map", test::RecordBytes(&test::WriteMapRecord, map, version),
       [](SaveBuffer& b) { Zere_Map().Load(b, false); }},
      {"map without layers", test::RecordBytes(&test::WriteMapRecord, omitted, version),
       [](SaveBuffer& b) { Zere_Map().Load(b, false); }},
      {"pictures", test::RecordBytes(&test::WritePictureSection, pictures, version),
       [](SaveBuffer& b) { PictureList().Load(b, false); }},
  };
}

TEST_F(SaveRecordSweepTest, EveryByteChangedReadsSafely) {
  const uint8_t values[] = {0x00, 0x7F, 0x80, 0xFF};
  for (const int version : {kCurrentSaveVersion, 137, 114, 99}) {
    for (const Record& record : Records(version)) {
      for (size_t at = 0; at < record.bytes.size(); ++at) {
        for (const uint8_t value : values) {
          std::vector<uint8_t> bytes = record.bytes;
          bytes[at] = value;
          SaveBuffer b;
          test::BeginSaveRead(b, std::move(bytes), version);
          record.read(b);
          ASSERT_LE(b.position, b.size) << record.name << " " << version << " byte " << at;
        }
      }
    }
  }
}

// Texts of older files come in the game's code page and are converted; damaged bytes there are safe too.
TEST_F(SaveRecordSweepTest, CodePageTextsChangedReadSafely) {
  for (const Record& record : Records(124)) {
    for (size_t at = 0; at < record.bytes.size(); ++at) {
      std::vector<uint8_t> bytes = record.bytes;
      bytes[at] ^= 0xA5;
      SaveBuffer b;
      test::BeginSaveRead(b, std::move(bytes), 124);
      b.textIsUtf8 = 0;
      record.read(b);
      ASSERT_LE(b.position, b.size) << record.name << " byte " << at;
    }
  }
}

}  // namespace
