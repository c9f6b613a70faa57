// The map's part of the screen commands: the scroll (281) and the effects on one character and on the
// map's zoom (290, targets 1 and 2).

#include <algorithm>
#include <cstdint>

#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/compile_message_text.h"

namespace {

enum ScrollOperation { SCROLL_BY = 0, SCROLL_TO_PLAYER = 1, SCROLL_LOCK = 2, SCROLL_UNLOCK = 3 };
constexpr int32_t kScrollWaits = 0x100;
constexpr int32_t kScrollInPixels = 0x200;
enum EffectTarget { EFFECT_PICTURES = 0, EFFECT_CHARACTER = 1, EFFECT_ZOOM = 2, EFFECT_MASK = 3 };

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The display origin that puts the player in the middle of the screen along one axis, kept on a map that
// does not loop (its range fixed at 20 by 15 tiles of view).
int32_t OriginOnPlayer(int32_t halfTiles, int32_t screenPixels, int32_t offset, int32_t tiles, int32_t viewTiles,
                       bool loops) {
  const int64_t t = gTileSize;
  const int64_t origin = 2 * ((int64_t{halfTiles} + 1) * t - screenPixels / std::max(1, gScreenScale) - 2 * int64_t{offset});
  if (loops) return Clamp32(origin);
  const int64_t most = (int64_t{tiles} - viewTiles) * t * 4;
  return Clamp32(std::max<int64_t>(0, std::min(origin, most)));
}

// The packed colour of a character flash or blink from three percentages, each kept to -100..100.
int32_t PackedColour(int32_t r, int32_t g, int32_t b) {
  auto channel = [](int32_t v) { return std::clamp(v, -100, 100) + 100; };
  return channel(r) * 65536 + channel(g) * 256 + channel(b);
}

}  // namespace

bool Zere_Interpreter::CommandScroll() {
  const int32_t options = currentCommand->Arg(1), operation = options & 0xF, speed = (options >> 4) & 0xF;
  if (operation == SCROLL_BY) {
    const int64_t unit = (options & kScrollInPixels) ? 4 : int64_t{gTileSize} * 4;
    gMap.StartScroll(Clamp32(unit * ArgValue(2)), Clamp32(unit * ArgValue(3)), speed);
  } else if (operation == SCROLL_TO_PLAYER) {
    const int32_t tx = OriginOnPlayer(gPlayer.x, gScreenWidth, gSystem.mapEntryOffsetX, gMap.GetWidth(), 20, gMap.loopsX);
    const int32_t ty = OriginOnPlayer(gPlayer.y, gScreenHeight, gSystem.mapEntryOffsetY, gMap.GetHeight(), 15, gMap.loopsY);
    gMap.StartScroll(Clamp32(int64_t{tx} - gMap.displayX), Clamp32(int64_t{ty} - gMap.displayY), speed);
  } else if (operation == SCROLL_LOCK || operation == SCROLL_UNLOCK) {
    gSystem.characterShiftSetting = operation == SCROLL_LOCK ? 1 : 0;
    return true;
  } else {
    return true;
  }
  waitingForScroll = (options & kScrollWaits) ? 1 : 0;
  return true;
}

bool Zere_Interpreter::CommandEffect() {
  const int32_t options = currentCommand->Arg(1), target = options & 0xF, effect = (options >> 4) & 0xFF;
  if (target == EFFECT_CHARACTER) {
    if (Zere_Character* c = GetCharacter(currentCommand->Arg(3))) CharacterEffect(*c, effect);
  } else if (target == EFFECT_ZOOM && effect == 0) {
    gMap.StartPanZoom(ArgValue(5), ArgValue(6), ArgValue(7), ArgValue(2));
  }
  return true;
}

void Zere_Interpreter::CharacterEffect(Zere_Character& c, int32_t effect) {
  const EventCommand& cmd = *currentCommand;
  const int32_t time = ArgValue(2);
  switch (effect) {
    case 0:
      c.colourTone = {PackedColour(ArgValue(5), ArgValue(6), ArgValue(7)), time, time};
      return;
    case 1: {
      const int32_t period = std::max(1, time);
      c.vibration = {ArgValue(5), ArgValue(6), ArgValue(7), period, 2 * period, 0, 0};
      return;
    }
    case 2:
    case 3:
      c.flash = {PackedColour(ArgValue(5), ArgValue(6), ArgValue(7)), time, 0, effect == 2 ? 0 : 1};
      return;
    case 4: {
      auto& o = c.opacityChange;  // target, start, ticks left, total
      o[1] = int32_t(o[0] - (int64_t{o[0]} - o[1]) * o[2] / std::max(1, o[3]));
      o[0] = ArgValue(5);
      o[2] = o[3] = time;
      return;
    }
    case 5: c.forcedCell = ArgValue(5); return;
    case 6: c.height = ArgValue(5); return;
    case 7: c.ShiftPixels(ArgValue(5), ArgValue(6)); return;
    case 8: c.walkingInPlace = std::clamp(cmd.Arg(5), 0, 1); return;
    case 50:
    case 51: {
      if (!c.IsPartyMember()) c.Refresh(1);
      const std::string name = CompileHere(cmd.texts.empty() ? std::string() : cmd.texts[0]);
      if (effect == 50) {
        c.SetGraphic(name);
      } else {
        c.SetLayeredGraphic(name, ArgValue(5));
      }
      return;
    }
    default: return;
  }
}
