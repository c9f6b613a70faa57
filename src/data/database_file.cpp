/*
 * Reads a database from a .dat file with item kinds and cells, and a .project file with names,
 * memos and item settings. ReadDat hands the version and text encoding it found to
 * ReadDefinitions, because the .project data starts directly with its count and tells neither.
 * Both files pass through the one global stream, so the first must be finished before the second
 * is loaded. Records are read through a DatabaseSource, which lets the same type reader work on
 * the file or on the save buffer. A bad count or short read makes the readers return false, while
 * what was read before it is kept.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

#include "data/database.h"
#include "data/database_source.h"
#include "data/database_type_records.h"
#include "files/data_file_header.h"
#include "files/file_data_stream.h"
#include "files/scramble.h"
#include "files/text_conversion.h"
#include "files/unreadable_file.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "platform/hooks.h"
#include "platform/never_destroyed.h"
#include "platform/platform.h"
#include "state/startup_globals.h"

namespace {

static_assert(std::endian::native == std::endian::little, "cells are copied as stored");

// The data file stream as a source. A failed check reads past the end, which fails the stream for good.
class FileStreamSource final : public DatabaseSource {
 public:
  bool ReadInt(int32_t& out) override {
    out = Stream().ReadInt32();
    return !Stream().Failed();
  }
  bool ReadInts(int32_t* out, int32_t count) override {
    if (!Fits(count, 4)) return false;
    // The block is copied through a cursor taken at the stream's position; Settle then carries the
    // result back to the stream, so later reads go on from there.
    ByteCursor cursor = Stream().Cursor();
    cursor.Bytes(out, size_t(count) * 4);
    Stream().Settle(cursor);
    return cursor.Ok();
  }
  bool ReadText(std::string& out) override {
    out = Stream().ReadString();
    return !Stream().Failed();
  }
  bool ReadStoredText(std::string& out) override {
    out = Stream().ReadRawString();
    return !Stream().Failed();
  }
  void FinishTexts(std::string* texts, size_t count) override {
    if (!Stream().utf8) CodePageTextsToUtf8(texts, count, CurrentLocaleName());
  }
  // Callers size vectors from a count right after this test, so it has to come before the
  // allocation. With 399 bytes left, 100 elements of 4 bytes are refused.
  bool Fits(int64_t count, int64_t minBytes) override {
    FileDataStream& s = Stream();
    if (!s.Failed() && CountFits(count, minBytes, s.Remaining())) return true;
    s.position = s.size;
    s.ReadByte();
    return false;
  }

 private:
  static FileDataStream& Stream() { return gFileDataStream; }
};

FileStreamSource gFileStreamSource;

// Gives back the memory of the file bytes parsed so far, keeping their sum for the checksum test at the end
// (a large file then does not stay in memory next to the cells made from it).
class ParsedBytes {
 public:
  explicit ParsedBytes(FileDataStream& stream) : stream_(stream), from_(stream.position) {}
  // Sums and gives back the bytes up to the stream's position.
  void Discard() {
    // A failed stream's position no longer marks parsed data, and an unmoved one has nothing new
    // to sum.
    if (stream_.Failed() || stream_.position <= from_) return;
    // The sum must be taken before DiscardBytes gives the bytes up. It is kept in 8 bits and
    // wraps, so 250 plus 10 leaves 4, and adding it piece by piece gives the same result as one
    // pass.
    sum_ += ByteChecksum(stream_.buffer.data(), from_, stream_.position);
    stream_.DiscardBytes(from_, stream_.position);
    from_ = stream_.position;
  }
  // The sum of the bytes from where it began up to the stream's position.
  uint8_t Sum() {
    Discard();
    return sum_;
  }

 private:
  FileDataStream& stream_;
  int from_;
  uint8_t sum_ = 0;
};

std::string GamePath(const std::string& relative) { return gZereFolder + relative; }

[[noreturn]] void ExitMissingDatabaseFile(const std::string& path) {
  std::string text = FormatText(TranslateText(u"データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%"
                                              u"s\r\nのファイルがあるか確認してください"),
                                path.c_str()) +
                     UnreadableFileLine(GamePath(path));
  platform::ShowMessageBox(TranslateText(u"読み込みエラー"), text, platform::MB_KIND_OK);
  platform::PlatformQuit();
  platform::ExitProcess(1);
}

// The title restart and the loading of a save read the database files that start-up has read: a damaged
// file is told the first time in the run, not at every reading.
void ShowDamagedDatabaseMessage(const std::string& name, const std::string& path) {
  static platform::NeverDestroyed<std::set<std::string>> keptReported;
  std::set<std::string>& reported = keptReported.Get();
  // insert reports false in second when the path is already in the set, so the message is shown
  // once per path.
  if (!reported.insert(path).second) return;
  std::string text = FormatText(
      TranslateText(u"データベースファイル\n%sが\n破損しているか、バージョンが古い可能性があります。"),
      name.c_str());
  platform::ShowMessageBox("MsgBox", text, platform::MB_KIND_OK);
}

bool IsVersionByte(int32_t value) {
  return value >= DATABASE_VERSION_OLDEST && value <= DATABASE_VERSION_NEWEST;
}

// An i32 count and that many texts; the first `places.size()` go into `places`, the rest are skipped.
bool ReadTextsInto(DatabaseSource& source, std::vector<std::string>& places) {
  int32_t count = 0;
  if (!source.ReadInt(count) || !source.Fits(count, 4)) return false;
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    if (!source.ReadText(text)) return false;
    if (size_t(i) < places.size()) places[size_t(i)] = std::move(text);
  }
  return true;
}

// An i32 count and that many i32 values (a negative `places` size keeps none).
bool ReadIntsInto(DatabaseSource& source, std::vector<int32_t>& places) {
  int32_t count = 0;
  if (!source.ReadInt(count) || !source.Fits(count, 4)) return false;
  // The whole stored list is read first, even when places is shorter, to leave the source at the
  // next section.
  std::vector<int32_t> values(static_cast<size_t>(count));
  if (!source.ReadInts(values.data(), count)) return false;
  for (size_t i = 0; i < values.size() && i < places.size(); ++i) places[i] = values[i];
  return true;
}

// An i32 count of lists, each read by `readList` into the first places.
template <typename List, typename ReadList>
bool ReadListsInto(DatabaseSource& source, std::vector<List>& places, ReadList readList) {
  int32_t count = 0;
  if (!source.ReadInt(count) || !source.Fits(count, 4)) return false;
  for (int32_t i = 0; i < count; ++i) {
    List list;
    int32_t length = 0;
    // An element is either an i32 or a text with its i32 length, so 4 bytes is the least it can
    // take.
    if (!source.ReadInt(length) || !source.Fits(length, 4)) return false;
    list.resize(size_t(length));
    for (auto& element : list) {
      if (!readList(element)) return false;
    }
    if (size_t(i) < places.size()) places[size_t(i)] = std::move(list);
  }
  return true;
}

// The count goes through the source but the bytes come straight from the global stream, so the
// source passed must be the one over that stream.
bool ReadItemBytes(DatabaseSource& source, std::vector<uint8_t>& places) {
  FileDataStream& s = gFileDataStream;
  int32_t count = 0;
  if (!source.ReadInt(count) || !source.Fits(count, 1)) return false;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t value = s.ReadByte();
    if (size_t(i) < places.size()) places[size_t(i)] = value;
  }
  return !s.Failed();
}

}  // namespace

DatabaseSource& ActiveDatabaseSource() {
  // The choice is made at each call, so gDatabaseSaveMode must be set before reading begins.
  return gDatabaseSaveMode ? SaveBufferDatabaseSource() : gFileStreamSource;
}

bool DatabaseType::ReadEntry(size_t entry) { return ReadEntry(ActiveDatabaseSource(), entry); }

// An entry is stored as all its integer cells followed by all its texts, whatever the order of the
// items. Texts stay in their stored encoding here; the caller has to run FinishTexts on them.
bool DatabaseType::ReadEntry(DatabaseSource& source, size_t entry) {
  // Zeroed here rather than when the cells were made, so a large type is written once while it is read.
  std::fill_n(entries.Ints(entry), entries.IntCount(), 0);
  if (!source.ReadInts(entries.Ints(entry), entries.IntCount())) return false;
  std::string* texts = entries.Strings(entry);
  for (int32_t s = 0; s < entries.StringCount(); ++s) {
    if (!source.ReadStoredText(texts[s])) return false;
  }
  return true;
}

// The first integer is either the item count or a negative layout code. A 5 means five items, with
// layoutCode -2 and namingMode 0; -1 is followed by the item count; -2 or lower is followed by
// namingMode and then the item count.
bool DatabaseType::ReadHeader(DatabaseSource& source, int32_t& entryCount) {
  int32_t first = 0;
  int32_t itemCount = 0;
  layoutCode = -2;
  namingMode = 0;
  entryCount = 0;
  if (!source.ReadInt(first)) return false;
  if (first >= 0) {
    itemCount = first;
  } else {
    layoutCode = first;
    if (first <= -2 && !source.ReadInt(namingMode)) return false;
    if (!source.ReadInt(itemCount)) return false;
  }
  if (!source.Fits(itemCount, 4)) return false;
  itemKinds.resize(size_t(itemCount));
  if (!source.ReadInts(itemKinds.data(), itemCount)) return false;
  // The cell counts come from itemKinds, so the kinds must be read before the entry count can be
  // checked. At 4 bytes per cell at least, a type with 3 cells and 600 bytes left can have no more
  // than 50 entries.
  const int32_t cells = CountIntItems() + CountStringItems();
  return source.ReadInt(entryCount) && source.Fits(entryCount, 4 * int64_t(cells));
}

bool DatabaseType::Read() { return Read(ActiveDatabaseSource()); }

bool DatabaseType::Read(DatabaseSource& source) {
  int32_t entryCount = 0;
  if (!ReadHeader(source, entryCount)) return false;
  // Sized once from the checked count; entries a short source leaves unread keep zeros and empty texts.
  entries = DatabaseEntries::ForReading(size_t(entryCount), CountIntItems(), CountStringItems());
  // Counts the complete entries, and so is also the index of the entry where reading stopped.
  size_t read = 0;
  while (read < entries.size() && ReadEntry(source, read)) ++read;
  // ReadEntry has already zeroed the entry it failed in, so clearing starts after it. If entry 4
  // of 10 fails, entries 5 to 9 still hold unset integers and are zeroed here.
  entries.ZeroIntsFrom(read + 1);
  // The texts of all entries lie in one array, so a single call converts them, including those of
  // a partly read type. Strings(0) is only asked for when there is an entry.
  if (!entries.empty()) source.FinishTexts(entries.Strings(0), entries.size() * size_t(entries.StringCount()));
  return read == entries.size();
}

bool DatabaseTypeDef::Read(int32_t version) {
  // Definitions come from the file stream even in save mode, so this does not use
  // ActiveDatabaseSource.
  DatabaseSource& source = gFileStreamSource;
  if (!source.ReadText(name)) return false;
  int32_t itemCount = 0;
  if (!source.ReadInt(itemCount) || !source.Fits(itemCount, 4)) return false;
  // The number of item names sets the size of the per-item lists. The later sections carry their
  // own counts and only fill these places, so items they lack keep empty texts and lists and a
  // default of 0.
  itemNames.assign(size_t(itemCount), std::string());
  itemMemos.assign(size_t(itemCount), std::string());
  itemTextLists.assign(size_t(itemCount), {});
  itemValueLists.assign(size_t(itemCount), {});
  itemDefaults.assign(size_t(itemCount), 0);
  for (std::string& itemName : itemNames) {
    if (!source.ReadText(itemName)) return false;
  }
  int32_t entryCount = 0;
  if (!source.ReadInt(entryCount) || !source.Fits(entryCount, 4)) return false;
  entryNames.assign(size_t(entryCount), std::string());
  size_t namesRead = 0;
  while (namesRead < entryNames.size() && source.ReadStoredText(entryNames[namesRead])) ++namesRead;
  // The names read before a failure are converted too, before the result is tested.
  source.FinishTexts(entryNames.data(), namesRead);
  if (namesRead < entryNames.size()) return false;
  if (!source.ReadText(memo)) return false;
  // The oldest version ends a definition after the memo; reading on would take the next
  // definition's bytes as item settings.
  if (version == DATABASE_VERSION_OLDEST) return true;
  return ReadItemBytes(source, itemBytes) && ReadTextsInto(source, itemMemos) &&
         ReadListsInto(source, itemTextLists, [&](std::string& t) { return source.ReadText(t); }) &&
         ReadListsInto(source, itemValueLists, [&](int32_t& v) { return source.ReadInt(v); }) &&
         ReadIntsInto(source, itemDefaults);
}

bool Database::Load(const std::string& name) {
  const std::string datPath = gDataFolder + name + ".dat";
  if (!gFileDataStream.Load(GamePath(datPath))) ExitMissingDatabaseFile(datPath);
  int32_t version = 0;
  bool utf8 = false;
  // On failure the .project file is not loaded, and the definitions stay as they were.
  if (!ReadDat(name, GamePath(datPath), version, utf8)) return false;
  LoadDefinitions(name, version, utf8);
  return true;
}

bool Database::LoadFromMemory(const std::string& name, std::vector<uint8_t> dat,
                              std::vector<uint8_t> project) {
  gFileDataStream.LoadFromMemory(std::move(dat));
  int32_t version = 0;
  bool utf8 = false;
  // The path only names the data in messages and the sum check; the bytes come from memory.
  if (!ReadDat(name, GamePath(gDataFolder + name + ".dat"), version, utf8)) return false;
  gFileDataStream.LoadFromMemory(std::move(project));
  ReadDefinitions(name, version, utf8);
  return true;
}

bool Database::ReadDat(const std::string& name, const std::string& path, int32_t& version, bool& utf8) {
  FileDataStream& s = gFileDataStream;
  // Set first so that data refused before its version is known leaves the oldest version here, not
  // that of an earlier load.
  gDatabaseFileVersion = DATABASE_VERSION_OLDEST;
  const bool prepared = PrepareDataFile(s, DATA_FILE_DATABASE);
  // Created before the version byte is read, so that byte counts in the sum, while what
  // PrepareDataFile has passed does not.
  ParsedBytes parsed(s);
  version = prepared ? s.ReadByte() : -1;
  if (s.Failed() || !IsVersionByte(version)) {
    s.Release();
    return false;
  }
  gDatabaseFileVersion = version;
  utf8 = s.utf8;
  gFileStreamSource.BeginSource();
  int32_t typeCount = s.ReadInt32();
  // A type record needs at least 8 bytes, an item count and an entry count. A count that does not
  // fit also fails the stream, so the closing test below reports the file as damaged.
  if (!gFileStreamSource.Fits(typeCount, 8)) typeCount = 0;
  types.resize(size_t(typeCount));
  // The list is cut to the number of records that ReadTypeRecords returns, and parsed bytes are
  // given back as it goes.
  types.resize(ReadTypeRecords(s, types, [&] { parsed.Discard(); }));
  const int32_t closing = s.ReadByte();
  // The closing byte has to lie in the version range but is not compared with the opening one. The
  // types read so far remain in the database even when this fails.
  if (s.Failed() || !IsVersionByte(closing)) {
    ShowDamagedDatabaseMessage(name, path);
    s.Release();
    return false;
  }
  // Sum() takes in the closing byte as well and needs the stream's buffer, so this must come
  // before Release.
  VerifyDataFileSum(s, DATA_FILE_DATABASE, path, parsed.Sum());
  s.Release();
  return true;
}

void Database::LoadDefinitions(const std::string& name, int32_t version, bool utf8) {
  const std::string path = gDataFolder + name + ".project";
  if (!gFileDataStream.Load(GamePath(path))) ExitMissingDatabaseFile(path);
  ReadDefinitions(name, version, utf8);
}

void Database::ReadDefinitions(const std::string& name, int32_t version, bool utf8) {
  FileDataStream& s = gFileDataStream;
  // Must be set before the first text is read, as the stream and FinishTexts decide on conversion
  // by it.
  s.utf8 = utf8;
  int32_t count = s.ReadInt32();
  // A definition takes at least 16 bytes: the lengths of its name and memo and the counts of items
  // and entries, 4 bytes each.
  if (!gFileStreamSource.Fits(count, 16)) count = 0;
  definitions.resize(size_t(count));
  for (size_t d = 0; d < definitions.size(); ++d) {
    if (!definitions[d].Read(version)) {
      // Drops the half-read definition and those after it: a failure at index 7 leaves definitions
      // 0 to 6.
      definitions.resize(d);
      break;
    }
  }
  if (s.Failed()) ShowDamagedDatabaseMessage(name, GamePath(gDataFolder + name + ".project"));
  s.Release();
}
