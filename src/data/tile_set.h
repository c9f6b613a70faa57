#pragma once
// Tilesets ("BasicData/TileSetData.dat"): the images a map is drawn from and the tag and flag word of every
// tile index (0-31 autotile slots, 32 + k tile k of the base image).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/made_in_main.h"

class DataReader;
class FileDataStream;

constexpr int TILESET_IMAGE_COUNT = 32;
constexpr int TILESET_AUTOTILE_SLOTS = 32;

struct TileSet {
  TileSet();
  explicit TileSet(platform::EmptyAtStart) {}

  std::string name;
  std::array<std::string, TILESET_IMAGE_COUNT> imageNames;  // 0 base image, 1-31 autotiles
  std::u16string wideName;
  std::array<std::u16string, TILESET_IMAGE_COUNT> wideImageNames;
  std::vector<uint8_t> tags;
  std::vector<int32_t> flags;

  // One record of the file version in gTileSetFileVersion, brought to the current index layout.
  bool Read(DataReader& reader);
};

// Version (1-4) of the tileset file being read.
extern int32_t gTileSetFileVersion;

std::vector<TileSet> InitTileSetList();

// Replaces `list` with the tilesets of gDataPath + "BasicData/TileSetData.dat". 1 on success, 0 on failure.
int LoadTileSets(std::vector<TileSet>& list);
int LoadTileSetsFromPath(std::vector<TileSet>& list, const std::string& path);
// The same for a file already in `stream` (read from `path`); the stream is released.
int LoadTileSetsFromStream(std::vector<TileSet>& list, FileDataStream& stream, const std::string& path);

// The tile index of a chip number of the event commands; a number outside the table is reported and gives 0.
int ConvertChipNumber(int chipNumber);
