// Command 122's queries: operation 5 with a source that begins with a "<<" keyword answers a question about
// the game (files, sounds, map events, common events, pictures, tile images, display widths) instead of
// reading a file.

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "data/common_event.h"
#include "data/database_csv.h"
#include "files/archive_listing.h"
#include "files/file_layer.h"
#include "files/game_file.h"
#include "files/text_utils.h"
#include "interpreter/string_operation.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "picture/picture_text.h"
#include "platform/audio/sound.h"
#include "text/compiled_text_to_plain.h"

namespace {

// Answer of the name lookups for an unknown character, map event or tile image; the ID lookups and
// the sound length answer "-1" instead.
constexpr char kNotFound[] = "<<NotFound>>";
const std::string kCompiledBackslash("\x01\x02\x01", 3);
// Image number 0 is the tile set and 1 to 31 are the autotiles.
constexpr int32_t kTileImages = 32;
constexpr int32_t kFirstPartyId = -7, kPlayerId = -2;

// Every "\" and then every compiled backslash replaced by `with`.
std::string ReplaceBackslashes(const std::string& text, const std::string& with) {
  // The second pass runs over the result of the first, so `with` must not itself contain a
  // backslash in either form. The callers pass "X" or "\x04".
  return ReplaceAll(ReplaceAll(text, "\\", with), kCompiledBackslash, with);
}

// Reads the whole file into memory and loads it as a sound just to measure it. A refused name, a
// failed read and a failed load all give "-1".
std::string SoundLength(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!IsReadablePath(name) || !ReadGameNamedFile(name, bytes)) return "-1";
  const int handle = platform::LoadSoundFromMemory(bytes.data(), bytes.size(), 2);
  if (handle == -1) return "-1";
  const int64_t ms = platform::GetSoundLengthMs(handle);
  platform::DeleteSound(handle);  // the query keeps nothing loaded
  return std::to_string(ms);
}

// Decides from the path walk where it can, and otherwise by trying to open the name through the
// archive layer.
bool FileExists(const std::string& name) {
  const ContainedName found = ReadableName(name);
  if (!found) return false;
  // A plain file there exists whatever the archives along its path hold: no second walk to open it. A name
  // in folder form (a final "/") names no file.
  const bool folderForm = !found.relative.empty() && found.relative.back() == '/';
  if (found.exists && S_ISREG(found.status.st_mode) && !folderForm) return true;
  // Reached when the walk met no regular file, for instance when the name may exist only inside an
  // archive. A handle of 0 means the open failed; any other must be closed again.
  const uint32_t handle = ArchiveFileOpenContained(name);
  if (handle != 0) ArchiveFileClose(handle);
  return handle != 0;
}

// The first match decides, so a name that belongs to a plain file answers false.
bool FolderExists(std::string name) {
  if (!IsReadablePath(name)) return false;
  FindData data;
  const int find = ArchiveFindFirst(name, data);
  if (find == -1) return false;
  ArchiveFindClose(find);
  return data.folder;
}

// The character's graphic file and, a line each, its layered graphics.
std::string GraphicNames(const Zere_Character& c) {
  std::string names = c.graphic;
  for (const std::string& layer : c.layeredGraphics) names += "\n" + layer;
  return names;
}

// IDs -7 to -2 are asked of the interpreter and IDs from 0 up are looked up among the map's
// events. The rest, -1 included, give the not-found text.
std::string CharacterGraphic(Zere_Interpreter& in, int32_t id) {
  if (id >= kFirstPartyId && id <= kPlayerId) {
    const Zere_Character* c = in.GetCharacter(id);
    return c ? GraphicNames(*c) : kNotFound;
  }
  const int32_t index = id >= 0 ? gMap.FindEvent(id) : -1;
  if (index < 0) return kNotFound;
  const Zere_Event& event = gMap.events[size_t(index)];
  // An event drawn from a tile has no file to name: tile 5 gives "<TILE>37". The sum is taken in
  // 64 bits so that adding 32 cannot overflow.
  return event.tile >= 0 ? "<TILE>" + std::to_string(int64_t{event.tile} + 32) : GraphicNames(event);
}

std::string MapEventName(int32_t id) {
  const int32_t index = gMap.FindEvent(id);
  return index < 0 ? kNotFound : gMap.events[size_t(index)].data.name;
}

