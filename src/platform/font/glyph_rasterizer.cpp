#include "platform/font/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/font/face_lookup.h"
#include "platform/log.h"
#include "platform/never_destroyed.h"
#include "platform/open_regular.h"

namespace platform {
namespace {

struct FaceEntry {
  FT_Face face = nullptr;
  std::string file;
  int index = 0;
};

// A face by the file it lies in (device and inode) and its index there, not by the file's name: a private
// font's name is the number of a descriptor held for it, which may name another file once it is closed.
using FaceKey = std::tuple<dev_t, ino_t, int>;

struct FreeTypeState {
  FT_Library library = nullptr;
  std::vector<FaceEntry> faces{FaceEntry{}};  // index 0 is the test font
  std::map<FaceKey, int> ids;

  FreeTypeState() { FT_Init_FreeType(&library); }
  ~FreeTypeState() {
    for (FaceEntry& entry : faces) {
      if (entry.face) FT_Done_Face(entry.face);
    }
    if (library) FT_Done_FreeType(library);
  }
};

FreeTypeState& State() {
  static NeverDestroyed<FreeTypeState> state;
  return state.Get();
}

FT_Face FaceOf(int faceId) {
  auto& faces = State().faces;
  if (faceId <= 0 || size_t(faceId) >= faces.size()) return nullptr;
  return faces[faceId].face;
}

// Pixel row of the baseline: the face's ascent share of the line height.
int BaselineOf(FT_Face face, int size) {
  int ascent = face->ascender, descent = -face->descender;
  if (ascent <= 0 || ascent + descent <= 0) return size * 4 / 5;
  return int(std::lround(double(size) * ascent / (ascent + descent)));
}

// Emboldening in 26.6 pixels: thickness 5 and below draw the face as it is, 7 about bold, 9 heavier.
FT_Pos EmboldenStrength(const GlyphStyle& style) {
  int extra = std::clamp(style.thickness, 0, 9) - 5;
  return extra > 0 ? FT_Pos(extra) * style.size * 64 / 48 : 0;
}

// The face and glyph index to draw the character with: the style's face, else the fallback family's face.
std::pair<FT_Face, FT_UInt> GlyphSource(FT_Face face, char32_t character) {
  FT_UInt index = FT_Get_Char_Index(face, character);
  if (index != 0) return {face, index};
  FT_Face fallback = FaceOf(FallbackFaceId());
  if (fallback && fallback != face) {
    FT_UInt fallbackIndex = FT_Get_Char_Index(fallback, character);
    if (fallbackIndex != 0) return {fallback, fallbackIndex};
  }
  return {face, 0};
}

// Copies a rendered FreeType bitmap (8-bit grey or 1-bit mono) as 0..255 coverage rows.
std::vector<uint8_t> Coverage(const FT_Bitmap& bitmap) {
  std::vector<uint8_t> out(size_t(bitmap.width) * bitmap.rows);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const uint8_t* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      uint8_t value =
          bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      out[size_t(y) * bitmap.width + x] = value;
    }
  }
  return out;
}

// The hinting of some faces flattens a thin stroke to nothing (IPA Gothic's underscore, at every size): an
// outline with contours that covers no area is loaded again without hinting, so that it draws.
bool FlattenedByHinting(FT_GlyphSlot slot) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0) return false;
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  return box.xMin == box.xMax || box.yMin == box.yMax;
}

}  // namespace

int OpenFaceId(const std::string& file, int index) {
  FreeTypeState& state = State();
  if (!state.library) return -1;
  // FreeType opens the file checked here again through its descriptor, never a FIFO put in its place.
  const int fd = OpenRegular(file, O_RDONLY);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  const FaceKey key{st.st_dev, st.st_ino, index};
  auto it = state.ids.find(key);
  if (it != state.ids.end()) {
    close(fd);
    return it->second;
  }
  const std::string held = "/proc/self/fd/" + std::to_string(fd);
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Face(state.library, held.c_str(), index, &face);
  close(fd);
  if (error != 0) return -1;
  int id = int(state.faces.size());
  state.faces.push_back(FaceEntry{face, file, index});
  state.ids.emplace(key, id);
  return id;
}

int FallbackFaceId() {
  static int fallbackId = -2;
  if (fallbackId == -2) {
    // Without it Japanese text draws as empty boxes: the player learns why, once.
    if (!IsFaceInstalled(FALLBACK_FONT_FAMILY)) {
      LogNotice(
          "font: IPA Gothic (IPAGothic), the font of Japanese text, is not installed, so Japanese characters "
          "show as empty boxes; it comes with fonts-ipafont-gothic (Debian, Ubuntu), ipa-gothic-fonts "
          "(Fedora, openSUSE) or otf-ipafont (Arch)");
    }
    FaceLocation location = ResolveFace(FALLBACK_FONT_FAMILY);
    fallbackId = location.file.empty() ? -1 : OpenFaceId(location.file, location.index);
  }
  return fallbackId;
}

std::string FaceFamilyName(int faceId) {
  FT_Face face = FaceOf(faceId);
  return face && face->family_name ? face->family_name : "";
}

void RasterizeFakeGlyph(const GlyphStyle& style, char32_t character, GlyphImage* glyph) {
  *glyph = GlyphImage{};
  if (character < 0x20) return;
  int size = std::max(1, style.size);
  glyph->advance = character < 0x80 ? std::max(1, size / 2) : size;
  if (character == ' ' || glyph->advance < 3 || size < 3) {
    glyph->advance = character < 0x20 ? 0 : glyph->advance;
    return;
  }
  int bw = glyph->advance - 2, bh = size - 2;
  std::vector<uint8_t> box(size_t(bw) * bh, 255);
  PlaceBody(glyph, box.data(), bw, bw, bh, 1 + style.edge, 1 + style.edge, style.edge);
}

bool RasterizeGlyph(const GlyphStyle& style, char32_t character, GlyphImage* glyph) {
  if (style.faceId == FAKE_FACE_ID) {
    RasterizeFakeGlyph(style, character, glyph);
    return true;
  }
  FT_Face primary = FaceOf(style.faceId);
  if (!primary) return false;
  *glyph = GlyphImage{};
  if (character < 0x20) return true;
  auto [face, index] = GlyphSource(primary, character);
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, style.size))) != 0) return true;
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (style.antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(face, index, flags) != 0) return true;
  if (FlattenedByHinting(face->glyph) && FT_Load_Glyph(face, index, flags | FT_LOAD_NO_HINTING) != 0)
    return true;
  FT_GlyphSlot slot = face->glyph;
  FT_Pos strength = EmboldenStrength(style);
  if (strength > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, strength);
  glyph->advance = int((slot->advance.x + strength + 32) >> 6);
  if (FT_Render_Glyph(slot, style.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return true;
  std::vector<uint8_t> coverage = Coverage(slot->bitmap);
  int baseline = BaselineOf(primary, style.size);
  PlaceBody(glyph, coverage.data(), int(slot->bitmap.width), int(slot->bitmap.width), int(slot->bitmap.rows),
            style.edge + slot->bitmap_left, style.edge + baseline - slot->bitmap_top, style.edge);
  return true;
}

}  // namespace platform
