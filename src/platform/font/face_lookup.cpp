#include "platform/font/face_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace platform {
namespace {

FcConfig* Config() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

// Resolved faces, dropped whenever the set of private fonts changes.
std::map<std::string, FaceLocation>& ResolvedFaces() {
  static std::map<std::string, FaceLocation> faces;
  return faces;
}

std::string PatternString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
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
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* fonts = FcFontList(Config(), pattern, objects);
  std::optional<FaceLocation> best;
  int bestScore = 0;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
    int score = std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
    FaceLocation location = LocationOf(fonts->fonts[i]);
    if (location.file.empty()) continue;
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
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
  if (!pattern) pattern = FcPatternCreate();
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

bool HasExtension(const std::string& name, const std::string& extension) {
  if (name.size() <= extension.size()) return false;
  return std::equal(extension.rbegin(), extension.rend(), name.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The names of the regular files directly in the folder, sorted. An entry is looked at without following
// it, so a link (to a file anywhere, or to a folder) is never a font of the game.
std::vector<std::string> SortedFileNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int AddPrivateFontFile(const std::string& path) {
  if (!Config()) return 0;
  if (!FcConfigAppFontAddFile(Config(), reinterpret_cast<const FcChar8*>(path.c_str()))) return 0;
  ResolvedFaces().clear();
  return 1;
}

std::vector<std::string> AddPrivateFontFiles(const std::string& folder,
                                             const std::vector<std::string>& extensions) {
  std::vector<std::string> added;
  std::vector<std::string> names = SortedFileNames(folder);
  for (const std::string& extension : extensions) {
    for (const std::string& name : names) {
      if (HasExtension(name, extension) && AddPrivateFontFile((std::filesystem::path(folder) / name).string())) {
        added.push_back(name);
      }
    }
  }
  return added;
}

void RemovePrivateFonts() {
  if (Config()) FcConfigAppFontClear(Config());
  ResolvedFaces().clear();
}

bool IsFaceInstalled(const std::string& face) { return FindFamily(face).has_value(); }

FaceLocation ResolveFace(const std::string& face) {
  auto& resolved = ResolvedFaces();
  auto it = resolved.find(face);
  if (it != resolved.end()) return it->second;
  std::optional<FaceLocation> found = FindFamily(face);
  if (!found) found = FindFamily(FALLBACK_FONT_FAMILY);
  FaceLocation location = found ? *found : MatchAny(face);
  resolved.emplace(face, location);
  return location;
}

}  // namespace platform
