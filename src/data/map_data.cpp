/*
 * Reads one map file into a MapData and reports failures in a message box. LoadPath fills the
 * shared gFileDataStream and hands it to LoadFromStream, which resets the object and runs a
 * DataReader over the buffer: header, cells, then events with their pages and commands. The first
 * step that returns false ends the load and leaves the parts read so far in the object. The
 * checksum is looked at only after a whole read, and its outcome does not change the return value.
 */
#include "data/map_data.h"

#include <algorithm>

#include "data/data_reader.h"
#include "files/data_file_header.h"
#include "files/file_data_stream.h"
#include "files/unreadable_file.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/hooks.h"
#include "state/startup_globals.h"

namespace {

// Smallest stored page: opening byte, tile, empty file name, four graphic bytes, start kind, flags, codes,
// values, route header, one command, option count, closing byte.
constexpr size_t PAGE_MIN_BYTES =
    1 + 4 + 4 + 4 + 1 + 4 + 16 + 16 + MOVE_ROUTE_HEADER_BYTES + 4 + EVENT_COMMAND_MIN_BYTES + 4 + 1;
// Smallest stored event: opening byte, header fields with an empty name and no option bytes, closing byte.
constexpr size_t EVENT_MIN_BYTES = 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1;

void ReadGraphic(DataReader& r, EventGraphic& g) {
  g.tileNumber = r.I32();
  g.graphicFile = r.String();
  g.direction = r.U8();
  g.pattern = r.U8();
  g.opacity = r.U8();
  g.blendMode = r.U8();
}

void ReadConditions(DataReader& r, PageConditions& c) {
  c.startKind = r.U8();
  for (uint8_t& flag : c.flags) flag = r.U8();
  for (int32_t& code : c.leftCodes) code = r.I32();
  for (int32_t& value : c.rightValues) value = r.I32();
}

bool ReadHeader(DataReader& r, MapEventHeader& h) {
  r.Skip(4);
  h.id = r.I32();
  h.name = r.String();
  h.x = r.I32();
  h.y = r.I32();
  h.pageCount = r.I32();
  const int32_t optionCount = r.Count(1);
  h.options.resize(size_t(optionCount));
  r.Bytes(h.options.data(), h.options.size());
  return r.Ok();
}

bool ReadEvent(DataReader& r, MapEventData& event) {
  r.Skip(1);
  if (!ReadHeader(r, event)) return false;
  // With a page count of zero or less the event keeps the one default page it was built with, so
  // pages.size() and pageCount then differ.
  if (event.pageCount > 0) {
    if (!r.CheckCount(event.pageCount, PAGE_MIN_BYTES)) return false;
    event.pages.resize(size_t(event.pageCount));
    for (EventPage& page : event.pages) {
      if (!page.Read(r)) return false;
    }
  }
  r.Skip(1);
  return r.Ok();
}

bool ReadCells(DataReader& r, MapData& map) {
  const size_t count = map.cells.size();
  // Looks at the next value without moving the reader. A -1 in place of the first cell means that
  // no cells are stored, and the layers keep the MAP_EMPTY_CELL that ResetLayers gave them.
  if (r.At(r.Position()).I32() == -1) {
    r.Skip(4);
    return r.Ok();
  }
  if (!r.CheckCount(int64_t(count), 4)) return false;
  for (int32_t& cell : map.cells) cell = r.I32();
  return r.Ok();
}

bool ReadMapBody(DataReader& r, MapData& map) {
  r.Skip(4);
  const uint8_t letter = r.U8();
  if (letter != 'e' && letter != 'f') return false;
  map.info.name = r.String();
  map.info.setting = r.I32();
  map.info.width = r.I32();
  map.info.height = r.I32();
  map.info.eventCount = r.I32();
  const MapInfo& info = map.info;
  // The size must pass before ResetLayers allocates three layers of it. The product is taken in 64
  // bits because 65536 x 65536 would overflow int32_t; 2048 x 2048 is exactly the limit and
  // passes.
  if (!r.Ok() || info.width <= 0 || info.height <= 0 ||
      int64_t(info.width) * info.height > MAP_MAX_CELLS_PER_LAYER) {
    return false;
  }
  // Has to run before ReadCells, which takes the number of cells to read from cells.size(): 20 x
  // 15 gives 900.
  map.ResetLayers();
  if (!ReadCells(r, map) || !r.CheckCount(info.eventCount, EVENT_MIN_BYTES)) return false;
  map.events.reserve(size_t(info.eventCount));
  for (int32_t i = 0; i < info.eventCount; ++i) {
    map.events.emplace_back();
    if (!ReadEvent(r, map.events.back())) return false;
    // Insertion by id: the new event goes after every event whose id is not larger.
    const auto last = map.events.end() - 1;
    const auto place = std::upper_bound(map.events.begin(), last, last->id,
                                        [](int32_t id, const MapEventData& e) { return id < e.id; });
    // Moves the event just read from the end to its place and shifts the later ones up by one: ids
    // 1, 4 followed by 2 become 1, 2, 4.
    std::rotate(place, last, map.events.end());
  }
  r.Skip(1);
  return r.Ok();
}

void ReportMissing(const std::string& path, const std::string& fileName) {
  const std::string text =
      fileName.empty()
          ? std::string(TranslateText(u"マップファイル名が設定されていないマップに移動しようとしました。"))
          : FormatText(TranslateText(u"マップファイル %s がありません"), path.c_str()) +
                UnreadableFileLine(path);
  platform::ShowMessageBox(TranslateText(u"読み込みエラー"), text, platform::MB_KIND_OK_CANCEL);
}

void ReportDamaged(const std::string& fileName) {
  const std::string text = FormatText(
      TranslateText(u"エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。"),
      fileName.c_str());
  platform::ShowMessageBox(TranslateText(u"マップ移動エラー"), text, platform::MB_KIND_OK);
}

}  // namespace

