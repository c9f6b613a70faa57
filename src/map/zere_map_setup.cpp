// Setting up the live map from its map file and the system database's map list (type 0): tileset, events,
// parallel common events, scroll, panorama, loop flags and the event names.

#include <algorithm>
#include <cctype>
#include <string>

#include "data/common_event.h"
#include "data/database.h"
#include "files/leading_number.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "state/program_end.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t MAP_LIST_TYPE = 0;

// A panorama given as text: file name, then scroll speed X, scroll speed Y and parallax divisor, one a
// line; missing lines give 0.
void ApplyPanoramaText(std::string text) {
  std::erase(text, '\r');
  std::vector<std::string> lines(4);
  size_t line = 0, start = 0;
  while (line < 4) {
    const size_t end = text.find('\n', start);
    lines[line++] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  gSystem.panoramaImage = -2;
  gSystem.panoramaFile = lines[0];
  gSystem.panoramaScrollX = LeadingNumber(lines[1], BLANKS_WHITE_SPACE);
  gSystem.panoramaScrollY = LeadingNumber(lines[2], BLANKS_WHITE_SPACE);
  gSystem.panoramaSetting = LeadingNumber(lines[3], BLANKS_WHITE_SPACE);
  if (gSystem.panoramaFile.empty()) gSystem.panoramaImage = -1;
  gSceneController.panoramaChanged = gSystem.panoramaFile.empty() ? 0 : 1;
}

void ApplyPanorama(int32_t n) {
  const int32_t items = gSystemDatabase.GetItemCount(MAP_LIST_TYPE);
  if (items <= 4) return;
  const int32_t p = gSystemDatabase.ReadInt(MAP_LIST_TYPE, n, 4);
  if (p >= -1) {
    gSystem.panoramaImage = p;
  } else if (p == -3 && items > 7) {
    ApplyPanoramaText(gSystemDatabase.ReadString(MAP_LIST_TYPE, n, 7));
  }
}

void BuildParallelCommonEvents(std::vector<ParallelEventEntry>& list) {
  if (!list.empty()) return;
  for (size_t k = 0; k < gCommonEvents.size(); ++k) {
    const int kind = gCommonEvents[k].StartKind();
    if (kind != 2 && kind != 3) continue;
    ParallelEventEntry entry;
    entry.commonEventIndex = int32_t(k);
    if (gParallelEntryUpdate) gParallelEntryUpdate(entry);
    list.push_back(std::move(entry));
  }
}

bool LoadMapFile(int32_t n, MapData& into) {
  if (into.LoadFile(gSystemDatabase.ReadString(MAP_LIST_TYPE, n, 0))) return true;
  gSceneController.sceneState = SCENE_QUIT;
  gEndedByError = true;
  return false;
}

}  // namespace

void Zere_Map::Setup(int32_t n) {
  mapId = n;
  MapData loaded;
  if (!LoadMapFile(n, loaded)) return;
  mapData = std::move(loaded);
  tileLayersOmitted = 0;
  const int32_t tileSet = mapData.info.setting;
  if (!UseTileSet(tileSet)) {
    // The map keeps the tileset in use (the default one on the first map) rather than reading past the list.
    ShowRuntimeError(true,
                     FormatText(TranslateText(u"マップ%dのタイルセット番号%dは存在しません"), n, tileSet),
                     TranslateText(u"前のタイルセットをそのまま使います"), "");
  }
  displayX = displayY = 0;
  eventRefreshRequest = 0;
  events.clear();
  events.reserve(mapData.events.size());
  for (const MapEventData& data : mapData.events) events.emplace_back(data, n);
  eventIndex.Invalidate();
  BuildParallelCommonEvents(parallelCommonEvents);
  scrollDirX = scrollDirY = scrollRestX = scrollRestY = 0;
  scrollSpeedX = scrollSpeedY = 4;
  ApplyPanorama(n);
  const int32_t loops = gSystemDatabase.ReadInt(MAP_LIST_TYPE, n, 3);
  loopsX = (loops == 1 || loops == 3) ? 1 : 0;
  loopsY = (loops == 2 || loops == 3) ? 1 : 0;
  eventIdByName.clear();
  for (const MapEventData& data : mapData.events) eventIdByName[data.name] = data.id;
}

void Zere_Map::ReloadTileLayers(int32_t n) {
  mapId = n;
  MapData loaded;
  if (!LoadMapFile(n, loaded)) return;
  tileLayersOmitted = 0;
  // The live width and height stay; the layers are laid out for them.
  if (loaded.info.width == GetWidth() && loaded.info.height == GetHeight()) {
    mapData.cells = std::move(loaded.cells);
    return;
  }
  mapData.ResetLayers();
  const int32_t w = std::min(GetWidth(), loaded.info.width), h = std::min(GetHeight(), loaded.info.height);
  for (int layer = 0; layer < MAP_LAYER_COUNT; ++layer) {
    for (int32_t cx = 0; cx < w; ++cx) {
      for (int32_t cy = 0; cy < h; ++cy) mapData.Cell(layer, cx, cy) = loaded.Cell(layer, cx, cy);
    }
  }
}
