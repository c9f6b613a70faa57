// The character's save record: the fields every save version holds, then the groups later versions added.

#include <algorithm>
#include <cstdint>

#include "files/save_buffer.h"
#include "files/save_fields.h"
#include "map/zere_character.h"
#include "state/saturate.h"
#include "state/startup_globals.h"

namespace {

// Save versions that added fields to the record.
constexpr int16_t kAnimationFlags = 112, kFlash = 115, kStepSize = 120, kOpacityChange = 133, kLayers = 138,
                  kWalkInPlace = 139, kIdlePattern = 140;

// Smallest stored text16 (count and the terminating 0).
constexpr int64_t kMinText16Bytes = 3;

// Drawn position of a character standing on its cell, in 64 bits and kept in range.
int32_t CellToDrawn(int32_t cell, int32_t shift) {
  const int64_t drawn = int64_t{cell} * gTileSize * 2 + 4 * int64_t{shift};
  return SaturateToInt32(drawn);
}

void SaveLayers(SaveBuffer& b, const std::vector<std::string>& layers) {
  const size_t n = std::min<size_t>(layers.size(), INT16_MAX);
  b.WriteShort(int32_t(n));
  for (size_t i = 0; i < n; ++i) b.WriteText16(layers[i]);
}

bool LoadLayers(SaveBuffer& b, Zere_Character& c) {
  int16_t n = 0;
  if (!b.ReadShort(n) || !FitsInSave(b, n, kMinText16Bytes)) return false;
  c.layeredGraphics.resize(size_t(n));
  for (std::string& layer : c.layeredGraphics) {
    if (!b.ReadText16(layer)) return false;
  }
  // Each text is also set in its slot, which drops trailing empty names, folds entries past the fifth into
  // the fifth and is ignored for an erased map event. The copy: setting may shorten the list.
  const std::vector<std::string> read = c.layeredGraphics;
  for (size_t k = 0; k < read.size(); ++k) c.SetLayeredGraphic(read[k], int32_t(k + 1));
  c.layersChanged = 1;  // the sprite loads the layers again
  return true;
}

// Fields 1-25: those of every version.
bool LoadBase(SaveBuffer& b, Zere_Character& c) {
  if (!b.ReadInt(c.id) || !b.ReadInt(c.x) || !b.ReadInt(c.y)) return false;
  c.drawnX = CellToDrawn(c.x, 0);
  c.drawnY = CellToDrawn(c.y, 0);
  std::string graphic;
  if (!b.ReadInt(c.height) || !b.ReadByte(c.erased) || !b.ReadInt(c.tile) || !b.ReadText16(graphic)) {
    return false;
  }
  // An erased map event refuses graphic changes; the saved one is its own all the same.
  const uint8_t erased = c.erased;
  c.erased = 0;
  c.SetGraphic(graphic);
  c.erased = erased;
  return b.ReadShort(c.opacity) && b.ReadShort(c.blendMode) && b.ReadShort(c.direction) &&
         b.ReadShort(c.pattern) && b.ReadByte(c.forcedRoute) && b.ReadByte(c.passThrough) &&
         c.route.Read(b) && c.savedRoute.Read(b) && b.ReadShort(c.moveType) && b.ReadShort(c.speed) &&
         b.ReadShort(c.frequency) && b.ReadShort(c.animationSpeed) && b.ReadShort(c.routeIndex) &&
         b.ReadShort(c.savedRouteIndex) && b.ReadByte(c.directionFixed) && b.ReadByte(c.drawnAbove) &&
         b.ReadByte(c.turnedTowardPlayer) && ReadSaveIntList(b, c.reservedList);
}

// Fields 26-43, each group when the file's version has it.
bool LoadLater(SaveBuffer& b, Zere_Character& c) {
  const int16_t v = b.saveVersion;
  if (v >= kAnimationFlags && !(b.ReadByte(c.walkingAnimation) && b.ReadByte(c.steppingAnimation))) {
    return false;
  }
  if (v >= kFlash && !ReadSaveInts(b, c.flash.data(), c.flash.size())) return false;
  if (v >= kStepSize && !b.ReadInt(c.stepSize)) return false;
  if (v >= kOpacityChange &&
      !(b.ReadInt(c.opacityChange[0]) && b.ReadInt(c.opacityChange[3]) && b.ReadInt(c.opacityChange[2]))) {
    return false;
  }
  if (v >= kLayers) {
    if (!LoadLayers(b, c) || !b.ReadInt(c.forcedCell) || !b.ReadByte(c.maskMode) || !b.ReadInt(c.shiftX) ||
        !b.ReadInt(c.shiftY)) {
      return false;
    }
    c.drawnX = CellToDrawn(c.x, c.shiftX);
    c.drawnY = CellToDrawn(c.y, c.shiftY);
  }
  if (v >= kWalkInPlace && !b.ReadInt(c.walkingInPlace)) return false;
  if (v >= kIdlePattern) {
    // The idle pattern and the page direction are one 4-byte block.
    uint8_t block[4];
    if (!b.ReadBlock(block, 4)) return false;
    c.idlePattern = int16_t(uint16_t(block[0] | block[1] << 8));
    c.pageDirection = int16_t(uint16_t(block[2] | block[3] << 8));
  }
  return true;
}

}  // namespace

bool Zere_Character::Save(SaveBuffer& b) const {
  b.WriteInt(id), b.WriteInt(x), b.WriteInt(y), b.WriteInt(height), b.WriteByte(erased), b.WriteInt(tile);
  b.WriteText16(graphic);
  b.WriteShort(opacity), b.WriteShort(blendMode), b.WriteShort(direction), b.WriteShort(pattern);
  b.WriteByte(forcedRoute), b.WriteByte(passThrough);
  route.Save(b);
  savedRoute.Save(b);
  b.WriteShort(moveType), b.WriteShort(speed), b.WriteShort(frequency), b.WriteShort(animationSpeed);
  b.WriteShort(routeIndex), b.WriteShort(savedRouteIndex);
  b.WriteByte(directionFixed), b.WriteByte(drawnAbove), b.WriteByte(turnedTowardPlayer);
  WriteSaveIntList(b, reservedList);
  b.WriteByte(walkingAnimation), b.WriteByte(steppingAnimation);
  WriteSaveInts(b, flash.data(), flash.size());
  b.WriteInt(stepSize);
  b.WriteInt(opacityChange[0]), b.WriteInt(opacityChange[3]), b.WriteInt(opacityChange[2]);
  SaveLayers(b, layeredGraphics);
  b.WriteInt(forcedCell), b.WriteByte(maskMode), b.WriteInt(shiftX), b.WriteInt(shiftY);
  b.WriteInt(walkingInPlace);
  b.WriteShort(idlePattern), b.WriteShort(pageDirection);
  return true;
}

bool Zere_Character::Load(SaveBuffer& b) { return LoadBase(b, *this) && LoadLater(b, *this); }
