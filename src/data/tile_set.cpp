/*
 * Loads the tileset file and brings older versions to the current layout of 32 autotile slots
 * followed by the base image's tiles. The path variants end in LoadTileSetsFromStream, which
 * checks the header and version, reads the records through TileSet::Read and then checks the
 * closing byte. The version travels to TileSet::Read in gTileSetFileVersion, so it must be set
 * before a record is read. ConvertChipNumber maps the event commands' chip numbers to the same
 * layout.
 */
#include "data/tile_set.h"

#include <algorithm>

#include "data/data_reader.h"
#include "files/data_file_header.h"
#include "files/file_data_stream.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/hooks.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

int32_t gTileSetFileVersion = 4;

namespace {

constexpr uint8_t FIRST_VERSION_BYTE = 0xCF;  // version 1; 0xD0 2, 0xD1 3, 0xD2 4
constexpr uint8_t CLOSING_BYTE = 0xCF;
constexpr uint8_t SEPARATOR_BYTE = 0xFF;

// Image names stored by each version.
int StoredImageNames(int version) { return version >= 4 ? 32 : version == 3 ? 16 : 8; }

// Smallest stored record of a version: its names, separator, tag count, skipped byte, flag count.
size_t RecordMinBytes(int version) { return 4 + 4 * size_t(StoredImageNames(version)) + 1 + 4 + 1 + 4; }

// Inserts `count` zero entries at `index`, padding a shorter list with zeros up to `index` first.
template <typename T>
void InsertZeros(std::vector<T>& list, size_t index, size_t count) {
  if (list.size() < index) list.resize(index, T(0));
  list.insert(list.begin() + std::ptrdiff_t(index), count, T(0));
}

// Versions 1 and 2 have 8 autotile slots and version 3 has 16. The steps build on each other: tile
// index 8 of version 2 moves to 16, then to 32.
void UpgradeLayout(TileSet& t, int version) {
  if (version <= 2) {
    InsertZeros(t.tags, 8, 8);
    InsertZeros(t.flags, 8, 8);
    for (int32_t& flag : t.flags) {
      if (flag & (0x10 | 0x100)) flag |= 0x200;
    }
  }
  if (version <= 3) {
    InsertZeros(t.tags, 16, 16);
    InsertZeros(t.flags, 16, 16);
  }
}

void ReportDamaged() {
  platform::ShowMessageBox(TranslateText(u"ファイル読み込みエラー"),
                           TranslateText(u"タイルセットデータの読み込みに失敗しました"),
                           platform::MB_KIND_OK_CANCEL);
}

}  // namespace

TileSet::TileSet() {
  tags.resize(TILESET_AUTOTILE_SLOTS);
  // By default each autotile slot's tag is its own index.
  for (size_t i = 0; i < tags.size(); ++i) tags[i] = uint8_t(i);
  flags.assign(TILESET_AUTOTILE_SLOTS, 0);
}

bool TileSet::Read(DataReader& r) {
  const int version = gTileSetFileVersion;
  name = r.String();
  const int stored = StoredImageNames(version);
  // Every slot is assigned, so a reused TileSet keeps no image names from an earlier load.
  for (int i = 0; i < TILESET_IMAGE_COUNT; ++i)
    imageNames[size_t(i)] = i < stored ? r.String() : std::string();
  const uint8_t separator = r.U8();
  if (!r.Ok()) return false;
  if (separator != SEPARATOR_BYTE) {
    platform::ShowMessageBox(
        "", TranslateText(u"タイルセットのロードに失敗しました、ファイル破損の可能性があります"),
        platform::MB_KIND_OK);
  }
  tags.resize(size_t(r.Count(1)));
  r.Bytes(tags.data(), tags.size());
  r.Skip(1);
  const size_t flagBytes = version == 1 ? 1 : 4;
  flags.resize(size_t(r.Count(flagBytes)));
  for (int32_t& flag : flags) flag = version == 1 ? int32_t(r.U8()) : r.I32();
  if (!r.Ok()) return false;
  UpgradeLayout(*this, version);
  return true;
}

std::vector<TileSet> InitTileSetList() { return std::vector<TileSet>(1); }

int LoadTileSets(std::vector<TileSet>& list) {
  return LoadTileSetsFromPath(list, gDataPath + "BasicData/TileSetData.dat");
}

int LoadTileSetsFromPath(std::vector<TileSet>& list, const std::string& path) {
  if (!gFileDataStream.Load(path)) return 0;
  return LoadTileSetsFromStream(list, gFileDataStream, path);
}

int LoadTileSetsFromStream(std::vector<TileSet>& list, FileDataStream& stream, const std::string& path) {
  if (!PrepareDataFile(stream, DATA_FILE_TILESET)) {
    stream.Release();
    return 0;
  }
  DataReader r(stream.buffer.data(), size_t(stream.size), size_t(stream.position), stream.utf8);
  const int version = int(r.U8()) - FIRST_VERSION_BYTE + 1;
  // An unknown version is refused before the list or the global version changes.
  if (!r.Ok() || version < 1 || version > 4) {
    stream.Release();
    return 0;
  }
  gTileSetFileVersion = version;
  const int32_t count = r.Count(RecordMinBytes(version));
  bool ok = r.Ok();
  if (ok) {
    // From here on the list is modified; a later failure does not restore its old contents.
    list.resize(size_t(count));
    for (TileSet& tileSet : list) {
      if (!(ok = tileSet.Read(r))) break;
    }
  }
  // A read past the end counts as a wrong closing byte.
  if (!ok || r.U8() != CLOSING_BYTE || !r.Ok()) {
    stream.Release();
    ReportDamaged();
    return 0;
  }
  // Hands the reader's position, just past the closing byte, back to the stream before the
  // checksum call.
  stream.position = int(r.Position());
  VerifyDataFileChecksum(stream, DATA_FILE_TILESET, path);
  stream.Release();
  return 1;
}

// Numbers 0-7 stay, 8 and up skip the added slots (8 gives 32), and -11 to -34 give slots 8 to 31.
// The upper bound keeps n + 24 from overflowing.
int ConvertChipNumber(int n) {
  if (n >= 0 && n <= 7) return n;
  if (n >= 8 && n <= INT32_MAX - 24) return n + 24;
  if (n >= -34 && n <= -11) return -n - 3;
  ShowRuntimeError(true, TranslateText(u"チップ番号変換に失敗しました、開発者に連絡してください"),
                   FormatText(TranslateText(u"変換しようとしたチップ番号 [%d]"), n), CurrentEventLocation());
  return 0;
}
