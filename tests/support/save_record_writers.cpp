/*
 * Appends character and player records to a ByteWriter field by field, in the one order a reader
 * must follow, with each later field group behind a test of the save version. A player record is
 * the player's own character record, then the counted followers, then the step lists. Player and
 * followers pass through the same character writer, so one version decides the layout of them all.
 */
#include "support/save_record_writers.h"

namespace test {

void WriteEmptyRoute(ByteWriter& w) {
  // Options 1, 2, 3, 0, 4, 5 of the default route (0, 3, 3, 3, 3, 2), then no steps.
  w.U8(3).U8(3).U8(3).U8(0).U8(3).U8(2).I32(0);
}

// The version tests add up: version 120 writes the walking pair, the flash and the step size, then
// stops before the opacity change.
void WriteCharacterRecord(ByteWriter& w, const CharacterRecordValues& c, int version) {
  w.I32(c.id).I32(c.x).I32(c.y).I32(c.height).U8(c.erased).I32(c.tile).String16(c.graphic);
  w.I16(c.opacity).I16(c.blend).I16(c.direction).I16(c.pattern).U8(c.forcedRoute).U8(c.passThrough);
  WriteEmptyRoute(w);
  WriteEmptyRoute(w);
  w.I16(c.moveType).I16(c.speed).I16(c.frequency).I16(c.animationSpeed).I16(c.routeIndex);
  w.I16(c.savedRouteIndex).U8(c.directionFix).U8(c.drawnAbove).U8(c.runningEvent);
  w.I32(int32_t(c.reserved.size()));
  for (int32_t r : c.reserved) w.I32(r);
  if (version >= 112) w.U8(c.walking).U8(c.stepping);
  if (version >= 115) {
    for (int32_t f : c.flash) w.I32(f);
  }
  if (version >= 120) w.I32(c.stepSize);
  if (version >= 133) w.I32(c.opacityTarget).I32(c.opacityTotal).I32(c.opacityLeft);
  if (version >= 138) {
    // This count is 16-bit, unlike the 32-bit count of the reserved values; an empty list still
    // writes its 0.
    w.I16(int16_t(c.layers.size()));
    for (const std::string& layer : c.layers) w.String16(layer);
    w.I32(c.forcedCell).U8(c.maskMode).I32(c.shiftX).I32(c.shiftY);
  }
  if (version >= 139) w.I32(c.walkingInPlace);
  if (version >= 140) w.I16(c.idlePattern).I16(c.pageDirection);
}

PlayerRecordValues SamplePlayerRecord() {
  PlayerRecordValues p;
  p.player.id = -2;
  p.player.layers = {};
  for (int k = 0; k < 5; ++k) {
    CharacterRecordValues f;
    // Counts down from -3 to -7 while x counts up from 10 to 14, so a swapped follower shows.
    f.id = -3 - k;
    f.x = 10 + k;
    f.graphic = "follower" + std::to_string(k) + ".png";
    f.layers = {};
    p.followers.push_back(f);
  }
  return p;
}

void WritePlayerRecord(ByteWriter& w, const PlayerRecordValues& p, int version) {
  WriteCharacterRecord(w, p.player, version);
  w.I32(int32_t(p.followers.size()));
  for (const CharacterRecordValues& f : p.followers) WriteCharacterRecord(w, f, version);
  w.U8(p.tightFollow).U8(p.stepRecorded).I32(int32_t(p.steps.size()));
  for (int32_t s : p.steps) w.I32(s);
  // The tile steps belong to every version; before 138 the record ends with them.
  if (version < 138) return;
  w.I32(int32_t(p.pixelHistory.size()));
  for (const auto& [px, py] : p.pixelHistory) w.I32(px).I32(py);
}

}  // namespace test
