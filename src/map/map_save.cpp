// The map state's save record: the map number, display origin, size and tile layers (or the mark that they
// come from the map file), the tileset image names, the tile flag words, every map event's character record,
// the screen pan/zoom and the carried list.

#include <algorithm>
#include <array>

#include "files/save_buffer.h"
#include "files/save_fields.h"
#include "map/zere_map.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

// Save versions that changed the record.
constexpr int16_t kByteFlagsUpTo = 99, kLayers = 105, kPanZoom = 114, kFifteenAutotiles = 115,
                  kAllAutotiles = 138;
// The stored layers' mark that they were left out.
constexpr int32_t kNoLayers = -1;
// Smallest stored text32.
constexpr int64_t kMinText32Bytes = 5;
// Autotile slots that tilesets before version 138 lacked, inserted into old flag lists at this index.
constexpr size_t kAutotileFlagsAt = 16, kMissingAutotileFlags = 16;

// The pan/zoom fields in record order.
template <class Map>
auto PanZoom(Map& m) {
  return std::array{&m.panTargetX, &m.panStartX,     &m.panTargetY, &m.panStartY, &m.zoomTarget, &m.zoomStart,
                    &m.panFrames,  &m.panFramesLeft, &m.panX,       &m.panY,      &m.zoom};
}

size_t AutotileNamesIn(int16_t version) {
  if (version < kFifteenAutotiles) return 7;
  return version < kAllAutotiles ? 15 : 31;
}

// Whether the map holds layers to store: not when the setting leaves them out, when they were not in the
// record it was read from, or when a first cell of -1 would read back as the mark.
bool StoresLayers(const Zere_Map& m) {
  const int64_t cells = int64_t{MAP_LAYER_COUNT} * m.GetWidth() * m.GetHeight();
  return gSystem.mapSaveValue != 1 && !m.tileLayersOmitted && cells > 0 &&
         int64_t(m.mapData.cells.size()) == cells && m.mapData.cells[0] != kNoLayers;
}

void SaveLayers(SaveBuffer& b, const Zere_Map& m) {
  b.WriteInt(m.GetWidth());
  b.WriteInt(m.GetHeight());
  if (!StoresLayers(m)) {
    b.WriteInt(kNoLayers);
    return;
  }
  WriteSaveInts(b, m.mapData.cells.data(), m.mapData.cells.size());
}

// W and H, then the layers or the mark. A size of 0 or below, or beyond what a map file may hold, is damage.
// With the mark, a live map's layers are laid out for W x H and filled from the map file in the next frame; a
// snapshot's map never becomes live and stores the mark again, so it keeps W and H without layers.
bool LoadLayers(SaveBuffer& b, Zere_Map& m, bool live) {
  int32_t w = 0, h = 0, first = 0;
  if (!b.ReadInt(w) || !b.ReadInt(h)) return false;
  if (w <= 0 || h <= 0 || int64_t{w} * h > MAP_MAX_CELLS_PER_LAYER) {
    b.overrun = true;
    return false;
  }
  m.mapData.info.width = w, m.mapData.info.height = h;
  const size_t cells = size_t(MAP_LAYER_COUNT) * size_t(w) * size_t(h);
  if (!b.ReadInt(first)) return false;
  const bool omitted = first == kNoLayers;
  if (!omitted) b.position -= 4;  // only looked at
  m.tileLayersOmitted = omitted ? 1 : 0;
  gSceneController.mapLoading = m.tileLayersOmitted;
  if (omitted) {
    if (live) {
      m.mapData.cells.assign(cells, 0);
    } else {
      std::vector<int32_t>().swap(m.mapData.cells);
    }
    return true;
  }
  if (!FitsInSave(b, int64_t(cells), 4)) return false;
  m.mapData.cells.resize(cells);
  return ReadSaveInts(b, m.mapData.cells.data(), cells);
}

bool LoadTileSetNames(SaveBuffer& b, Zere_Map& m) {
  if (!b.ReadText32(m.tileSetImageName)) return false;
  const size_t n = AutotileNamesIn(b.saveVersion);
  for (size_t k = 0; k < n; ++k) {
    if (!b.ReadText32(m.autotileImageNames[k])) return false;
  }
  return true;
}

