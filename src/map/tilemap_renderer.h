#pragma once
// Draws the live map's three tile layers in three passes: pass 0 the tiles below the characters, pass 1 the
// row-priority tiles of one map row between the character rows, pass 2 everything still undrawn. A progress
// grid keeps every layer of every visible cell drawn once per frame and never above a layer that waits for a
// later pass. Autotiles are drawn quarter by quarter from their animated images.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int TILES_LOWER = 0;     // pass 0: the lower tile layers
constexpr int TILES_PRIORITY = 1;  // pass 1: the row-priority tiles of one map tile row
constexpr int TILES_UPPER = 2;     // pass 2: the upper tile layers

constexpr int AUTOTILE_IMAGES = 31;         // autotile numbers 2 to 32
constexpr int TILE_PROGRESS_SIDE = 200;     // the progress grid is 200 x 200 cells
constexpr int32_t AUTOTILE_CELL_MIN = 100000;

class TilemapRenderer {
 public:
  TilemapRenderer();

  // Loads the images and rebuilds the draw attribute of every tile index from gMap's flags.
  void BuildTileAttributes();
  // Loads the base tileset and the autotile images that gMap names; wrong sizes are reported.
  void LoadTileset();
  // `row` is the absolute map tile row for TILES_PRIORITY, -1 for the other passes.
  void Draw(int pass, int32_t row);
  // Autotile information at (x, y) in half-tiles for the information-query command; kinds 0-5 (see the .cpp).
  int32_t GetAutotilePart(int32_t kind, int32_t value, int32_t x, int32_t y, int32_t layer,
                          int32_t quarter) const;

  std::string tileSetImageName;
  std::array<std::string, AUTOTILE_IMAGES> autotileImageNames;
  int32_t tileSetSlot = -1;  // image-cache slot of the base tileset
  std::array<int32_t, AUTOTILE_IMAGES> autotileSlots;
  std::array<int32_t, AUTOTILE_IMAGES> autotileFrames{};  // animation frames n (image width / T)
  std::vector<uint8_t> tileAttributes;  // per tile index: 0 lower, 1 row priority, 2 above characters
  std::array<uint8_t, AUTOTILE_IMAGES> autotilePresent{};
  int32_t animFrame = 0;
  std::vector<int32_t> drawProgress;  // highest layer drawn this frame per visible cell, -1 none
  int32_t originX = 0, originY = 0;   // drawn origin in pixels

 private:
  // The cells of a row r (relative to the origin's tile) for this pass; false ends the drawing.
  bool DrawRow(int pass, int32_t r);
  // The layers of one cell from its progress on; false when the cell waits for a later pass.
  void DrawCell(int pass, int32_t c, int32_t r, int32_t mapX, int32_t mapY, int32_t* progress);
  // One layer value; returns false when the cell is done for this pass.
  bool DrawLayer(int pass, int32_t v, int32_t layer, int32_t x, int32_t y, int32_t* progress);
  void DrawAutotile(int32_t layer, int32_t a, int32_t pattern, int32_t x, int32_t y);
  // A pass queues its images and draws them layer by layer and, within a layer, image by image: cells do
  // not overlap, so only the layers of one cell need their order, and the draws of one image batch.
  struct QueuedTile {
    int handle;
    int32_t x, y, size;
    uint8_t key;  // layer x 32 + image (0 the base tileset, a - 1 autotile a)
  };
  void Queue(int32_t layer, int32_t image, int handle, int32_t x, int32_t y, int32_t size);
  void DrawQueued();
  // Draws one image at (x, y) of size w x h, zoomed when the map zooms.
  void Place(int handle, int32_t x, int32_t y, int32_t size) const;
  void ReportBadTile(int32_t v, int32_t layer, int32_t c, int32_t r) const;
  int32_t Attribute(int32_t tileIndex) const;

  std::vector<QueuedTile> queued_, sorted_;
};

// The 1-based cell of an autotile image (n frames) for quarter q (0 upper left .. 3 lower right) showing
// pattern digit d at frame f.
int32_t AutotileQuarterCell(int32_t q, int32_t d, int32_t n, int32_t f);
