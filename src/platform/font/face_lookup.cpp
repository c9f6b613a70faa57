/*
 * Turns a face name into a font file, a face index and a family by asking fontconfig. A lookup
 * tries the family itself, then the fallback family, then fontconfig's own best match, and the
 * answer is cached under the name asked for. Private fonts join the same configuration, so adding
 * or removing them must empty that cache.
 */
#include "platform/font/face_lookup.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "platform/never_destroyed.h"

namespace platform {
namespace {

FcConfig* Config() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

// Resolved faces, dropped whenever the set of private fonts changes.
std::map<std::string, FaceLocation>& ResolvedFaces() {
  static NeverDestroyed<std::map<std::string, FaceLocation>> faces;
  return faces.Get();
}

// The descriptors of the private fonts, held while fontconfig knows them by "/proc/self/fd/N".
std::vector<int>& HeldFonts() {
  static NeverDestroyed<std::vector<int>> fds;
  return fds.Get();
}

std::string PatternString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  // The string belongs to the pattern, so it is copied out before the caller destroys the pattern.
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

FaceLocation LocationOf(FcPattern* font) {
  FaceLocation location;
  location.file = PatternString(font, FC_FILE);
  location.family = PatternString(font, FC_FAMILY);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) location.index = index;
  return location;
}

// The regular face of an installed family, preferring the lowest weight above light and an upright slant.
std::optional<FaceLocation> FindFamily(const std::string& face) {
  if (face.empty() || !Config()) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  // The listed patterns carry just these properties; weight and slant are needed for the score
  // below.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* fonts = FcFontList(Config(), pattern, objects);
  std::optional<FaceLocation> best;
  int bestScore = 0;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    // A font without the property leaves the variable alone and so counts as regular and upright.
    FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
    // Lower is better: the distance from regular weight, with slant outweighing it. Bold (200
    // against 80) scores 120, a regular italic 1000, so an upright bold beats the italic.
    int score = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
    FaceLocation location = LocationOf(fonts->fonts[i]);
    if (location.file.empty()) continue;
    // Equal scores go to the file name that sorts first, so the choice does not depend on
    // fontconfig's listing order.
    if (!best || score < bestScore || (score == bestScore && location.file < best->file)) {
      best = location;
      bestScore = score;
    }
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return best;
}

// Whatever fontconfig would show for the name (the last resort when even the fallback family is missing).
FaceLocation MatchAny(const std::string& face) {
  FaceLocation location;
  if (!Config()) return location;
  // Unlike FindFamily, this parses the name as a fontconfig pattern, so "Foo-12" means family Foo
  // at size 12.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
  if (!pattern) pattern = FcPatternCreate();
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(Config(), pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(Config(), pattern, &result);
  if (match) {
    location = LocationOf(match);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return location;
}

}  // namespace

int AddPrivateFontDescriptor(int fd) {
  if (fd < 0) return 0;
  const std::string held = "/proc/self/fd/" + std::to_string(fd);
  if (!Config() || !FcConfigAppFontAddFile(Config(), reinterpret_cast<const FcChar8*>(held.c_str()))) {
    close(fd);
    return 0;
  }
  HeldFonts().push_back(fd);
  // A name that resolved to the fallback before may now be found in the new font.
  ResolvedFaces().clear();
  return 1;
}

void RemovePrivateFonts() {
  // Fontconfig must forget the "/proc/self/fd/N" names before the descriptors close, or a reused
  // number would lead it to another file.
  if (Config()) FcConfigAppFontClear(Config());
  ResolvedFaces().clear();
  for (int fd : HeldFonts()) close(fd);
  HeldFonts().clear();
}

bool IsFaceInstalled(const std::string& face) { return FindFamily(face).has_value(); }

FaceLocation ResolveFace(const std::string& face) {
  auto& resolved = ResolvedFaces();
  auto it = resolved.find(face);
  if (it != resolved.end()) return it->second;
  std::optional<FaceLocation> found = FindFamily(face);
  if (!found) found = FindFamily(FALLBACK_FONT_FAMILY);
  FaceLocation location = found ? *found : MatchAny(face);
  // Fallback and even empty results are cached too, so an unknown name is searched for once until
  // the private fonts change.
  resolved.emplace(face, location);
  return location;
}

}  // namespace platform