bool LoadFlags(SaveBuffer& b, Zere_Map& m) {
  const bool byteFlags = b.saveVersion <= kByteFlagsUpTo;
  int32_t n = 0;
  if (!ReadSaveCount(b, n, byteFlags ? 1 : 4)) return false;
  m.tileFlags.resize(size_t(n));
  if (!byteFlags && !ReadSaveInts(b, m.tileFlags.data(), m.tileFlags.size())) return false;
  for (size_t i = 0; byteFlags && i < m.tileFlags.size(); ++i) {
    uint8_t low = 0;
    if (!b.ReadByte(low)) return false;
    m.tileFlags[i] = (m.tileFlags[i] & ~0xFF) | low;  // the higher bits keep their value
  }
  if (m.tileFlags.size() > kAutotileFlagsAt && b.saveVersion < kAllAutotiles) {
    m.tileFlags.insert(m.tileFlags.begin() + kAutotileFlagsAt, kMissingAutotileFlags, 0);
  }
  return true;
}

void WarnFewerEvents() {
  ShowRuntimeError(
      true,
      TranslateText(u"【警告】エディットにより、これから表示しようとしているマップのイベント数が、"
                    u"セーブ時より少なくなっています！"),
      TranslateText(u"安全のため、この後、マップを再移動するなどして、マップの再読み込みを行ってください。"),
      TranslateText(u"このままイベントを起動させると、IDズレや強制終了エラーが発生する可能性があります"));
}

bool LoadEvents(SaveBuffer& b, Zere_Map& m, bool live) {
  int32_t n = 0;
  if (!ReadSaveCount(b, n, CHARACTER_RECORD_MIN_BYTES)) return false;
  if (m.events.size() < size_t(n)) {
    // Events the map no longer has hold no pages: nothing starts or changes them.
    Zere_Event blank;
    blank.data.pages.clear();
    m.events.resize(size_t(n), blank);
    if (live) WarnFewerEvents();
  }
  m.eventIndex.Invalidate();
  for (size_t i = 0; i < size_t(n); ++i) {
    if (!m.events[i].Load(b)) return false;
  }
  return true;
}

}  // namespace

bool Zere_Map::Save(SaveBuffer& b) const {
  b.WriteInt(mapId), b.WriteInt(displayX), b.WriteInt(displayY);
  SaveLayers(b, *this);
  b.WriteText32(tileSetImageName);
  for (size_t k = 0; k < 31; ++k) b.WriteText32(autotileImageNames[k]);
  WriteSaveIntList(b, tileFlags);
  b.WriteInt(int32_t(events.size()));
  for (const Zere_Event& event : events) event.Save(b);
  for (const int32_t* field : PanZoom(*this)) b.WriteInt(*field);
  WriteSaveIntList(b, carriedList);
  return true;
}

bool Zere_Map::Load(SaveBuffer& b, bool live) {
  if (!b.ReadInt(mapId)) return false;
  if (live) Setup(mapId);
  if (!b.ReadInt(displayX) || !b.ReadInt(displayY)) return false;
  if (b.saveVersion >= kLayers) {
    if (!LoadLayers(b, *this, live)) return false;
  } else {
    tileLayersOmitted = live ? 0 : 1;  // a snapshot holds no layers of its own
  }
  if (!LoadTileSetNames(b, *this) || !LoadFlags(b, *this) || !LoadEvents(b, *this, live)) return false;
  if (b.saveVersion >= kPanZoom) {
    for (int32_t* field : PanZoom(*this)) {
      if (!b.ReadInt(*field)) return false;
    }
  }
  if (!ReadSaveIntList(b, carriedList)) return false;
  const int32_t tileSet = mapData.info.setting;
  if (b.saveVersion < kFifteenAutotiles && tileSet >= 0 && size_t(tileSet) < tileSets.size()) {
    currentTileSet = tileSets[size_t(tileSet)];
    tileFlags = currentTileSet.flags;
  }
  return true;
}
