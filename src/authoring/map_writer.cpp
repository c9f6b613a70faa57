/*
 * Serialises a map front to back: its name and sizes, the cells, then the events with their pages.
 * WriteDataFile takes the finished body and makes the file from it. The order of the calls is the
 * file format, so no field can move.
 */
#include "authoring/data_writers.h"

namespace test {

namespace {

void WritePage(ByteWriter& w, const EventPage& page, bool utf8) {
  w.U8(0).I32(page.tileNumber);
  WriteDataString(w, page.graphicFile, utf8);
  w.U8(page.direction).U8(page.pattern).U8(page.opacity).U8(page.blendMode);
  const PageConditions& c = page.conditions;
  w.U8(c.startKind);
  // Flags, codes and values go out as three runs, not condition by condition.
  for (uint8_t flag : c.flags) w.U8(flag);
  for (int32_t code : c.leftCodes) w.I32(code);
  for (int32_t value : c.rightValues) w.I32(value);
  WriteMoveRoute(w, page.route);
  WriteCommandList(w, page.commands, utf8);
  w.I32(int32_t(page.options.size())).Bytes(page.options).U8(0);
}

void WriteEvent(ByteWriter& w, const MapEventData& event, bool utf8) {
  w.U8(0).I32(0).I32(event.id);
  WriteDataString(w, event.name, utf8);
  // The page count comes here, but the pages themselves follow the options.
  w.I32(event.x).I32(event.y).I32(int32_t(event.pages.size()));
  w.I32(int32_t(event.options.size())).Bytes(event.options);
  for (const EventPage& page : event.pages) WritePage(w, page, utf8);
  w.U8(0);
}

}  // namespace

std::vector<uint8_t> WriteMapFile(const MapData& map, const DataFileOptions& options,
                                  const MapFileForm& form) {
  ByteWriter w;
  w.I32(0).U8(form.formatLetter);
  WriteDataString(w, map.info.name, options.utf8);
  w.I32(map.info.setting).I32(map.info.width).I32(map.info.height).I32(int32_t(map.events.size()));
  // Without cells, a single -1 stands in their place.
  if (form.cells) {
    for (int32_t cell : map.cells) w.I32(cell);
  } else {
    w.I32(-1);
  }
  for (const MapEventData& event : map.events) WriteEvent(w, event, options.utf8);
  w.U8(0);
  return WriteDataFile(DATA_FILE_MAP, w.Data(), options);
}

}  // namespace test
