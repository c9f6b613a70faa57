// The variable operation plus (124): a number from the live game state combined with a variable. Kinds 1
// (a character) and 2 (a map position) are answered here.

#include <algorithm>
#include <cstdint>

#include "data/basic_data.h"
#include "interpreter/event_location.h"
#include "interpreter/zere_interpreter.h"
#include "map/character_settings.h"
#include "map/tile_flags.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kClampOption = 0x1;
constexpr int32_t kIndirectOption = 0x10;
constexpr int32_t kHalfTileOption = 0x20;
enum QueryKind { KIND_CHARACTER = 1, KIND_POSITION = 2 };
constexpr int32_t kDataVersionErasedAnswersNone = 321;
constexpr int32_t kDataVersionPositionWarning = 230;
constexpr int32_t kDataVersionPlainTileNumbers = 230;

int32_t Clamp64(int64_t v, int64_t low, int64_t high) { return int32_t(std::clamp(v, low, high)); }

// Operator `op` (0-8) on the current value c and the query value q; false for other operators.
bool Combine(int32_t op, int32_t c, int32_t q, int32_t& out) {
  constexpr int64_t kLimit = 2000000000;
  const int32_t divisor = q == 0 ? 1 : q;
  switch (op) {
    case 0: out = q; return true;
    case 1: out = Clamp64(int64_t{c} + q, -kLimit, kLimit); return true;
    case 2: out = Clamp64(int64_t{c} - q, -kLimit, kLimit); return true;
    case 3: out = Clamp64(int64_t{c} * q, -kLimit, kLimit); return true;
    case 4: out = int32_t(int64_t{c} / divisor); return true;
    case 5: out = int32_t(int64_t{c} % divisor); return true;
    case 6: out = std::max(c, q); return true;
    case 7: out = std::min(c, q); return true;
    case 8: out = int32_t(std::min<int64_t>(std::llabs(int64_t{q}), INT32_MAX)); return true;
    default: return false;
  }
}

// a mod m for the position queries; a map without cells answers 0.
int32_t Mod(int64_t a, int64_t m) { return m == 0 ? 0 : int32_t(a % m); }

bool Moved(const Zere_Character& c, bool player) {
  const auto& d = c.drawnDeltaHistory;
  if (c.moving || d[0] != 0 || d[1] != 0) return true;
  return player && (c.movingBefore || c.movingTwoBefore || d[2] != 0 || d[3] != 0);
}

int32_t ShownPattern(const Zere_Character& c) {
  const bool moved = c.moving || c.movingBefore || c.movingTwoBefore;
  switch (c.graphicKind) {
    case 1: return moved ? c.pattern + 1 : 0;
    case 2: return moved ? c.pattern + CharacterByte(BYTE_ANIMATION_PATTERNS) : c.pattern;
    case -1: return 0;
    default: return c.pattern;
  }
}

bool OnScreen(const Zere_Character& c) {
  const int64_t t = gTileSize, mw = int64_t{gMap.GetWidth()} * t, mh = int64_t{gMap.GetHeight()} * t;
  const int64_t sx = Mod(c.GetScreenX(true), mw), sy = Mod(c.GetScreenY(true), mh);
  const int64_t vw = gScreenWidth / std::max(1, gScreenScale), vh = gScreenHeight / std::max(1, gScreenScale);
  return -t < sx && sx < vw + t && -t < sy && sy < vh + 2 * t;
}

// The queries that only map events answer; 0 for the party.
int32_t EventQuery(Zere_Event& e, int32_t query) {
  switch (query) {
    case 12:
      e.Refresh(1);
      return e.appliedPage + 1;
    case 13: return e.currentPage < 0 && gDataVersion > 229 ? -1 : e.startKind;
    case 14:
    case 15: {
      const auto& bytes = e.page.options;
      return e.currentPage >= 0 && bytes.size() >= 3 ? bytes[size_t(query - 13)] : 0;
    }
    default: return 0;
  }
}

int32_t CharacterQuery(Zere_Character* c, int32_t query) {
  if (!c) return -1;
  Zere_Event* event = c->IsPartyMember() ? nullptr : static_cast<Zere_Event*>(c);
  const bool noneAfterErase = query == 12 || query == 13 || query == 16 || query == 20;
  if (event && event->erased && noneAfterErase && gDataVersion >= kDataVersionErasedAnswersNone) return -1;
  const int64_t w = gMap.GetWidth(), h = gMap.GetHeight();
  switch (query) {
    case 0: return Mod(w + c->x / 2, w);
    case 1: return Mod(h + c->y / 2, h);
    case 2: return Mod(c->x + 2 * w, 2 * w);
    case 3: return Mod(c->y + 2 * h, 2 * h);
    case 4: return c->height;
    case 5: return c->direction;
    case 6: return c->GetScreenX(true);
    case 7: return c->GetScreenY(true);
    case 8: return c->optionBytes.empty() ? -1 : c->optionBytes[0];
    case 9: return gMap.GetTerrainTag(c->x, c->y);
    case 10: return c->id;
    case 11: return OnScreen(*c) ? 1 : 0;
    case 12:
    case 13:
    case 14:
    case 15: return event ? EventQuery(*event, query) : 0;
    case 16: return event && event->currentPage < 0 ? 0 : ShownPattern(*c);
    case 17: return event && event->currentPage < 0 ? 0 : (Moved(*c, c->isPlayer != 0) ? 1 : 0);
    case 21: return c->sprite ? c->shiftX : 0;
    case 22: return c->sprite ? c->shiftY : 0;
    default: return 0;  // 18-20 read the character's sprite, which the map drawing makes
  }
}

