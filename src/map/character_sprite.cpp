// Loading a sprite's sheet, shadow and layered sheets through the image cache.

#include "map/character_sprite.h"

#include <algorithm>

#include "data/basic_data.h"
#include "data/database.h"
#include "files/image_cache.h"
#include "map/character_settings.h"
#include "map/zere_character.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/graphics/image.h"
#include "state/error_report.h"
#include "state/saturate.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace {

// Compares a character's look with what its sprite last loaded and, on a difference, fetches the
// images from the cache and works out their cell sizes. UpdateAndDraw calls LoadGraphic before it
// draws. The sheet comes first, because the layers are cut by its sheetKind and columns and
// checked against its cell size. The results are cache slots, with -1 for no image, and the cell
// size is also copied to the owner. A sheet or layer that can't be loaded sets failed, which stops
// the drawing of the whole sprite.
constexpr int32_t SHEET_ROWS = 4;
constexpr int32_t NO_SHADOW = 255;
constexpr int32_t SHADOW_TYPE = 9;  // system database type of the shadow images

int32_t Patterns() { return std::max(1, CharacterByte(BYTE_ANIMATION_PATTERNS)); }

// Loads `file` divided into `columns` x 4 cells (one cell for a single-cell sheet); the slot or -1.
int32_t LoadSheetImage(const std::string& file, int32_t kind, int32_t columns) {
  const bool single = kind == SHEET_SINGLE;
  if (!gImageCache.Load(single ? 1 : columns, single ? 1 : SHEET_ROWS, 0, file)) return -1;
  return gImageCache.names[file];
}

// Entry 0 of a slot is the undivided image and the cells start at 1, so callers divide this size
// by the columns and rows. On false for a bad or empty slot, w and h are left untouched.
bool SlotSize(int32_t slot, int* w, int* h) {
  if (slot < 0 || size_t(slot) >= gImageCache.slots.size() || gImageCache.slots[size_t(slot)].empty()) return false;
  return platform::GetImageSize(gImageCache.slots[size_t(slot)][0], w, h);
}

}  // namespace

// With 3 patterns a plain sheet has 3 columns, a standing one 4 and a two-set one 6; eight
// directions double these to 6, 8 and 12, the right half holding the diagonals. A single cell
// stays 1.
int32_t SheetColumns(int32_t kind, int32_t patterns, bool eightDirections) {
  const int32_t sides = eightDirections ? 2 : 1;
  switch (kind) {
    case SHEET_STANDING:
      return sides * (patterns + 1);
    case SHEET_TWO_SETS:
      return sides * 2 * patterns;
    case SHEET_SINGLE:
      return 1;
    default:
      return sides * patterns;
  }
}

CharacterSprite::CharacterSprite(Zere_Character* who) : owner(who) {
  if (owner) {
    owner->sprite = this;
    owner->layersChanged = 1;  // a new sprite loads its owner's layers
  }
  // With a null owner this returns at once and the sprite stays empty.
  UpdateAndDraw();
}

bool CharacterSprite::LoadSheet() {
  // Recorded before the load is tried, so a file that fails isn't requested again on each frame.
  loadedTile = owner->tile;
  loadedFile = owner->graphic;
  if (owner->tile >= 0) {
    const int32_t t = std::max(1, gTileSize);
    // Here the cache gets a cell size in pixels with mode 1, whereas the sheets pass column and
    // row counts with mode 0.
    image = gImageCache.Load(t, t, 1, gMap.tileSetImageName) ? gImageCache.names[gMap.tileSetImageName] : -1;
    cell = SaturateToInt32(int64_t{owner->tile} + 1);  // a tile of the largest int gives no cell
    cellWidth = cellHeight = t;
    columns = 8;
  } else if (owner->graphic.empty()) {
    image = shadowImage = -1;
    sheetKind = SHEET_PLAIN;
  } else {
    sheetKind = owner->graphicKind;
    columns = SheetColumns(sheetKind, Patterns(), owner->eightDirectionSheet != 0);
    image = LoadSheetImage(owner->graphic, sheetKind, columns);
    int w = 0, h = 0;
    if (image < 0 || !SlotSize(image, &w, &h)) {
      failed = 1;
      return false;
    }
    // A 128 x 192 standing sheet with 3 patterns has 4 columns, so its cells are 32 x 48.
    cellWidth = sheetKind == SHEET_SINGLE ? w : w / columns;
    cellHeight = sheetKind == SHEET_SINGLE ? h : h / SHEET_ROWS;
  }
  halfWidth = cellWidth / 2;
  height = cellHeight;
  return true;
}

