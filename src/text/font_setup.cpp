// The default font for the game's language and the four font slots.

#include <array>
#include <initializer_list>

#include "data/basic_data.h"
#include "platform/font/font.h"
#include "state/zere_system.h"
#include "text/font_cache.h"

namespace {

// The fallback chain of a language value (the character-set byte modulo 100); empty: keep the default.
std::vector<std::string> FontChain(int value) {
  if (value <= 1) return {"Yu Gothic UI", "Meiryo", "MS Gothic"};
  switch (value) {
    // The first name stands again at the end because ChooseDefaultFont takes the last name
    // untested: with none installed the result is Malgun Gothic, not Gulim.
    case 2: return {"Malgun Gothic", "Batang", "Gulim", "Malgun Gothic"};
    case 3: return {"Microsoft JhengHei", "微軟正黑體", "PMingLiu", "新細明體", "Microsoft JhengHei"};
    case 4:
      return {"Microsoft YaHei", "黑体", "SimHei", "KaiTi", "楷体", "SimSun", "宋体", "SimSun-ExtB", "中易宋体",
              "Microsoft YaHei"};
    case 5: return {"Tahoma", "Segoe UI", "Times New Roman", "MS Serif", "System", "Arial"};
    case 6:
    case 7: return {"Segoe UI", "Times New Roman", "MS Serif", "Arial"};
    default: return {};
  }
}

// Each step tests the name chosen so far and moves on only when that one is not installed, so the
// first installed name wins. An empty chain leaves defaultFontName as it was.
void ChooseDefaultFont(FontCache& cache) {
  std::vector<std::string> chain = FontChain(gBasicData.Byte(BYTE_CHARSET) % 100);
  if (chain.empty()) return;
  cache.defaultFontName = chain[0];
  for (size_t i = 1; i < chain.size(); ++i) {
    if (!CurrentFontOps().isInstalled(cache.defaultFontName)) cache.defaultFontName = chain[i];
  }
}

void SetGlyphTypes(FontCache& cache) {
  // Set before the switch, so a 200 left by an earlier call does not outlast a change of the
  // setting.
  cache.renderScale = 100;
  switch (gBasicData.Byte(BYTE_FONT_SMOOTHING)) {
    case 0:
      cache.plainType = platform::FONT_TYPE_ANTIALIASING_8X8;
      cache.edgedType = platform::FONT_TYPE_ANTIALIASING_EDGE_8X8;
      cache.defaultMode = 1;
      break;
    case 1:
      cache.plainType = platform::FONT_TYPE_NORMAL;
      cache.edgedType = platform::FONT_TYPE_EDGE;
      cache.defaultMode = 0;
      break;
    case 2:
      cache.renderScale = 200;
      cache.plainType = platform::FONT_TYPE_NORMAL;
      cache.edgedType = platform::FONT_TYPE_EDGE;
      break;
    default: break;
  }
}

}  // namespace

void SetupFonts() {
  FontCache& cache = gFontCache;
  for (int slot = 0; slot < FONT_ACTIVE_SLOTS; ++slot) cache.slotNames[size_t(slot)] = gBasicData.String(STRING_FONT_0 + slot);
  platform::SetDefaultFontSize(10);
  platform::SetDefaultFontThickness(5);
  ChooseDefaultFont(cache);
  cache.codePage = FONT_CODE_PAGE_UTF8;
  gSystem.fontFaceName = cache.defaultFontName;
  platform::SetDefaultFontFace(cache.defaultFontName);
  for (int slot = 0; slot < FONT_ACTIVE_SLOTS; ++slot) {
    // Filled only now because the default name is settled by ChooseDefaultFont above.
    if (cache.slotNames[size_t(slot)].empty()) cache.slotNames[size_t(slot)] = cache.defaultFontName;
    cache.charsets[size_t(slot)] = FONT_CHARSET;
  }
  // Layout keeps a font handle until the cache is cleared, so changed names take effect only after
  // this.
  cache.Clear();
  SetGlyphTypes(cache);
}

// Records the name asked for in gSystem, then picks the font to use. Slots below FONT_ACTIVE_SLOTS
// have their own name in the cache; the higher ones share fontFaceName.
void SetFontSlot(int slot, const std::string& name) {
  if (slot < 0 || slot >= FONT_SLOT_COUNT) return;
  FontCache& cache = gFontCache;
  if (gSystem.fontNames.size() < size_t(FONT_SLOT_COUNT)) gSystem.fontNames.resize(FONT_SLOT_COUNT);
  if (gSystem.fontSlotStates.size() < size_t(FONT_SLOT_COUNT)) gSystem.fontSlotStates.resize(FONT_SLOT_COUNT);
  gSystem.fontNames[size_t(slot)] = name;
  // Taken after the resizes, which could move the elements and leave the reference dangling.
  int32_t& state = gSystem.fontSlotStates[size_t(slot)];
  if (!name.empty() && CurrentFontOps().isInstalled(name)) {
    state = 1;
    if (slot < FONT_ACTIVE_SLOTS) cache.slotNames[size_t(slot)] = name;
    else gSystem.fontFaceName = name;
  } else {
    state = -1;
    if (slot < FONT_ACTIVE_SLOTS) {
      // An empty name in the basic data means the default font, as in SetupFonts.
      const std::string& stored = gBasicData.String(STRING_FONT_0 + slot);
      cache.slotNames[size_t(slot)] = stored.empty() ? cache.defaultFontName : stored;
    } else {
      gSystem.fontFaceName = cache.defaultFontName;
    }
    // The state tells three cases apart: 1 installed, -1 named but not installed, 0 no name given.
    if (name.empty()) state = 0;
  }
  cache.Clear();
}
