// The chip change command (242): one tile into every cell of a rectangle of a layer, then the autotile
// cells along the rectangle's edge and around it re-shaped for their new neighbours.

#include <algorithm>
#include <array>

#include "data/basic_data.h"
#include "data/tile_set.h"
#include "interpreter/zere_interpreter.h"
#include "map/autotile_code.h"
#include "map/zere_map.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t kGroup = 100000;
constexpr int32_t kDataVersionChipNumbersAsStored = 230;

// The nine neighbourhood flags of cell (x, y) of `layer` against autotile group `g`; cells off the map
// count as the same.
std::array<uint8_t, 9> Neighbourhood(int layer, int32_t x, int32_t y, int32_t g) {
  std::array<uint8_t, 9> same{};
  const int32_t w = gMap.GetWidth(), h = gMap.GetHeight();
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t nx = x + dx, ny = y + dy;
      bool s = true;
      if (nx >= 0 && nx < w && ny >= 0 && ny < h) s = gMap.mapData.Cell(layer, nx, ny) / kGroup == g;
      same[size_t((dy + 1) * 3 + dx + 1)] = s ? 1 : 0;
    }
  }
  return same;
}

// The tile index of the command's tile argument: a chip number when literal, else an index (16 higher
// from 16 on in older or non-UTF-8 games).
int32_t TileIndex(Zere_Interpreter& in) {
  const int32_t v = in.ArgValue(6);
  if (in.currentCommand->Arg(6) < 1000000) return ConvertChipNumber(v);
  if (v >= 16 && (gDataVersion < kDataVersionChipNumbersAsStored || gBasicData.utf8 != 1)) return v + 16;
  return v;
}

}  // namespace

bool Zere_Interpreter::CommandChangeChips() {
  const int32_t layerNumber = ArgValue(1), x0 = ArgValue(2), y0 = ArgValue(3);
  const int32_t width = ArgValue(4), height = ArgValue(5);
  const int32_t t = TileIndex(*this);
  const int32_t mapW = gMap.GetWidth(), mapH = gMap.GetHeight();
  if (layerNumber < 1 || layerNumber > 3 || t < 0 || size_t(t) >= gMap.tileFlags.size()) return true;
  if (x0 < 0 || x0 >= mapW || y0 < 0 || y0 >= mapH) return true;
  const int layer = layerNumber - 1;
  const int32_t w = std::min(width, mapW - x0), h = std::min(height, mapH - y0);
  const int32_t value = t < 32 ? t * kGroup + 104444 : t - 32;
  for (int32_t x = x0; x < x0 + w; ++x) {
    for (int32_t y = y0; y < y0 + h; ++y) gMap.mapData.Cell(layer, x, y) = value;
  }
  const int32_t xEnd = std::min(x0 + w + 1, mapW), yEnd = std::min(y0 + h + 1, mapH);
  for (int32_t x = std::max(x0 - 1, 0); x < xEnd; ++x) {
    for (int32_t y = std::max(y0 - 1, 0); y < yEnd; ++y) {
      if (x0 < x && x < x0 + w - 1 && y0 < y && y < y0 + h - 1) continue;  // inside keeps 4444
      int32_t& cell = gMap.mapData.Cell(layer, x, y);
      const int32_t g = cell / kGroup;
      if (g >= 2) cell = ComputeAutotileCode(Neighbourhood(layer, x, y, g)) + g * kGroup;
    }
  }
  if (gSystem.chipOffsetMode == 1) gSceneController.tileRowsDirty = 1;
  return true;
}
