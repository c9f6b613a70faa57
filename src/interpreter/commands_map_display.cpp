// The map commands that the dispatcher carries out itself: the chip attribute (240), the tileset change
// (241) and the screen shake (280).

#include "data/basic_data.h"
#include "data/tile_set.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t kRestoreFlags = -1000000;
constexpr int32_t kDataVersionChipNumbersAsStored = 230;
enum ShakeMode { SHAKE_VERTICAL = 0, SHAKE_HORIZONTAL = 1, SHAKE_STOP = 2 };

}  // namespace

// The index is the chip number converted when given as a number; a variable gives the index itself, 16
// higher from 16 on in older or non-UTF-8 games; one higher again in the chip-offset mode.
bool Zere_Interpreter::CommandChipAttribute() {
  const EventCommand& c = *currentCommand;
  if (c.Arg(1) == kRestoreFlags) {
    gMap.tileFlags = gMap.baseTileFlags;
  } else {
    const int32_t v = ArgValue(1);
    int64_t index = v;
    if (c.Arg(1) < 1000000) {
      index = ConvertChipNumber(v);
    } else if (v >= 16 && (gDataVersion < kDataVersionChipNumbersAsStored || gBasicData.utf8 != 1)) {
      index += 16;
    }
    if (gSystem.chipOffsetMode == 1) ++index;
    if (index >= 0 && size_t(index) < gMap.tileFlags.size()) gMap.tileFlags[size_t(index)] = c.Arg(2);
  }
  gSceneController.tileAttributesDirty = 1;
  return true;
}

bool Zere_Interpreter::CommandTileSetChange() {
  if (gMap.UseTileSet(ArgValue(1))) {
    gSceneController.tilesetReloadRequest = 1;
    gSceneController.tileAttributesDirty = 1;
    if (gSystem.chipOffsetMode == 1) gSceneController.tileRowsDirty = 1;
  }
  return true;
}

// Power 2^(bits 0-3), speed 2^(bits 4-7) for (the value of argument 2) + 1 frames; mode 2 stops both axes.
bool Zere_Interpreter::CommandScreenShake() {
  const int32_t options = currentCommand->Arg(1);
  const int32_t mode = (options >> 8) & 0xF, power = 1 << (options & 0xF), speed = 1 << ((options >> 4) & 0xF);
  if (mode == SHAKE_VERTICAL || mode == SHAKE_HORIZONTAL) {
    const int32_t frames = int32_t(uint32_t(ArgValue(2)) + 1u);
    const bool vertical = mode == SHAKE_VERTICAL;
    (vertical ? gMap.shakePowerY : gMap.shakePowerX) = power;
    (vertical ? gMap.shakeSpeedY : gMap.shakeSpeedX) = speed;
    (vertical ? gMap.shakeDirY : gMap.shakeDirX) = 1;
    (vertical ? gMap.shakeFramesY : gMap.shakeFramesX) = frames;
  } else if (mode == SHAKE_STOP) {
    gMap.shakeFramesX = gMap.shakeFramesY = 0;
  }
  return true;
}
