// The variable operation plus on the game at large (kind 3: map, sound, mouse, running events, memory, pad)
// and on pictures (kind 4).

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/basic_data.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/variable_plus_queries.h"
#include "interpreter/zere_interpreter.h"
#include "map/character_settings.h"
#include "map/zere_map.h"
#include "picture/picture_list.h"
#include "platform/input/pad.h"
#include "platform/system/memory.h"
#include "sound/sound_manager.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t kCommonEventRunning = 500000;
constexpr int32_t kNoPictureVisible = 9;

// The figures of the frame they were read in, so that a loop of queries reads /proc once per frame.
struct MemoryFigureCache {
  MemoryFigureReader reader = ReadPlatformMemoryFigures;
  bool valid = false;
  int32_t frame = 0;
  MemoryFigures figures;
};
MemoryFigureCache gMemoryCache;

const MemoryFigures& CurrentMemoryFigures() {
  MemoryFigureCache& c = gMemoryCache;
  if (!c.valid || c.frame != gMap.frameCounter) {
    c.figures = c.reader();
    c.frame = gMap.frameCounter;
    c.valid = true;
  }
  return c.figures;
}

int32_t MiB(int64_t bytes) { return int32_t(std::clamp<int64_t>(bytes >> 20, 0, INT32_MAX)); }

// The id of a sound that is an entry of the database's list, not one of the spares that sounds played by
// file name take; -1 otherwise.
int32_t ListedSound(int32_t id, SoundKind kind) {
  return id >= 0 && id < gSceneController.soundListSpareStart[size_t(kind)] ? id : -1;
}

int32_t MouseButton(MouseIndex button) {
  if (gInput.mousePressed[button]) return 2;
  return gInput.mouseHeld[button] ? 1 : 0;
}

// The smallest id of the map events whose drawn cell holds the cursor: a tile wide, and from half a tile
// down (a whole tile for events whose collision reaches up); -1 when none (also on a map without cells).
int32_t EventUnderMouse() {
  const int64_t t = gTileSize, mw = int64_t{gMap.GetWidth()} * t, mh = int64_t{gMap.GetHeight()} * t;
  if (mw <= 0 || mh <= 0) return -1;
  const int64_t mx = (int64_t{gInput.mouseX} + gMap.displayX / 4) % mw;
  const int64_t my = (int64_t{gInput.mouseY} + gMap.displayY / 4) % mh;
  int32_t found = -1;
  for (const Zere_Event& e : gMap.events) {
    const int64_t dx = mx - e.drawnX / 4, dy = my - e.drawnY / 4;
    const int64_t top = e.collisionUp ? 0 : t / 2;
    if (dx >= 0 && dx < t && dy >= top && dy < t && (found < 0 || e.id < found)) found = e.id;
  }
  return found;
}

// The innermost interpreter of the main interpreter's chain of calls.
const Zere_Interpreter& InnermostMainCall() {
  const Zere_Interpreter* p = &*gMainInterpreter;
  while (!p->children.empty()) p = &p->children.front();
  return *p;
}

int32_t MainRunning() {
  const Zere_Interpreter& inner = InnermostMainCall();
  if (inner.IsIdle()) return -1;
  if (inner.commonEventId >= 0) return kCommonEventRunning + inner.commonEventId;
  return inner.eventId;
}

// The number of the game's character-set code; codes outside the table give 0.
int32_t CharsetNumber() {
  static constexpr std::array<int32_t, 11> kTable = {1, 1, 6, 5, 4, 2, 3, 0, 0, 0, 5};
  const int32_t code = CharacterByte(BYTE_CHARSET) % 100;
  return code >= 0 && size_t(code) < kTable.size() ? kTable[size_t(code)] : 0;
}

// 1 for an XInput-style pad (the two Xbox kinds), 0 for another pad, -1 without one.
int32_t PadKind() {
  const int type = platform::GetPadType();
  if (type < 0) return -1;
  return type == platform::PAD_TYPE_XBOX_360 || type == platform::PAD_TYPE_XBOX_ONE ? 1 : 0;
}

}  // namespace

MemoryFigures ReadPlatformMemoryFigures() {
  MemoryFigures f;
  platform::ProcessMemory process;
  if (platform::GetProcessMemory(&process)) f.residentMiB = MiB(process.residentBytes);
  platform::MemoryStatus status;
  if (platform::GetMemoryStatus(&status)) f.availableMiB = MiB(status.availableBytes);
  return f;
}

void SetMemoryFigureReader(MemoryFigureReader reader) {
  gMemoryCache.reader = reader ? reader : ReadPlatformMemoryFigures;
  gMemoryCache.valid = false;
}

int32_t OtherQuery(const Zere_Interpreter& self, int32_t query) {
  const SceneController& scene = gSceneController;
  switch (query) {
    case 0: return scene.transferRequested ? scene.transferMapId : gMap.mapId;
    case 1: return ListedSound(gSystem.bgmId, SOUND_BGM);
    case 2: return ListedSound(gSystem.bgsId, SOUND_BGS);
    case 3: return gSoundManager.PlayingPositionMs(SOUND_BGM);
    case 4: return gSoundManager.PlayingPositionMs(SOUND_BGS);
    case 5: return gSoundManager.LengthMs(SOUND_BGM);
    case 6: return gSoundManager.LengthMs(SOUND_BGS);
    case 7: return MouseButton(MOUSE_LEFT);
    case 8: return MouseButton(MOUSE_RIGHT);
    case 9: return MouseButton(MOUSE_MIDDLE);
    case 10: return gInput.wheel;
    case 11: return gInput.mouseDeltaX;
    case 12: return gInput.mouseDeltaY;
    case 13: return EventUnderMouse();
    case 14: return self.eventId;
    case 15: return gMap.GetWidth();
    case 16: return gMap.GetHeight();
    case 17: return self.commonEventId;
    case 18: return MainRunning();
    case 19: return InnermostMainCall().IsIdle() ? -1 : InnermostMainCall().line;
    case 20: return gInput.mouseX;
    case 21: return gInput.mouseY;
    case 22: return CurrentMemoryFigures().residentMiB;
    case 23: return CurrentMemoryFigures().availableMiB;
    case 24: return CharsetNumber();
    case 25: return gMap.mapData.info.setting;
    case 26: return int32_t(std::min<size_t>(gMap.events.size(), INT32_MAX));
    case 27: return PadKind();
    default: return 0;
  }
}

int32_t PictureQuery(int32_t number, int32_t property) {
  const int32_t missing = property == kNoPictureVisible ? 0 : -1;
  FindPictureIndex(number, gPictures.lastFoundIndex);
  auto& pictures = gPictures.pictures;
  if (pictures.empty()) return missing;
  const size_t i = std::min(size_t(std::max(0, gPictures.lastFoundIndex)), pictures.size() - 1);
  return pictures[i].number == number ? pictures[i].GetProperty(property) : missing;
}
