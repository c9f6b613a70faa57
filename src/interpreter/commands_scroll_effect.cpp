// The scroll (281) and the effect command (290) on pictures, one character, the map's zoom and the mask
// screen.

#include <algorithm>
#include <cstdint>
#include <string>

#include "interpreter/zere_interpreter.h"
#include "map/character_sprite.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/translate.h"
#include "picture/mask_screen.h"
#include "picture/picture_range.h"
#include "picture/picture_watch.h"
#include "state/debug_log_text.h"
#include "state/saturate.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// Scrolls the map view and starts visual effects on the target an event names. CommandScroll turns
// tiles, pixels or the player's position into a distance in quarter pixels and hands it to
// gMap.StartScroll, or sets the scroll lock. CommandEffect splits its option word into target and
// effect number, then passes pictures and zoom on directly and leaves characters and the mask
// screen to CharacterEffect and MaskEffect. Argument 2 carries the time of the timed effects.
enum ScrollOperation { SCROLL_BY = 0, SCROLL_TO_PLAYER = 1, SCROLL_LOCK = 2, SCROLL_UNLOCK = 3 };
constexpr int32_t kScrollWaits = 0x100;
constexpr int32_t kScrollInPixels = 0x200;
enum EffectTarget { EFFECT_PICTURES = 0, EFFECT_CHARACTER = 1, EFFECT_ZOOM = 2, EFFECT_MASK = 3 };
constexpr int32_t kMaskOn = 1001;
constexpr int32_t kMaskOff = 1002;
constexpr int32_t kLowestPicture = -2147483647;
constexpr int32_t kHighestPicture = 2147483646;

// The display origin that puts the player in the middle of the screen along one axis, kept on a map that
// does not loop (its range fixed at 20 by 15 tiles of view; a smaller map keeps the origin at 0).
int32_t OriginOnPlayer(int32_t halfTiles, int32_t screenPixels, int32_t offset, int32_t tiles, int32_t viewTiles,
                       bool loops) {
  const int64_t t = gTileSize;
  // Works in quarter pixels from a position in half tiles; the + 1 moves to the middle of a tile.
  // With 16-pixel tiles, position 40, a 320-pixel screen at scale 1 and no offset: 2 * (41 * 16 -
  // 320) = 672, or 168 pixels.
  const int64_t origin =
      2 * ((int64_t{halfTiles} + 1) * t - screenPixels / std::max(1, gScreenScale) - 2 * int64_t{offset});
  if (loops) return SaturateToInt32(origin);
  const int64_t most = (int64_t{tiles} - viewTiles) * t * 4;
  // The lower limit comes last because `most` is negative on a map smaller than the view;
  // std::clamp would be undefined with its limits crossed.
  return SaturateToInt32(std::max<int64_t>(0, std::min(origin, most)));
}

// The packed colour of a character flash or blink from three percentages, each kept to -100..100.
int32_t PackedColour(int32_t r, int32_t g, int32_t b) {
  // Each percentage moves to 0..200 to fit one byte, with 100 as neutral: (100, 0, -100) packs to
  // 200 * 65536 + 100 * 256 + 0 = 13132800.
  auto channel = [](int32_t v) { return std::clamp(v, -100, 100) + 100; };
  return channel(r) * 65536 + channel(g) * 256 + channel(b);
}

// The picture watch's trace of test play for every watched number of the range.
void TraceWatchedEffects(int32_t first, int32_t last) {
  if (gDebugWindowOpen < 1 || gPictureWatchList.empty()) return;
  const std::string text = TranslateText(u"Effect");
  // The watch list is sorted, so the walk starts at the first watched number in range and stops
  // past `last`, whatever the size of the range.
  for (auto it = gPictureWatchList.lower_bound(first); it != gPictureWatchList.end() && *it <= last; ++it) {
    AppendToDebugLog(PictureWatchText(*it, text));
  }
}

}  // namespace

bool Zere_Interpreter::CommandScroll() {
  const int32_t options = currentCommand->Arg(1), operation = options & 0xF, speed = (options >> 4) & 0xF;
  if (operation == SCROLL_BY) {
    // A pixel is 4 units, so 3 tiles of 16 pixels make 3 * 64 = 192; the 64-bit product is
    // saturated before the call.
    const int64_t unit = (options & kScrollInPixels) ? 4 : int64_t{gTileSize} * 4;
    gMap.StartScroll(SaturateToInt32(unit * ArgValue(2)), SaturateToInt32(unit * ArgValue(3)), speed);
  } else if (operation == SCROLL_TO_PLAYER) {
    const int32_t tx = OriginOnPlayer(gPlayer.x, gScreenWidth, gSystem.mapEntryOffsetX, gMap.GetWidth(), 20, gMap.loopsX);
    const int32_t ty = OriginOnPlayer(gPlayer.y, gScreenHeight, gSystem.mapEntryOffsetY, gMap.GetHeight(), 15, gMap.loopsY);
    // StartScroll takes a distance, not a place, so the present display origin is subtracted.
    gMap.StartScroll(SaturateToInt32(int64_t{tx} - gMap.displayX),
                     SaturateToInt32(int64_t{ty} - gMap.displayY), speed);
  } else if (operation == SCROLL_LOCK || operation == SCROLL_UNLOCK) {
    gSystem.characterShiftSetting = operation == SCROLL_LOCK ? 1 : 0;
    return true;
  } else {
    return true;
  }
  // Only real scrolls get here; lock, unlock and unknown operations return earlier and leave the
  // wait flag untouched.
  waitingForScroll = (options & kScrollWaits) ? 1 : 0;
  return true;
}

