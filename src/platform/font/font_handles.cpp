/*
 * Keeps the table of font handles, the default font's settings and the shared glyph atlas in one
 * state object. Creating a handle resolves its face and registers a style in the atlas; measuring
 * then goes from handle to record to style id to packed glyph. Style ids are indexes into the
 * atlas, so the atlas may be emptied only when no record that holds one is left.
 */
#include <algorithm>
#include <unordered_map>

#include "platform/font/face_lookup.h"
#include "platform/font/font.h"
#include "platform/font/font_registry.h"
#include "platform/font/glyph_rasterizer.h"
#include "platform/never_destroyed.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

// The atlas is kept across handle deletions (new handles of the same style reuse its glyphs) and emptied at
// a deletion of every handle once it holds more pages than this.
constexpr size_t ATLAS_PAGE_BUDGET = 16;

// Settings for the default font, also used by CreateFontHandle for a negative size or thickness.
// The handle is -1 until GetDefaultFontHandle makes one.
struct DefaultFont {
  std::string face = FALLBACK_FONT_FAMILY;
  int size = 16;
  int thickness = 5;
  int type = FONT_TYPE_NORMAL;
  int edge = 1;
  int handle = -1;
};

struct FontState {
  std::unordered_map<int, FontRecord> fonts;
  int nextHandle = 1;
  GlyphAtlas atlas;
  DefaultFont defaults;
};

FontState& State() {
  static NeverDestroyed<FontState> state;
  return state.Get();
}

bool IsEdgedType(int fontType) { return (fontType & 1) != 0; }
// The mask covers bits 1, 4 and 5, so 18 (0x12) and 34 (0x22) antialias, and so would a grade bit
// alone.
bool IsAntialiasedType(int fontType) { return (fontType & 0x32) != 0; }

// The face id a face name draws with: the test font, the face itself, or the fallback.
int FaceIdOf(const std::string& face, std::string* family) {
  if (face == FAKE_FIXED_FONT_FACE) {
    *family = FAKE_FIXED_FONT_FACE;
    return FAKE_FACE_ID;
  }
  FaceLocation location = ResolveFace(face);
  // ResolveFace has already tried the fallback, so an empty file means that no font was found at
  // all.
  if (location.file.empty()) return -1;
  int id = OpenFaceId(location.file, location.index);
  *family = location.family;
  return id;
}

void ForgetDefaultHandle() {
  DefaultFont& defaults = State().defaults;
  // The old default handle stops being valid even for callers that kept its number.
  if (defaults.handle != -1) DeleteFontHandle(defaults.handle);
  defaults.handle = -1;
}

}  // namespace

const FontRecord* FindFont(int handle) {
  auto& fonts = State().fonts;
  auto it = fonts.find(handle);
  return it == fonts.end() ? nullptr : &it->second;
}

GlyphAtlas& SharedGlyphAtlas() { return State().atlas; }

int CreateFontHandle(const std::string& face, int size, int thickness, int fontType, int edgeSize) {
  FontState& state = State();
  FontRecord record;
  record.face = face;
  record.size = std::clamp(size < 0 ? state.defaults.size : size, 1, MAX_FONT_SIZE);
  record.thickness = std::clamp(thickness < 0 ? state.defaults.thickness : thickness, 0, MAX_FONT_THICKNESS);
  record.type = fontType;
  // Types without an edge store 0 whatever was passed, so they share one style and its glyphs. For
  // edged types the default -1 becomes 1, and 12 becomes 9.
  record.edge = IsEdgedType(fontType) ? std::clamp(edgeSize, 1, MAX_EDGE_SIZE) : 0;
  int faceId = FaceIdOf(face, &record.family);
  // Leaves before a style or handle number is taken, so a failed creation changes neither the
  // atlas nor the table.
  if (faceId < 0) return -1;
  record.styleId = state.atlas.StyleId(
      GlyphStyle{faceId, record.size, record.thickness, record.edge, IsAntialiasedType(fontType)});
  int handle = state.nextHandle++;
  state.fonts.emplace(handle, std::move(record));
  return handle;
}

int DeleteFontHandle(int handle) {
  FontState& state = State();
  if (state.fonts.erase(handle) == 0) return 0;
  // Pointers that FindFont gave out for this record now dangle; the new count tells their holders
  // to look again. The glyphs stay in the atlas for later handles of the same style.
  ++fontHandleDeletions;
  if (handle == state.defaults.handle) state.defaults.handle = -1;
  return 1;
}

