#pragma once
// Font handles: a face, a pixel size, a thickness, a glyph type and an edge size fixed at creation. Handles are
// int, -1 on failure, never reused within a run. Text is UTF-8.

#include <string>
#include <string_view>

namespace platform {

// Glyph types: bit 0 adds an edge, bit 1 (with or without the 4x4/8x8 grade bits) antialiases.
enum FontType {
  FONT_TYPE_NORMAL = 0,
  FONT_TYPE_EDGE = 1,
  FONT_TYPE_ANTIALIASING = 2,
  FONT_TYPE_ANTIALIASING_EDGE = 3,
  FONT_TYPE_ANTIALIASING_4X4 = 18,
  FONT_TYPE_ANTIALIASING_EDGE_4X4 = 19,
  FONT_TYPE_ANTIALIASING_8X8 = 34,
  FONT_TYPE_ANTIALIASING_EDGE_8X8 = 35,
};

constexpr int MAX_FONT_SIZE = 512;
constexpr int MAX_EDGE_SIZE = 9;
constexpr int MAX_FONT_THICKNESS = 9;

// A face name that needs no font file: characters below 0x80 advance size / 2, all others size, and each
// visible character is a box inset one pixel from its cell. For layout tests.
constexpr const char* FAKE_FIXED_FONT_FACE = "Zere Fixed Test Font";

// Creates a handle. size < 0 and thickness < 0 take the default font's; size is clamped to 1..MAX_FONT_SIZE,
// thickness to 0..9; edgeSize (used only by edged types) < 1 means 1, above 9 means 9. A face that is not
// installed draws with the fallback family. Returns -1 only when no font file at all can be opened.
int CreateFontHandle(const std::string& face, int size, int thickness, int fontType, int edgeSize = -1);
// 1 success, 0 for a handle that is not valid.
int DeleteFontHandle(int handle);
// Deletes every font handle (the default font's handle is made again when next needed). Returns 1.
int DeleteAllFontHandles();
// The same, and the glyph atlas is emptied whatever it holds, its pages given back: every glyph is made again
// when next drawn (the memory a run that has run out of it can give back). Returns 1.
int DeleteAllFontHandlesAndGlyphs();
// 1 for a live handle, 0 otherwise.
int IsFontHandleValid(int handle);
// 1 when the handle's glyphs are drawn from textures (every valid handle here), 0 for an invalid handle.
int IsFontHandleCachedToTexture(int handle);
// 1 when a font of that family is installed or was added as a private font (FAKE_FIXED_FONT_FACE counts).
int IsFontInstalled(const std::string& face);

// Size, thickness, type and edge size a handle was made with; -1 for an invalid handle.
int GetFontHandleSize(int handle);
int GetFontHandleThickness(int handle);
int GetFontHandleType(int handle);
int GetFontHandleEdgeSize(int handle);
// The family the handle draws with (the fallback's when its face is not installed); empty when invalid.
std::string GetFontHandleFamily(int handle);

// Drawn width in pixels: the sum of the characters' advances (the widest line when the text holds line feeds).
// -1 for an invalid handle.
int GetStringWidth(int handle, std::string_view text);
// Pen advance of one character; -1 for an invalid handle.
int GetCharAdvance(int handle, char32_t character);

// The default font, used by the printf-style draw and the default-font queries. Changing a setting makes a
// new default handle when next needed.
void SetDefaultFontFace(const std::string& face);
const std::string& GetDefaultFontFace();
void SetDefaultFontSize(int size);
int GetDefaultFontSize();
void SetDefaultFontThickness(int thickness);
int GetDefaultFontThickness();
void SetDefaultFontType(int fontType);
int GetDefaultFontType();
void SetDefaultFontEdgeSize(int edgeSize);
int GetDefaultFontEdgeSize();
// The default font's handle, made on first use; -1 when it cannot be made.
int GetDefaultFontHandle();

}  // namespace platform
