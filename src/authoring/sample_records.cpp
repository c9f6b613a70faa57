/*
 * Builds small fixed data records, plus a helper that turns a save writer into bytes; SampleMap
 * embeds SampleMoveRoute, and no state is kept between calls.
 */
#include "authoring/sample_records.h"

#include "authoring/data_writers.h"
#include "files/save_buffer.h"

namespace test {

MoveRoute SampleMoveRoute() {
  MoveRoute route;
  route.steps.resize(2);
  route.steps[0].args = {1, 2};
  route.steps[1].text = "step";
  return route;
}

MapData SampleMap() {
  MapData map;
  map.info.width = 2;
  map.info.height = 2;
  map.ResetLayers();
  MapEventData event;
  event.id = 3;
  event.options = {1};
  event.pages.resize(2);
  event.pages[1].route = SampleMoveRoute();
  event.pages[1].commands = {MakeCommand({101, 2}, {"t"}, 1), MakeCommand({0})};
  event.pages[1].commands[0].route.resize(1);
  // Both events are copies of one record, so they share id 3.
  map.events = {event, event};
  return map;
}

CommonEvent SampleCommonEvent() {
  CommonEvent e;
  e.name = "c";
  e.commands = {MakeCommand({101}, {"x"}), MakeCommand({0})};
  e.choiceTexts[0] = {"a"};
  e.choiceValues[0] = {1};
  return e;
}

TileSet SampleTileSet() {
  TileSet t;
  t.tags.resize(34);
  t.flags.assign(34, 0x10);
  return t;
}

// The callback runs twice on one buffer, so it must produce the same bytes both times; the result
// is copied out before the buffer goes out of scope.
std::vector<uint8_t> SaveBufferBytes(const std::function<void(SaveBuffer&)>& write) {
  SaveBuffer b;
  b.BeginMeasure();
  write(b);
  b.BeginWrite();
  write(b);
  return std::vector<uint8_t>(b.data, b.data + b.position);
}

}  // namespace test
