#pragma once
// One map file (".mps"): its header, three layers of tile cells and its events with their pages.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/event_command.h"
#include "data/move_route.h"
#include "platform/made_in_main.h"

class DataReader;
class FileDataStream;

// Value of every cell of a fresh layer.
constexpr int32_t MAP_EMPTY_CELL = 100000;
// Largest map (cells per layer) the loader accepts; a file may also leave the cells out, so the area is
// bounded by itself and not only by the bytes of the file.
constexpr int64_t MAP_MAX_CELLS_PER_LAYER = int64_t(1) << 22;
constexpr int MAP_LAYER_COUNT = 3;

struct MapInfo {
  MapInfo();
  explicit MapInfo(platform::EmptyAtStart) {}
  std::string name;
  std::u16string wideName;
  int32_t setting = 0;
  int32_t width = 20;
  int32_t height = 15;
  int32_t eventCount = 0;
};

struct EventGraphic {
  int32_t tileNumber = -1;  // -1: the graphic file is used
  std::string graphicFile;
  std::u16string wideGraphicFile;
  uint8_t direction = 2;
  uint8_t pattern = 1;
  uint8_t opacity = 255;
  uint8_t blendMode = 0;
};

// The block that TestPageConditions reads.
struct PageConditions {
  uint8_t startKind = 0;  // 0 confirm key, 1 automatic, 2 parallel, 3 player touch, 4 event touch
  std::array<uint8_t, 4> flags{0x20, 0x20, 0x20, 0x20};  // bit 0 on; bits 4-7 operator
  std::array<int32_t, 4> leftCodes{};
  std::array<int32_t, 4> rightValues{};
};

struct EventPage : EventGraphic {
  PageConditions conditions;
  MoveRoute route;
  int32_t commandCount = 0;
  std::vector<EventCommand> commands{1};
  std::vector<uint8_t> options{0, 0, 0};  // option 0: shadow graphic number (255 none); all kept

  bool Read(DataReader& reader);
};

struct MapEventHeader {
  int32_t id = -1;
  std::string name;
  std::u16string wideName;
  int32_t x = 0;
  int32_t y = 0;
  int32_t pageCount = 1;
  std::vector<uint8_t> options;
};

struct MapEventData : MapEventHeader {
  std::vector<EventPage> pages{1};
};

class MapData {
 public:
  MapData();
  explicit MapData(platform::EmptyAtStart e) : info(e) {}

  MapInfo info;
  // Cells of layer l at (x, y) lie at (l x width + x) x height + y, the order of the file.
  std::vector<int32_t> cells;
  std::vector<MapEventData> events;  // ascending id; equal ids keep file order

  int32_t& Cell(int layer, int x, int y) {
    return cells[(size_t(layer) * size_t(info.width) + size_t(x)) * size_t(info.height) + size_t(y)];
  }
  // Sizes the layers to the header's width x height, every cell MAP_EMPTY_CELL.
  void ResetLayers();
  // Loads the map file at gDataPath + `fileName`; false after a message box.
  bool LoadFile(const std::string& fileName);
  // The same with a path of its own (`fileName` names it in the messages).
  bool LoadPath(const std::string& path, const std::string& fileName);
  // The same for a file already in `stream` (read from `path`); the stream is released.
  bool LoadFromStream(FileDataStream& stream, const std::string& path, const std::string& fileName);
  // Index of the first event with that id, or -1.
  int FindEvent(int32_t id) const;
};
