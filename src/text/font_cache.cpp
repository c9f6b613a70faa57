/*
 * Hands out font handles from a table and creates missing ones through the replaceable functions
 * in gFontOps. GetHandle clamps its arguments, clears the table once too many fonts were created,
 * and calls Create on a miss. A clear deletes all handles together, so a caller that keeps one
 * must watch `clears` and ask again. gFontCache has no rows until kMadeFontCache's function
 * assigns it a full FontCache, which must come before the first lookup.
 */
#include "text/font_cache.h"

#include <algorithm>

#include "platform/font/font.h"
#include "state/error_report.h"

namespace {

int PlatformIsInstalled(const std::string& face) { return platform::IsFontInstalled(face); }
int PlatformCreate(const std::string& face, int size, int thickness, int fontType, int edgeSize) {
  return platform::CreateFontHandle(face, size, thickness, fontType, edgeSize);
}
int PlatformDeleteAll() { return platform::DeleteAllFontHandles(); }

FontOps gFontOps{PlatformIsInstalled, PlatformCreate, PlatformDeleteAll};

}  // namespace

FontCache gFontCache{platform::kEmptyAtStart};

namespace {

const platform::MadeInMain kMadeFontCache([] { gFontCache = FontCache(); });

}  // namespace

// Leaves gFontCache alone: handles made through the previous functions stay in its table until a
// Clear, which then calls the new deleteAll.
FontOps SetFontOps(const FontOps& ops) {
  FontOps previous = gFontOps;
  gFontOps = ops;
  return previous;
}

const FontOps& CurrentFontOps() { return gFontOps; }

FontCache::FontCache()
    : table(FONT_SLOT_COUNT * FONT_EDGE_COUNT * FONT_MODE_COUNT),
      charsets(FONT_ACTIVE_SLOTS, FONT_CHARSET),
      slotNames(FONT_ACTIVE_SLOTS) {}

void FontCache::Clear() {
  gFontOps.deleteAll();
  createdSinceClear = 0;
  ++clears;
  for (std::vector<int>& row : table) row.assign(FONT_SIZES_AFTER_CLEAR, 0);
}

// A result below 1 is a failure. The tries are: as asked, again after a Clear, then with the
// default font, which also replaces the slot's name for later requests.
int FontCache::Create(int slot, int size, int thickness, int type, int edge) {
  int handle = gFontOps.create(slotNames[size_t(slot)], size, thickness, type, edge);
  if (handle < 1) {
    Clear();
    handle = gFontOps.create(slotNames[size_t(slot)], size, thickness, type, edge);
  }
  if (handle < 1) {
    ShowRuntimeError(true, slotNames[size_t(slot)], "This font was not generable.", "");
    slotNames[size_t(slot)] = defaultFontName;
    handle = gFontOps.create(slotNames[size_t(slot)], size, thickness, type, edge);
  }
  ++createdSinceClear;
  return handle;
}

void FontCache::Normalize(int* slot, int* size, int* edge, int* mode) const {
  *slot = std::clamp(*slot, 0, FONT_ACTIVE_SLOTS - 1);
  *edge = std::clamp(*edge, 0, FONT_EDGE_COUNT - 1);
  *size = std::max(*size, 0);
  if (*mode != 0 && *mode != 1) *mode = defaultMode == 1 ? 1 : 0;
}

bool FontCache::Holds(int slot, int size, int edge, int mode) const {
  Normalize(&slot, &size, &edge, &mode);
  const std::vector<int>& row = table[size_t(Index(slot, edge, mode))];
  return createdSinceClear <= FONT_CREATIONS_BEFORE_CLEAR && size_t(size) < row.size() && row[size_t(size)] != 0;
}

int FontCache::GetHandle(int slot, int size, int thickness, int edge, int mode) {
  int plain = plainType, edged = edgedType;
  if (mode == 0) {
    plain = platform::FONT_TYPE_NORMAL, edged = platform::FONT_TYPE_EDGE;
  } else if (mode == 1) {
    plain = platform::FONT_TYPE_ANTIALIASING_8X8, edged = platform::FONT_TYPE_ANTIALIASING_EDGE_8X8;
  }
  // Must follow the choice of glyph types: it turns other modes into 0 or 1, after which plainType
  // and edgedType would never be picked.
  Normalize(&slot, &size, &edge, &mode);
  // With a limit of 100 the 101st creation still goes through; the next request clears, even if
  // the table could answer it.
  if (createdSinceClear > FONT_CREATIONS_BEFORE_CLEAR) Clear();
  std::vector<int>& row = table[size_t(Index(slot, edge, mode))];
  if (size_t(size) >= row.size()) row.resize(size_t(size) + 1, 0);
  // Thickness is not part of the key, so it counts only for the request that creates the handle.
  if (row[size_t(size)] == 0) {
    int handle = Create(slot, size, thickness, edge == 0 ? plain : edged, edge);
    // A failed first try clears the table, which shrinks the row again.
    if (size_t(size) >= row.size()) row.resize(size_t(size) + 1, 0);
    row[size_t(size)] = handle;
  }
  return row[size_t(size)];
}