// The tile number that games of data version 230 on see in UTF-8; older or other games count base tiles
// from 16 and have no autotiles 16-31.
int32_t TileNumber(int32_t index) {
  if (gDataVersion >= kDataVersionPlainTileNumbers && gBasicData.utf8 == 1) return index;
  if (index >= 16 && index <= 31) return -1;
  return index >= 32 ? index - 16 : index;
}

int32_t TagOf(int32_t index) {
  return index >= 0 && size_t(index) < gMap.terrainTags.size() ? gMap.terrainTags[size_t(index)] : 0;
}

int32_t RecodedFlags(int32_t index) {
  int32_t f = 0;
  if (!gMap.FlagsOf(index, f)) return -1;
  return ((f & TILE_ABOVE_CHARACTERS) ? 1 : 0) | ((f & TILE_ROW_PRIORITY) ? 2 : 0) | ((f & TILE_SEE_BELOW) ? 4 : 0) |
         ((f & 0x40) ? 8 : 0) | ((f & TILE_COUNTER) ? 16 : 0);
}

bool TilesPass(int32_t hx, int32_t hy, bool half) {
  if (half) return gMap.IsPointPassable(hx, hy);
  const int32_t s = CharacterByte(BYTE_STEP_SIZE) == 1 ? 2 : 1;
  if (!gMap.IsPassable(hx, hy, 0, s, 0)) return false;
  return CharacterByte(BYTE_COLLISION_UP) != 1 || gMap.IsPassable(hx, hy - 1, 0, s, 0);
}

int32_t EventAt(int32_t x, int32_t y, bool half) {
  for (const Zere_Event& e : gMap.events) {
    if (e.IsBeingErased()) continue;
    if ((half ? e.x : e.x / 2) == x && (half ? e.y : e.y / 2) == y) return e.id;
  }
  return -1;
}

int32_t TerrainAt(int32_t x, int32_t y, bool half) {
  if (!half) return gMap.GetTerrainTag(2 * x, 2 * y);
  if (gDataVersion >= 203 && gDataVersion <= 317) return gMap.GetTerrainTag(x, y);
  for (int32_t layer = 2; layer >= 0; --layer) {
    if (const int32_t tag = TagOf(gMap.GetTileIndex(x, y, layer))) return tag;
  }
  return 0;
}

int32_t PositionQuery(int32_t query, int32_t x, int32_t y, bool half) {
  const int32_t hx = half ? x : int32_t(2 * int64_t{x}), hy = half ? y : int32_t(2 * int64_t{y});
  switch (query) {
    case 0: return TerrainAt(x, y, half);
    case 1: return EventAt(x, y, half);
    case 2: return TilesPass(hx, hy, half) ? 0 : 1;
    case 3: return TilesPass(hx, hy, half) && IsCellFreeOfEvents(hx, hy) ? 0 : 1;
    case 4: {
      for (int32_t layer = 2; layer >= 0; --layer) {
        const int32_t t = gMap.GetTileIndex(hx, hy, layer);
        if (t != 0) return TileNumber(t);
      }
      return TileNumber(0);
    }
    case 5:
    case 6:
    case 7: return TileNumber(gMap.GetTileIndex(hx, hy, query - 5));
    case 8:
    case 9:
    case 10: {
      const int32_t layer = query - 8;
      if (half) return TagOf(gMap.GetTileIndex(hx, hy, layer));
      return std::max(TagOf(gMap.GetTileIndex(hx, hy + 1, layer)), TagOf(gMap.GetTileIndex(hx + 1, hy + 1, layer)));
    }
    case 17:
    case 18:
    case 19: return RecodedFlags(gMap.GetTileIndex(hx, hy, query - 17));
    default: return query >= 11 && query <= 16 ? -1 : 0;  // 11-16: the autotile parts need the tile drawing
  }
}

// In test play, once per run: a position off the map.
void WarnOffMap(int32_t x, int32_t y, bool half) {
  static bool warned = false;
  const int32_t w = gMap.GetWidth() * (half ? 2 : 1), h = gMap.GetHeight() * (half ? 2 : 1);
  if (warned || !gTestPlay || (x >= 0 && y >= 0 && x < w && y < h)) return;
  warned = true;
  if (gDataVersion < kDataVersionPositionWarning || (gTestPlayOptions & 1)) return;
  ShowRuntimeError(true,
                   TranslateText(u"【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です "
                                 u"(動作は可、このｴﾗｰは1度だけ表示されます)"),
                   FormatText(TranslateText(u"指定した位置 X %d Y %d  （マップ限界 X %d  Y %d）"), x, y, w - 1, h - 1),
                   FormatEventLocation());
}

}  // namespace

void Zere_Interpreter::CommandVariablePlus() {
  const EventCommand& c = *currentCommand;
  const int32_t options = c.Arg(2), kind = (options >> 12) & 0xF;
  if (kind != KIND_CHARACTER && kind != KIND_POSITION) return;  // kinds 3 and 4 come with their subsystems
  int32_t destination = c.Arg(1);
  if (options & kIndirectOption) {
    const int32_t v = GetValue(c.Arg(1));
    destination = v < 1000000 ? v + 2000000 : v;
  }
  const int32_t current = GetValue(destination);
  int32_t q = 0;
  if (kind == KIND_CHARACTER) {
    q = CharacterQuery(GetCharacter(GetValue(c.Arg(3))), c.Arg(4));
  } else {
    const bool half = (options & kHalfTileOption) != 0;
    const int32_t x = ArgValue(3), y = ArgValue(4);
    WarnOffMap(x, y, half);
    q = PositionQuery((options >> 16) & 0xFF, x, y, half);
  }
  gMap.eventRefreshRequest = 1;
  int32_t result = 0;
  if (!Combine((options >> 8) & 0xF, current, q, result)) return;
  if (options & kClampOption) result = std::clamp(result, -999999, 999999);
  SetValue(destination, result);
}
