#pragma once
// Small records of every data format that the damaged-file sweep (tests/data) and the fuzz seed writer
// (tools/fuzz/data_seeds) both start from: each holds at least one of every nested block its format has.

#include <cstdint>
#include <functional>
#include <vector>

#include "data/common_event.h"
#include "data/map_data.h"
#include "data/move_route.h"
#include "data/tile_set.h"

class SaveBuffer;

namespace test {

// A 2x2 map with two events; the second page of each has a two-step move route and a command with a route.
MapData SampleMap();
// A common event with a message command, a choice text and a choice value.
CommonEvent SampleCommonEvent();
// A tileset with 34 tags and flags.
TileSet SampleTileSet();
// The two-step move route of SampleMap's event pages (arguments, then a text).
MoveRoute SampleMoveRoute();

// The bytes `write` puts into a save buffer, run as the save writers run: a measure pass, then the write.
std::vector<uint8_t> SaveBufferBytes(const std::function<void(SaveBuffer&)>& write);

}  // namespace test