MapInfo::MapInfo() : name(TranslateText(u"なし")) {}

bool EventPage::Read(DataReader& r) {
  r.Skip(1);
  ReadGraphic(r, *this);
  ReadConditions(r, conditions);
  if (!r.Ok() || !route.Read(r) || !ReadCommandList(r, commands)) return false;
  commandCount = int32_t(commands.size());
  const int32_t optionCount = r.Count(1);
  // The options only grow. A file that stores one option overwrites the first default and leaves
  // the other two at 0, so options[0] exists even when none is stored.
  if (size_t(optionCount) > options.size()) options.resize(size_t(optionCount));
  r.Bytes(options.data(), size_t(optionCount));
  r.Skip(1);
  return r.Ok();
}

MapData::MapData() { ResetLayers(); }

void MapData::ResetLayers() {
  cells.assign(size_t(MAP_LAYER_COUNT) * size_t(info.width) * size_t(info.height), MAP_EMPTY_CELL);
}

bool MapData::LoadFile(const std::string& fileName) { return LoadPath(gDataPath + fileName, fileName); }

bool MapData::LoadPath(const std::string& path, const std::string& fileName) {
  // An empty name is tested first, so no load is tried for it and ReportMissing shows its own text
  // for that case.
  if (fileName.empty() || !gFileDataStream.Load(path)) {
    ReportMissing(path, fileName);
    return false;
  }
  return LoadFromStream(gFileDataStream, path, fileName);
}

bool MapData::LoadFromStream(FileDataStream& stream, const std::string& path, const std::string& fileName) {
  // The header goes back to 20 x 15 while the cells are emptied, so after a failure before
  // ResetLayers the two do not match and Cell has nothing to index.
  info = MapInfo();
  cells.clear();
  events.clear();
  bool ok = PrepareDataFile(stream, DATA_FILE_MAP);
  if (ok) {
    DataReader reader(stream.buffer.data(), size_t(stream.size), size_t(stream.position), stream.utf8);
    ok = ReadMapBody(reader, *this);
    // The reader counts its own position, so the stream is brought up to it here, after a failed
    // read as well.
    stream.position = int(reader.Position());
  }
  if (!ok) {
    stream.Release();
    ReportDamaged(fileName);
    return false;
  }
  VerifyDataFileChecksum(stream, DATA_FILE_MAP, path);
  stream.Release();
  return true;
}

int MapData::FindEvent(int32_t id) const {
  // Events with equal ids keep file order, so the one stored first is found. The index holds only
  // until events is changed or loaded again.
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].id == id) return int(i);
  }
  return -1;
}
