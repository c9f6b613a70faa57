#pragma once
// Writers of the game's data files: "Zere.dat", map files, "CommonEvent.dat", ".common" files and
// "TileSetData.dat", mirroring the loaders in src/data. Texts are given in UTF-8 and stored in UTF-8 or, for
// files without the UTF-8 flag, in the code page of the current locale; the container (signature, seeds,
// checksum, scrambling) comes from WriteDataFile.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/byte_writer.h"
#include "authoring/scramble_writer.h"
#include "data/common_event.h"
#include "data/event_command.h"
#include "data/map_data.h"
#include "data/move_route.h"
#include "data/tile_set.h"

namespace test {

// Plain file: the signature, no scrambling, no checksum.
DataFileOptions PlainUtf8File();
DataFileOptions PlainCodePageFile();

// A data-file string: i32 count (bytes + terminator), the bytes, a 0; converted to the game's code page
// unless `utf8`.
void WriteDataString(ByteWriter& w, std::string_view text, bool utf8);
void WriteMoveRoute(ByteWriter& w, const MoveRoute& route);
void WriteEventCommand(ByteWriter& w, const EventCommand& command, bool utf8);
// i32 count and the commands, as stored (the loader turns the last code into -1).
void WriteCommandList(ByteWriter& w, const std::vector<EventCommand>& commands, bool utf8);
EventCommand MakeCommand(std::vector<int32_t> args, std::vector<std::string> texts = {}, int8_t indent = 0);

// "Zere.dat".
struct BasicDataFile {
  std::vector<int8_t> bytes;
  std::vector<std::string> strings;
  std::vector<int16_t> shorts;
  std::string scattered;  // string setting 2, stored through the two offset tables
  uint8_t closing = 0xC2;
  // The settings of a fresh InitBasicData, with string 0 the title "Game".
  static BasicDataFile Defaults();
};
std::vector<uint8_t> WriteBasicDataFile(const BasicDataFile& data, const DataFileOptions& options);

// Map files.
struct MapFileForm {
  uint8_t formatLetter = 'f';
  bool cells = true;  // false: the -1 marker in place of the cells
};
std::vector<uint8_t> WriteMapFile(const MapData& map, const DataFileOptions& options,
                                  const MapFileForm& form = {});

// Common events. `lastBlock` (0-4) is the last block written: 0 ends after the command list (tag 0x8E).
struct CommonEventForm {
  int lastBlock = 4;
  int tag1 = -1;  // when >= 0, the first tag byte written in place of the regular one
};
void WriteCommonEventRecord(ByteWriter& w, const CommonEvent& event, bool utf8,
                            const CommonEventForm& form = {});
std::vector<uint8_t> WriteCommonEventFile(const std::vector<CommonEvent>& events,
                                          const DataFileOptions& options, uint8_t version = 0x90,
                                          uint8_t closing = 0x8F, const CommonEventForm& form = {});
// ".common": magic, count, records; never scrambled.
std::vector<uint8_t> WriteCommonFile(const std::vector<CommonEvent>& events, bool utf8,
                                     const CommonEventForm& form = {});

// "TileSetData.dat" of file version 1-4: the tilesets' tags and flags are written as held (the loader's
// upgrade is not undone); version 1 stores flags as bytes.
std::vector<uint8_t> WriteTileSetFile(const std::vector<TileSet>& tileSets, int version,
                                      const DataFileOptions& options, uint8_t separator = 0xFF,
                                      uint8_t closing = 0xCF);

}  // namespace test