int DeleteAllFontHandles() {
  FontState& state = State();
  // The records go first, because releasing the atlas below makes their style ids meaningless.
  state.fonts.clear();
  ++fontHandleDeletions;
  state.defaults.handle = -1;
  // With 16 pages the glyphs are kept for reuse; the 17th makes this call empty the atlas.
  if (state.atlas.Pages().size() > ATLAS_PAGE_BUDGET) ReleaseGlyphAtlas();
  return 1;
}

int DeleteAllFontHandlesAndGlyphs() {
  // May already have released the atlas; the second release then finds no pages.
  DeleteAllFontHandles();
  ReleaseGlyphAtlas();
  return 1;
}

int IsFontHandleValid(int handle) { return FindFont(handle) ? 1 : 0; }
int IsFontHandleCachedToTexture(int handle) { return IsFontHandleValid(handle); }

int IsFontInstalled(const std::string& face) {
  return face == FAKE_FIXED_FONT_FACE || IsFaceInstalled(face) ? 1 : 0;
}

int GetFontHandleSize(int handle) {
  const FontRecord* font = FindFont(handle);
  return font ? font->size : -1;
}

int GetFontHandleThickness(int handle) {
  const FontRecord* font = FindFont(handle);
  return font ? font->thickness : -1;
}

int GetFontHandleType(int handle) {
  const FontRecord* font = FindFont(handle);
  return font ? font->type : -1;
}

int GetFontHandleEdgeSize(int handle) {
  const FontRecord* font = FindFont(handle);
  return font ? font->edge : -1;
}

std::string GetFontHandleFamily(int handle) {
  const FontRecord* font = FindFont(handle);
  return font ? font->family : std::string();
}

// Measuring packs glyphs that are not in the atlas yet, so it can mark the atlas as changed
// without drawing anything. In the fixed test font at size 16, "ab\ncde" has lines of 16 and 24
// pixels and returns 24.
int GetStringWidth(int handle, std::string_view text) {
  const FontRecord* font = FindFont(handle);
  if (!font) return -1;
  GlyphAtlas& atlas = State().atlas;
  int widest = 0, width = 0;
  for (size_t pos = 0; pos < text.size();) {
    int bytes = 0;
    char32_t c = DecodeUtf8(text.data() + pos, text.size() - pos, &bytes);
    pos += size_t(bytes);
    if (c == '\n') {
      widest = std::max(widest, width);
      width = 0;
      continue;
    }
    width += atlas.Glyph(font->styleId, c).advance;
  }
  // The last line has no line feed after it to compare it, so it is compared here.
  return std::max(widest, width);
}

int GetCharAdvance(int handle, char32_t character) {
  const FontRecord* font = FindFont(handle);
  return font ? State().atlas.Glyph(font->styleId, character).advance : -1;
}

void SetDefaultFontFace(const std::string& face) {
  State().defaults.face = face;
  ForgetDefaultHandle();
}
const std::string& GetDefaultFontFace() { return State().defaults.face; }

void SetDefaultFontSize(int size) {
  // A negative size becomes 1 here, whereas CreateFontHandle reads it as a request for this
  // default.
  State().defaults.size = std::clamp(size, 1, MAX_FONT_SIZE);
  ForgetDefaultHandle();
}
int GetDefaultFontSize() { return State().defaults.size; }

void SetDefaultFontThickness(int thickness) {
  State().defaults.thickness = std::clamp(thickness, 0, MAX_FONT_THICKNESS);
  ForgetDefaultHandle();
}
int GetDefaultFontThickness() { return State().defaults.thickness; }

void SetDefaultFontType(int fontType) {
  State().defaults.type = fontType;
  ForgetDefaultHandle();
}
int GetDefaultFontType() { return State().defaults.type; }

void SetDefaultFontEdgeSize(int edgeSize) {
  State().defaults.edge = std::clamp(edgeSize, 1, MAX_EDGE_SIZE);
  ForgetDefaultHandle();
}
int GetDefaultFontEdgeSize() { return State().defaults.edge; }

// A failed creation leaves the handle at -1, so the next call tries again.
int GetDefaultFontHandle() {
  DefaultFont& defaults = State().defaults;
  if (defaults.handle == -1) {
    defaults.handle =
        CreateFontHandle(defaults.face, defaults.size, defaults.thickness, defaults.type, defaults.edge);
  }
  return defaults.handle;
}

}  // namespace platform