bool Zere_Interpreter::CommandEffect() {
  const int32_t options = currentCommand->Arg(1), target = options & 0xF, effect = (options >> 4) & 0xFF;
  switch (target) {
    case EFFECT_PICTURES: {
      // The two picture numbers may come in either order; TraceWatchedEffects needs the lower one
      // first.
      const int32_t a = ArgValue(3), b = ArgValue(4), first = std::min(a, b), last = std::max(a, b);
      ApplyPictureRangeCommand(first, last, effect, ArgValue(5), ArgValue(6), ArgValue(7), ArgValue(2));
      TraceWatchedEffects(first, last);
      break;
    }
    case EFFECT_CHARACTER:
      // The character is named by the raw argument, and nothing happens if none is found.
      if (Zere_Character* c = GetCharacter(currentCommand->Arg(3))) CharacterEffect(*c, effect);
      break;
    case EFFECT_ZOOM:
      if (effect == 0) gMap.StartPanZoom(ArgValue(5), ArgValue(6), ArgValue(7), ArgValue(2));
      break;
    case EFFECT_MASK: MaskEffect(effect); break;
    default: break;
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
      // A time of 0 or less becomes a period of 1, and doubling it in 64 bits keeps a huge period
      // from wrapping.
      const int32_t period = std::max(1, time);
      c.vibration = {
          ArgValue(5), ArgValue(6), ArgValue(7), period, SaturateToInt32(2 * int64_t{period}), 0, 0};
      return;
    }
    case 2:
    case 3:
      // Effects 2 and 3 differ only in the last field, 0 or 1.
      c.flash = {PackedColour(ArgValue(5), ArgValue(6), ArgValue(7)), time, 0, effect == 2 ? 0 : 1};
      return;
    case 4: {
      auto& o = c.opacityChange;  // target, start, ticks left, total
      // The new start is worked out from the old target, start and times, so this must run before
      // they are overwritten; that lets a change begun midway continue from the running one.
      o[1] = ValueBeforeTarget(o[0], o[1], o[2], o[3]);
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
      // Refresh runs before the new graphic is set, so that it cannot undo the change; party
      // members skip it.
      if (!c.IsPartyMember()) c.Refresh(1);
      const std::string name = CompileHere(cmd.texts.empty() ? std::string() : cmd.texts[0]);
      if (effect == 50) {
        c.SetGraphic(name);
      } else {
        c.SetLayeredGraphic(name, ArgValue(5));
      }
      // A character may have no sprite; an existing one must load the graphic just set.
      if (c.sprite) c.sprite->LoadGraphic();
      return;
    }
    default: return;
  }
}

void Zere_Interpreter::MaskEffect(int32_t effect) {
  const EventCommand& cmd = *currentCommand;
  // Unlike the picture effects, these ends are not sorted; for MaskCharacters a reversed range
  // matches nothing.
  const int32_t first = ArgValue(3), last = ArgValue(4);
  switch (effect) {
    case 0:
      // Clearing the mask also switches masking off for the whole picture range, so no picture
      // stays tied to an emptied mask.
      ApplyPictureRangeCommand(kLowestPicture, kHighestPicture, kMaskOff, 0, 0, 0, 0);
      ClearMaskScreen();
      return;
    case 1:
    case 2:
      ApplyPictureRangeCommand(first, last, effect == 1 ? kMaskOn : kMaskOff, ArgValue(5), ArgValue(6), ArgValue(7),
                               ArgValue(2));
      return;
    case 3:
    case 4: FillMaskScreen(effect == 3 ? 0 : 1); return;
    case 5:
    case 6: {
      const std::string text = cmd.texts.empty() ? std::string() : cmd.texts[0];
      const std::string name = CompileName(text, startMapId);
      DrawMaskImage(ArgValue(5), ArgValue(6), effect == 5 ? 0 : 1, cmd.Arg(7), name);
      return;
    }
    case 7:
    case 8: return MaskCharacters(first, last, effect == 7 ? 1 : 0);
    case 9:
    case 10: gSystem.tileRenderValue = effect == 9 ? 1 : 0; return;
    default: return;
  }
}

// The party for ids -7..-3, the player for -2, this event for -1, and every map event whose id is in range.
void Zere_Interpreter::MaskCharacters(int32_t first, int32_t last, uint8_t mode) {
  // Cutting the range to -7..-1 keeps a very wide range from looping over billions of ids. For
  // -3..5 this loop takes -3 to -1 and the next one the events with ids up to 5.
  for (int32_t id = std::max(first, -7); id <= std::min(last, -1); ++id) {
    if (Zere_Character* c = CharacterById(id)) c->maskMode = mode;
  }
  for (Zere_Event& e : gMap.events) {
    if (e.id >= first && e.id <= last) e.maskMode = mode;
  }
}
