// The variable operation plus (124): a number from the live game state combined with a variable. The
// command and the character queries (kind 1) are here; the other kinds in variable_plus_*.cpp.

#include <algorithm>
#include <cstdint>

#include "data/basic_data.h"
#include "interpreter/variable_plus_queries.h"
#include "interpreter/zere_interpreter.h"
#include "map/character_settings.h"
#include "map/character_sprite.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "state/data_version.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kClampOption = 0x1;
constexpr int32_t kIndirectOption = 0x10;
constexpr int32_t kHalfTileOption = 0x20;
enum QueryKind { KIND_CHARACTER = 1, KIND_POSITION = 2, KIND_OTHER = 3, KIND_PICTURE = 4 };
constexpr int32_t kDataVersionErasedAnswersNone = 321;

int32_t Clamp64(int64_t v, int64_t low, int64_t high) { return int32_t(std::clamp(v, low, high)); }

// Operator `op` (0-8) on the current value c and the query value q; false for other operators. Everything
// but the plain value, the larger and the smaller is taken in 64 bits and kept to +-2,000,000,000, so the
// lowest int divided by -1 and its absolute value stay defined.
bool Combine(int32_t op, int32_t c, int32_t q, int32_t& out) {
  constexpr int64_t kLimit = 2000000000;
  const int64_t a = c, b = q, divisor = q == 0 ? 1 : q;
  switch (op) {
    case 0: out = q; return true;
    case 1: out = Clamp64(a + b, -kLimit, kLimit); return true;
    case 2: out = Clamp64(a - b, -kLimit, kLimit); return true;
    case 3: out = Clamp64(a * b, -kLimit, kLimit); return true;
    case 4: out = Clamp64(a / divisor, -kLimit, kLimit); return true;
    case 5: out = Clamp64(a % divisor, -kLimit, kLimit); return true;
    case 6: out = std::max(c, q); return true;
    case 7: out = std::min(c, q); return true;
    case 8: out = Clamp64(b < 0 ? -b : b, -kLimit, kLimit); return true;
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

// On a map without cells nothing is on screen.
bool OnScreen(const Zere_Character& c) {
  const int64_t t = gTileSize, mw = int64_t{gMap.GetWidth()} * t, mh = int64_t{gMap.GetHeight()} * t;
  if (mw <= 0 || mh <= 0) return false;
  const int64_t sx = Mod(c.GetScreenX(true), mw), sy = Mod(c.GetScreenY(true), mh);
  const int64_t vw = gScreenWidth / std::max(1, gScreenScale), vh = gScreenHeight / std::max(1, gScreenScale);
  return -t < sx && sx < vw + t && -t < sy && sy < vh + 2 * t;
}

// The terrain tag reads the cells right of and below the position: none at the very ends of the int range.
int32_t TerrainUnder(const Zere_Character& c) {
  if (c.x == INT32_MAX || c.y == INT32_MAX) return 0;
  return gMap.GetTerrainTag(c.x, c.y);
}

// 18-20 from the character's sprite, its graphic loaded first: columns of a sheet row, rows, the cell shown.
int32_t SpriteQuery(Zere_Character& c, int32_t query) {
  CharacterSprite* sprite = c.sprite;
  if (!sprite) return 0;
  sprite->LoadGraphic();
  const bool tile = sprite->loadedTile >= 0;
  switch (query) {
    case 18: return tile ? 1 : sprite->columns;
    case 19: return tile ? 1 : 4;
    default: return sprite->cell;
  }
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

}  // namespace

int32_t CharacterQuery(Zere_Character* c, int32_t query) {
  if (!c) return -1;
  Zere_Event* event = c->IsPartyMember() ? nullptr : static_cast<Zere_Event*>(c);
  const bool noneAfterErase = query == 12 || query == 13 || query == 16 || query == 20;
  if (event && event->erased && noneAfterErase && gDataVersion >= kDataVersionErasedAnswersNone) return -1;
  const bool pageless = event && event->currentPage < 0;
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
    case 9: return TerrainUnder(*c);
    case 10: return c->id;
    case 11: return OnScreen(*c) ? 1 : 0;
    case 12:
    case 13:
    case 14:
    case 15: return event ? EventQuery(*event, query) : 0;
    case 16: return pageless ? 0 : ShownPattern(*c);
    case 17: return pageless ? 0 : (Moved(*c, c->isPlayer != 0) ? 1 : 0);
    case 18:
    case 19:
    case 20: return SpriteQuery(*c, query);
    case 21: return c->sprite ? c->shiftX : 0;
    case 22: return c->sprite ? c->shiftY : 0;
    default: return 0;
  }
}

void Zere_Interpreter::CommandVariablePlus() {
  const EventCommand& c = *currentCommand;
  const int32_t options = c.Arg(2), kind = (options >> 12) & 0xF;
  if (kind < KIND_CHARACTER || kind > KIND_PICTURE) return;
  int32_t destination = c.Arg(1);
  if (options & kIndirectOption) {
    const int32_t v = GetValue(c.Arg(1));
    destination = v < 1000000 ? v + 2000000 : v;
  }
  const int32_t current = GetValue(destination);
  int32_t q = 0;
  switch (kind) {
    case KIND_CHARACTER: q = CharacterQuery(GetCharacter(c.Arg(3)), c.Arg(4)); break;
    case KIND_POSITION: {
      const bool half = (options & kHalfTileOption) != 0;
      const int32_t x = ArgValue(3), y = ArgValue(4);
      WarnPositionOffMap(x, y, half);
      q = PositionQuery((options >> 16) & 0xFF, x, y, half);
      break;
    }
    case KIND_OTHER: q = OtherQuery(*this, c.Arg(3)); break;
    default: q = PictureQuery(ArgValue(3), c.Arg(4)); break;
  }
  gMap.eventRefreshRequest = 1;
  int32_t result = 0;
  if (!Combine((options >> 8) & 0xF, current, q, result)) return;
  if (options & kClampOption) result = std::clamp(result, -999999, 999999);
  SetValue(destination, result);
}
