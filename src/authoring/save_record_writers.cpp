/*
 * Lays out save records field by field in file order, appending to the caller's ByteWriter for a
 * given save version. A group of fields is written only from the version that added it, so the
 * sequence of version tests is itself the layout and must not be reordered. WriteCharacterRecord
 * is the shared piece: the player record runs it for the player and the followers, the map record
 * for its events. The other records have their own writers, and lists of free length carry a count
 * in front.
 */
#include "authoring/save_record_writers.h"

#include "files/save_buffer.h"

namespace test {

// The version and the text flag are set by hand, not parsed from the bytes, so a bare record
// without a file header can be read.
void BeginSaveRead(SaveBuffer& buffer, std::vector<uint8_t> bytes, int version) {
  buffer.BeginRead(std::move(bytes));
  buffer.saveVersion = int16_t(version);
  buffer.textIsUtf8 = 1;
}

void WriteEmptyRoute(ByteWriter& w) {
  // Options 1, 2, 3, 0, 4, 5 of the default route (0, 3, 3, 3, 3, 2), then no steps.
  w.U8(3).U8(3).U8(3).U8(0).U8(3).U8(2).I32(0);
}

// Two routes are written back to back, both empty, and the fields after them depend on both being
// present.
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
    // This count is a short, unlike the 32-bit count of `reserved`.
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
  // Replaces the two default layer names, so from version 138 on a layer count of 0 is written.
  p.player.layers = {};
  for (int k = 0; k < 5; ++k) {
    CharacterRecordValues f;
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
  // Older versions end here without even a count for the pixel history.
  if (version < 138) return;
  w.I32(int32_t(p.pixelHistory.size()));
  for (const auto& [px, py] : p.pixelHistory) w.I32(px).I32(py);
}

void WriteMapRecord(ByteWriter& w, const MapRecordValues& m, int version) {
  w.I32(m.mapId).I32(m.displayX).I32(m.displayY);
  if (version >= 105) {
    w.I32(m.width).I32(m.height);
    // The cells carry no count, so their number has to fit the size written above: the defaults
    // give 4 x 3 x 3 = 36.
    if (m.cells.empty()) w.I32(-1);
    for (int32_t cell : m.cells) w.I32(cell);
  }
  w.String32(m.tileSetImage);
  // Version 114 gets 7 names, 115 to 137 get 15, 138 gets 31. `autotiles` must hold at least that
  // many.
  const size_t names = version < 115 ? 7 : version < 138 ? 15 : 31;
  for (size_t k = 0; k < names; ++k) w.String32(m.autotiles[k]);
  w.I32(int32_t(m.flags.size()));
  for (int32_t f : m.flags) {
    // One byte per flag keeps only the low 8 bits; the default 0x0F fits in both forms.
    if (version <= 99) {
      w.U8(uint8_t(f));
    } else {
      w.I32(f);
    }
  }
  w.I32(int32_t(m.events.size()));
  for (const CharacterRecordValues& e : m.events) WriteCharacterRecord(w, e, version);
  if (version >= 114) {
    for (int32_t v : m.panZoom) w.I32(v);
  }
  w.I32(int32_t(m.carried.size()));
  for (int32_t v : m.carried) w.I32(v);
}

// Numbered runs (effects 100 to 117, animation 200 to 211, offsets 300 to 320) make a swapped or
// skipped field show up as a wrong value.
PictureRecordValues::PictureRecordValues() {
  for (size_t i = 0; i < effects.size(); ++i) effects[i] = 100 + int32_t(i);
  for (size_t i = 0; i < animation.size(); ++i) animation[i] = 200 + int32_t(i);
  for (size_t i = 0; i < offsets.size(); ++i) offsets[i] = 300 + int32_t(i);
}

namespace {

// Writes no count: the array's size is part of the layout, so changing N in the values struct
// changes the record.
template <size_t N>
void Ints(ByteWriter& w, const std::array<int32_t, N>& values) {
  for (int32_t v : values) w.I32(v);
}

}  // namespace

void WritePictureRecord(ByteWriter& w, const PictureRecordValues& p, int version) {
  w.I32(p.number).U8(p.erasing).U8(p.erased).I16(p.anchor).U8(p.isString).U8(p.windowKind).String16(p.text);
  Ints(w, p.placement);
  Ints(w, p.tints);
  if (version >= 105) Ints(w, p.effects);
  if (version >= 107) w.U8(p.scrollLinked);
  if (version >= 114) {
    w.U8(p.windowTiling).U8(p.fourCorner);
    Ints(w, p.corners);
  }
  if (version >= 115) Ints(w, p.autoFlash);
  if (version >= 116) Ints(w, p.pulse);
  if (version >= 117) Ints(w, p.animation);
  if (version >= 118) Ints(w, p.shape);
  if (version >= 129) Ints(w, p.offsets);
  if (version >= 135) Ints(w, p.movie);
  if (version < 137) return;
  w.I32(int32_t(p.filters.size()));
  for (const std::vector<int32_t>& entry : p.filters) {
    // Each filter has its own count, so the default first entry is written as 5, 3, 0, 0, 0, 0.
    w.I32(int32_t(entry.size()));
    for (int32_t v : entry) w.I32(v);
  }
  Ints(w, p.maskAndSource);
}

void WritePictureSection(ByteWriter& w, const std::vector<PictureRecordValues>& pictures, int version) {
  w.I16(int16_t(pictures.size()));
  for (const PictureRecordValues& p : pictures) WritePictureRecord(w, p, version);
}

}  // namespace test
