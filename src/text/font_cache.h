#pragma once
// Font handles by slot, edge size, draw mode and size, each made once and kept until the next clear.

#include <string>
#include <vector>

#include "platform/made_in_main.h"
#include "state/zere_system.h"  // FONT_SLOT_COUNT: slots 0-4

// What the cache asks of the platform's fonts. Tests install their own to fake which faces exist and which
// creations fail.
struct FontOps {
  int (*isInstalled)(const std::string& face);
  int (*create)(const std::string& face, int size, int thickness, int fontType, int edgeSize);
  int (*deleteAll)();
};
// Installs `ops` and returns the previous ones.
FontOps SetFontOps(const FontOps& ops);
const FontOps& CurrentFontOps();

constexpr int FONT_ACTIVE_SLOTS = 4;  // slot 4 has its row but text asks only for 0-3
constexpr int FONT_EDGE_COUNT = 10;
constexpr int FONT_MODE_COUNT = 2;
constexpr int FONT_SIZES_AFTER_CLEAR = 200;
constexpr int FONT_CREATIONS_BEFORE_CLEAR = 100;
constexpr int FONT_CHARSET = 7;
constexpr int FONT_CODE_PAGE_UTF8 = 65001;
constexpr int FONT_SIZE_CEILING = 999;  // the largest size "\f" takes; text never asks for a larger font

class FontCache {
 public:
  FontCache();
  explicit FontCache(platform::EmptyAtStart) {}

  // The handle for (slot, edge, mode, size), created on first request. Mode 0 plain glyphs, 1 antialiased,
  // any other value the default mode.
  int GetHandle(int slot, int size, int thickness, int edge, int mode);
  // Whether GetHandle with these arguments answers from the table, creating nothing and clearing nothing.
  bool Holds(int slot, int size, int edge, int mode) const;
  // Deletes every font handle, resets the creation count, refills the table with 200 empty sizes a row.
  void Clear();

  // The row of handles by size (for tests and the renderer's checks).
  const std::vector<int>& Row(int slot, int edge, int mode) const { return table[Index(slot, edge, mode)]; }

  std::vector<std::vector<int>> table;  // by (slot, edge, mode), then by size; 0 = not created
  int createdSinceClear = 0;
  int clears = 0;  // counts clears, so a holder of a handle knows when to ask again
  int plainType = 0;   // glyph type for text without edge
  int edgedType = 0;   // glyph type for edged text
  std::vector<int> charsets;
  int defaultMode = 0;
  std::string defaultFontName;
  std::vector<std::string> slotNames;  // active names of slots 0-3
  int renderScale = 0;                 // 100, or 200 for the antialias setting 2
  int codePage = 0;

 private:
  static int Index(int slot, int edge, int mode) { return (slot * FONT_EDGE_COUNT + edge) * FONT_MODE_COUNT + mode; }
  // Clamps the slot, edge and size into the table and turns a mode other than 0 and 1 into the default mode.
  void Normalize(int* slot, int* size, int* edge, int* mode) const;
  int Create(int slot, int size, int thickness, int type, int edge);
};

extern FontCache gFontCache;

// Chooses the default font for the game's language, fills the slots from the basic data, clears the cache
// and sets the glyph types and render scale.
void SetupFonts();
// Takes a font name the game stored for slot 0-4 (a saved game's names).
void SetFontSlot(int slot, const std::string& name);