void CharacterSprite::LoadShadow(bool sheetReloaded) {
  if (owner->tile >= 0) {
    shadowImage = -1;
    return;
  }
  const int32_t number = owner->optionBytes.empty() ? NO_SHADOW : owner->optionBytes[0];
  // The number last handled is kept on the owner. A reloaded sheet must pass this test even with
  // the same number, since the column count may have changed.
  if (!sheetReloaded && number == owner->shadowLoaded) return;
  owner->shadowLoaded = int16_t(number);
  // Shadows use the plain layout whatever the sheet's kind, matching the SHEET_PLAIN cell that
  // ChooseCells picks for them.
  shadowColumns = (owner->eightDirectionSheet ? 2 : 1) * Patterns();
  shadowImage = -1;
  if (number == NO_SHADOW || CharacterByte(BYTE_SHADOWS) != 1) return;
  const std::string file = gSystemDatabase.ReadString(SHADOW_TYPE, number, 0);
  if (file.empty() || !gImageCache.Load(shadowColumns, SHEET_ROWS, 0, file)) return;
  shadowImage = gImageCache.names[file];
  int w = 0, h = 0;
  SlotSize(shadowImage, &w, &h);
  // A 192 x 128 shadow image with 6 columns gives a half width of 16 and a height of 32.
  halfShadowWidth = w / shadowColumns / 2;
  shadowHeight = h / SHEET_ROWS;
}

void CharacterSprite::LoadLayers(bool sheetReloaded) {
  if (!owner->layersChanged) return;
  // Cleared before loading, so an error about a layer is shown once per change and not on every
  // frame.
  owner->layersChanged = 0;
  const std::vector<std::string>& files = owner->layeredGraphics;
  // With the sheet as it was and as many layers, only the entries whose file changed load again.
  const bool onlyChanged = !sheetReloaded && layers.size() == files.size();
  if (!onlyChanged) layers.assign(files.size(), SpriteLayer{});
  for (size_t k = 0; k < layers.size(); ++k) {
    if (onlyChanged && layers[k].file == files[k]) continue;
    layers[k] = SpriteLayer{};
    layers[k].file = files[k];
    LoadLayer(layers[k]);
  }
}

void CharacterSprite::LoadLayer(SpriteLayer& layer) {
  if (owner->tile >= 0) {
    if (!layer.file.empty())
      ShowRuntimeError(true, TranslateText(u"タイル画像には重ねキャラチップは使えません！"), "",
                       CurrentEventLocation());
    return;
  }
  // An empty name keeps its place in the list with image -1, and drawing passes over it.
  if (layer.file.empty()) return;
  // Divided like the base sheet, because Draw uses the same cell number for the base and its
  // layers.
  layer.image = LoadSheetImage(layer.file, sheetKind, columns);
  int w = 0, h = 0;
  if (layer.image < 0 || !SlotSize(layer.image, &w, &h)) {
    layer.image = -1;
    failed = 1;
    return;
  }
  const bool single = sheetKind == SHEET_SINGLE;
  layer.cellWidth = single ? w : w / columns;
  layer.cellHeight = single ? h : h / SHEET_ROWS;
  layer.halfWidth = layer.cellWidth / 2;
  layer.height = layer.cellHeight;
  // A different size is only reported: the layer keeps its image and is drawn with its own cell
  // size.
  if (w != (single ? 1 : columns) * cellWidth || h != (single ? 1 : SHEET_ROWS) * cellHeight)
    ShowRuntimeError(
        true,
        FormatText(
            TranslateText(u"重ねキャラチップのサイズがベースと異なります！ > 横%d 縦%d (ベース %d x %d)"), w,
            h, columns * cellWidth, SHEET_ROWS * cellHeight),
        "", CurrentEventLocation());
}

void CharacterSprite::LoadGraphic() {
  if (!owner) return;
  // The kind is compared only without a tile, as loading a tile leaves sheetKind alone.
  const bool reload = gSceneController.characterGraphicsDirty || owner->tile != loadedTile ||
                      owner->graphic != loadedFile || (owner->tile < 0 && owner->graphicKind != sheetKind);
  // On failure the owner keeps its former cell size and its layersChanged mark.
  if (reload && !LoadSheet()) return;
  owner->cellWidth = cellWidth;
  owner->cellHeight = cellHeight;
  if (owner->tile < 0 && !owner->graphic.empty()) LoadShadow(reload);
  LoadLayers(reload);
}