// The autotile list starts at 0 for image 1, so number 31 reads entry 30. The range check must
// come first, since the index is not checked again.
std::string TileImageName(int32_t n) {
  if (n < 0 || n >= kTileImages) return kNotFound;
  return n == 0 ? gMap.tileSetImageName : gMap.autotileImageNames[size_t(n - 1)];
}

template <typename Map>
std::string IdByName(const Map& map, const std::string& name) {
  const auto found = map.find(name);
  return found == map.end() ? "-1" : std::to_string(found->second);
}

// The text for a width query: backslashes made `with`, compiled, plain, line ends dropped.
std::string PlainForWidth(const StringOperation& op, const std::string& text, const std::string& with) {
  return CompiledTextToPlain(op.Compile(ReplaceBackslashes(text, with)));
}

// `rest` is what follows the "=": for "10>>text" the width is 10 and the text begins after the
// ">>".
std::string CutToWidth(const StringOperation& op, const std::string& rest) {
  const size_t close = rest.find(">>");
  // Without the closing ">>" the source stays as it was, yet the query still counts as answered,
  // so it is not then taken for a file name.
  if (close == std::string::npos) return op.source;
  const int32_t width = LeadingDecimalNumber(rest);
  // "\x04" stands in for each backslash while the text is compiled, so Compile meets none, and is
  // turned back before the width is measured.
  const std::string plain = ReplaceAll(PlainForWidth(op, rest.substr(close + 2), "\x04"), "\x04", "\\");
  // A negative width becomes 0 first; converted directly, -1 would turn into 4,294,967,295
  // columns.
  return CutToDisplayWidth(plain, unsigned(std::max(width, 0)), false);
}

}  // namespace

// Tests the keywords in turn and overwrites op.source with the answer of the one that matches.
// When none does, the source is left untouched for the caller to use as a file name.
bool AnswerQuery(StringOperation& op) {
  const std::string& s = op.source;
  auto starts = [&](const char* keyword, std::string& rest) {
    const std::string k = keyword;
    if (s.compare(0, k.size(), k) != 0) return false;
    // A copy, because `s` refers to op.source, which the answer replaces.
    rest = s.substr(k.size());
    return true;
  };
  std::string rest;
  if (starts("<<GET_SOUNDTIME>>", rest)) {
    op.source = SoundLength(rest);
  } else if (starts("<<GET_FILE_EXIST>>", rest)) {
    op.source = FileExists(rest) ? "1" : "0";
  } else if (starts("<<GET_DIRECTORY_EXIST>>", rest)) {
    // Drops one final separator, so "Data/" is looked up as "Data".
    if (!rest.empty() && (rest.back() == '/' || rest.back() == '\\')) rest.pop_back();
    op.source = FolderExists(rest) ? "1" : "0";
  } else if (starts("<<GET_MAPEVENT_ID_FROM_NAME>>", rest)) {
    op.source = IdByName(gMap.eventIdByName, rest);
  } else if (starts("<<GET_MAPEVENT_NAME_FROM_ID>>", rest)) {
    op.source = MapEventName(LeadingDecimalNumber(rest));
  } else if (starts("<<GET_COMMONEVENT_ID_FROM_NAME>>", rest)) {
    op.source = IdByName(gCommonEventNameMap, rest);
  } else if (starts("<<GET_FILENAME_FROM_PICTURE>>", rest)) {
    op.source = GetPictureText(LeadingDecimalNumber(rest));
  } else if (starts("<<GET_TILE_FILENAME>>", rest)) {
    op.source = TileImageName(LeadingDecimalNumber(rest));
  } else if (starts("<<GET_MAPEV_FILENAME>>", rest)) {
    op.source = CharacterGraphic(op.in, LeadingDecimalNumber(rest));
  } else if (starts("<<GET_STRING_WIDTH_COUNT>>", rest)) {
    // Each backslash is measured as an "X". "\r\n" goes before "\n", otherwise its "\r" would stay
    // behind and be measured too.
    const std::string plain = ReplaceAll(ReplaceAll(PlainForWidth(op, rest, "X"), "\r\n", ""), "\n", "");
    op.source = IntToText(GetDisplayWidth(plain.c_str()));
  } else if (starts("<<CUT_STRING_WIDTH_COUNT=", rest)) {
    op.source = CutToWidth(op, rest);
  } else {
    return false;
  }
  return true;
}
