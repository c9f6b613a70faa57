#pragma once
// The drawing companion of one character on the map screen: the cell of its character sheet (or a tile of
// the tileset), its shadow and up to five layered sheets, with opacity, blend, tone, flash and the bush
// effect. The character keeps a back link to its sprite, which the sprite re-points at every update.

#include <cstdint>
#include <string>
#include <vector>

class Zere_Character;
struct MapZoom;

// Sheet kinds (the owner's graphic kind, from the file name): "T.png" 1 (a standing cell first), "TX.png" 2
// (standing and walking sets), "$.png" -1 (one cell), else 0.
constexpr int32_t SHEET_PLAIN = 0;
constexpr int32_t SHEET_STANDING = 1;
constexpr int32_t SHEET_TWO_SETS = 2;
constexpr int32_t SHEET_SINGLE = -1;

// One layered sheet drawn over the base cell.
struct SpriteLayer {
  int32_t image = -1;  // image-cache slot, -1 none
  std::string file;
  int32_t halfWidth = 0, height = 0, cellWidth = 0, cellHeight = 0;
};

class CharacterSprite {
 public:
  CharacterSprite() = default;
  // A sprite for `owner`: links the owner back and runs one update.
  explicit CharacterSprite(Zere_Character* owner);

  // Loads the sheet, the shadow and the layers again when the owner's look changed.
  void LoadGraphic();
  // Once per drawn frame: loads when needed, chooses the cell and draws.
  void UpdateAndDraw();

  int32_t image = -1;  // image-cache slot of the sheet or the tileset
  int32_t cell = 1;    // 1-based cell of the image
  int32_t shadowCell = 1;
  int32_t shadowImage = -1;
  Zere_Character* owner = nullptr;
  int32_t screenX = 0, screenY = 0, baseY = 0;
  int32_t priority = 0;  // 999 when the owner is drawn above everything
  int32_t opacity = 0;
  int32_t blend = 0;
  int32_t loadedTile = -1;
  int32_t halfWidth = 0, height = 0;
  int32_t halfShadowWidth = 0, shadowHeight = 0;
  std::string loadedFile;
  uint8_t visible = 0;
  uint8_t failed = 0;
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t sheetKind = SHEET_PLAIN;
  int32_t columns = 6;
  int32_t shadowColumns = 0;
  std::vector<SpriteLayer> layers;

 private:
  bool LoadSheet();
  void LoadShadow(bool sheetReloaded);
  // When the owner's layers changed: every layer again, or only the changed entries while the sheet and the
  // layer count stay as they were.
  void LoadLayers(bool sheetReloaded);
  void LoadLayer(SpriteLayer& layer);
  void ChooseCells(bool animated);
  bool OnBush() const;
  // The shadow, the cell and its layers (with the bush split), and the additive second pass of tone and
  // flash.
  void Draw(int32_t tone[3], bool toned, bool bush);
  void DrawShadow(int64_t x, int64_t by, const MapZoom& z) const;
};

// Cells per row of a sheet of that kind with P patterns.
int32_t SheetColumns(int32_t kind, int32_t patterns, bool eightDirections);
// The 1-based cell of a sheet with C columns showing pattern p (0-based) facing d.
int32_t SheetCell(int32_t kind, int32_t columns, int32_t patterns, int32_t d, int32_t p, bool eightDirections,
                  bool animated);
