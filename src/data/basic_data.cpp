#include "data/basic_data.h"

#include <algorithm>

#include "data/data_reader.h"
#include "files/data_file_header.h"
#include "files/file_data_stream.h"
#include "files/unreadable_file.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "platform/hooks.h"
#include "state/error_report.h"
#include "state/startup_globals.h"

BasicData gBasicData;

namespace {

constexpr uint8_t CLOSING_BYTES[2] = {0xC2, 0xC3};

enum class BodyResult { OK, DAMAGED, WRONG_CLOSING_BYTE };

template <typename T>
void GrowTo(std::vector<T>& list, int32_t count) {
  if (size_t(count) > list.size()) list.resize(size_t(count));
}

// Character set and interface language from the byte settings just read.
void ApplyCharset(const BasicData& data) {
  const int8_t charset = data.Byte(BYTE_CHARSET);
  const int8_t language = data.Byte(BYTE_LANGUAGE);
  gCharsetIndex = charset >= 1 ? charset : 1;
  gLanguage = charset >= 2 ? 1 : language;
}

void ShowVersionWarning(int32_t dataVersion) {
  const auto version = [](int32_t v) { return FormatText("%d.%02d", v / 100, v % 100); };
  const std::string text =
      FormatText(TranslateText(u"編集されたゲームデータのバージョンよりzereのバージョンの方が\r\n古いため、"
                               u"クラッシュする可能性があります。\r\nその場合は新しいzereを使用してください。"
                               u"\r\n\r\nゲームデータのバージョン:%s\r\nzereのバージョン:%s"),
                 version(dataVersion).c_str(), version(gOwnVersion).c_str());
  platform::ShowMessageBox(TranslateText(u"エラー"), text, platform::MB_KIND_OK);
}

// String setting 2: n characters, character k at file offset A[k] + B[k] (an unsigned 16-bit sum).
void ReadScatteredString(DataReader& r, int32_t length, std::string& out) {
  const int32_t tableA = r.I32();
  const int32_t tableB = r.I32();
  const auto tableFits = [&](int32_t offset) {
    return offset >= 0 && uint64_t(offset) + 2 * uint64_t(length) <= r.Size();
  };
  if (!r.Ok() || !tableFits(tableA) || !tableFits(tableB)) return r.Fail();
  DataReader a = r.At(size_t(tableA)), b = r.At(size_t(tableB));
  for (int32_t k = 0; k < length; ++k) {
    const uint16_t offset = uint16_t(a.I16() + b.I16());
    if (offset >= r.Size()) return r.Fail();
    out[size_t(k)] = char(r.At(offset).U8());
  }
}

BodyResult ReadBody(DataReader& r, BasicData& data, bool warn) {
  const int32_t byteCount = r.Count(1);
  GrowTo(data.bytes, byteCount);
  for (int32_t i = 0; i < byteCount; ++i) data.bytes[size_t(i)] = r.I8();
  if (!r.Ok()) return BodyResult::DAMAGED;
  ApplyCharset(data);
  // Texts in a code page need a character set of the locale table.
  if (!r.Utf8() && data.Byte(BYTE_CHARSET) >= LOCALE_COUNT) return BodyResult::DAMAGED;

  const int32_t stringCount = r.Count(4);
  GrowTo(data.strings, stringCount);
  for (int32_t i = 0; i < stringCount; ++i) data.strings[size_t(i)] = r.String();

  const int32_t closingOffset = r.I32();
  const int32_t scatteredLength = r.I32();
  // Each character of string setting 2 needs an entry in two tables of the file.
  if (!r.Ok() || scatteredLength < 0 || uint64_t(scatteredLength) * 2 > r.Size()) return BodyResult::DAMAGED;
  data.strings[STRING_SCATTERED].assign(size_t(scatteredLength), '\0');

  const int32_t shortCount = r.Count(2);
  GrowTo(data.shorts, shortCount);
  for (int32_t i = 0; i < shortCount; ++i) data.shorts[size_t(i)] = r.I16();
  if (!r.Ok()) return BodyResult::DAMAGED;
  if (warn && data.Short(SHORT_EDITOR_VERSION) > gOwnVersion)
    ShowVersionWarning(data.Short(SHORT_EDITOR_VERSION));

  ReadScatteredString(r, scatteredLength, data.strings[STRING_SCATTERED]);
  if (!r.Ok()) return BodyResult::DAMAGED;
  if (closingOffset < 0 || size_t(closingOffset) >= r.Size()) return BodyResult::WRONG_CLOSING_BYTE;
  const uint8_t closing = r.At(size_t(closingOffset)).U8();
  if (std::find(std::begin(CLOSING_BYTES), std::end(CLOSING_BYTES), closing) == std::end(CLOSING_BYTES)) {
    return BodyResult::WRONG_CLOSING_BYTE;
  }
  return BodyResult::OK;
}

void ApplyFixedRules(BasicData& data) {
  for (int i = 1; i <= 14; ++i) data.shorts[size_t(i)] = std::max<int16_t>(data.shorts[size_t(i)], 1);
  for (int i = BYTE_ENABLE_F4; i <= 31; ++i) data.bytes[size_t(i)] = 1;
  data.bytes[BYTE_ENABLE_F5] = 0;
  // The size is derived from the tile size first, so that the clamp also bounds a derived size: clamped
  // first, a tile size of 0 or below would give a width of 0 or less.
  if (data.Byte(BYTE_SIZE_MODE) == 0) {
    data.shorts[SHORT_SCREEN_WIDTH] = int16_t(20 * data.Byte(BYTE_TILE_SIZE));
    data.shorts[SHORT_SCREEN_HEIGHT] = int16_t(15 * data.Byte(BYTE_TILE_SIZE));
  }
  data.shorts[SHORT_SCREEN_WIDTH] = std::clamp<int16_t>(data.Short(SHORT_SCREEN_WIDTH), 150, 1920);
  data.shorts[SHORT_SCREEN_HEIGHT] = std::clamp<int16_t>(data.Short(SHORT_SCREEN_HEIGHT), 100, 1440);
  if (data.utf8 == 0 && data.Short(SHORT_DATA_VERSION) >= 10000) data.shorts[SHORT_DATA_VERSION] = 229;
}

// A file that was read but holds no valid basic data: told as damage, not as a missing file. The runtime's
// report shows nothing while start-up or the title restart runs, where this loader is called; a warned load
// then tells the player in a message box, so a game going on with the defaults does not do so unexplained.
void ReportDamaged(bool warn) {
  const std::string text =
      TranslateText(u"基本情報データ Zere.dat が破損しているか、この実行ファイルが古くて読み込めません");
  if (!ReportRuntimeError(text, "", "") && warn) {
    platform::ShowMessageBox(TranslateText(u"読み込みエラー"), text, platform::MB_KIND_OK);
  }
}

// The file could not be opened.
void ReportUnreadable(const std::string& path) {
  const std::string text =
      FormatText(
          TranslateText(
              u"基本情報データ %s が見つかりません。\r\n\r\n以下のどちらかの理由が考えられます。\r\n\r\n"
              u"・ファイルが存在しない。\r\n・暗号化ファイルとzereのバージョンが異なる。"),
          path.c_str()) +
      UnreadableFileLine(path);
  platform::ShowMessageBox(TranslateText(u"読み込みエラー"), text, platform::MB_KIND_OK_CANCEL);
}

}  // namespace

void InitBasicData() {
  BasicData& d = gBasicData;
  d.bytes.assign(BASIC_BYTE_COUNT, 0);
  d.shorts.assign(BASIC_SHORT_COUNT, 0);
  d.strings.assign(BASIC_STRING_COUNT, std::string());
  d.utf8 = -1;
  const std::pair<int, int8_t> byteDefaults[] = {{BYTE_TILE_SIZE, 32},
                                                 {BYTE_SHEET_DIRECTIONS, 8},
                                                 {BYTE_MOVE_DIRECTIONS, 8},
                                                 {BYTE_MIDI_ON, 1},
                                                 {BYTE_FRAMES_PER_SECOND, 60},
                                                 {BYTE_SHADOWS, 1},
                                                 {BYTE_ANIMATION_PATTERNS, 3},
                                                 {BYTE_LINE_SPACING, 6},
                                                 {BYTE_CHOICE_LINE_SPACING, 6},
                                                 {15, 4},
                                                 {16, 4},
                                                 {BYTE_CHARSET, 1},
                                                 {BYTE_RUN_INACTIVE, 1}};
  for (const auto& [index, value] : byteDefaults) d.bytes[size_t(index)] = value;
  for (int i = BYTE_ENABLE_F4; i <= 33; ++i) d.bytes[size_t(i)] = 1;
  for (int level = 0; level < 7; ++level) {
    d.shorts[size_t(SHORT_PLAYER_SPEED_0 + 2 * level)] = int16_t(1 << level);
    d.shorts[size_t(SHORT_EVENT_SPEED_0 + 2 * level)] = int16_t(1 << level);
  }
  d.shorts[SHORT_DATA_VERSION] = 10000;
  d.shorts[SHORT_SCREEN_WIDTH] = 640;
  d.shorts[SHORT_SCREEN_HEIGHT] = 480;
  d.strings[STRING_TITLE] = TranslateText(u"新規ゲーム名");
  gDataVersion = d.Short(SHORT_DATA_VERSION);
}

int LoadBasicData(const std::string& path, bool warn) {
  // A game whose file cannot be read goes on with the defaults, so they must stand before any load.
  if (gBasicData.bytes.empty()) InitBasicData();
  if (!gFileDataStream.Load(path)) {
    if (warn) ReportUnreadable(path);
    return 0;
  }
  return LoadBasicDataFromStream(gFileDataStream, path, warn);
}

int LoadBasicDataFromStream(FileDataStream& stream, [[maybe_unused]] const std::string& path, bool warn) {
  if (!PrepareDataFile(stream, DATA_FILE_BASIC)) {
    stream.Release();
    ReportDamaged(warn);
    return 0;
  }
  if (gBasicData.bytes.empty()) InitBasicData();
  gBasicData.utf8 = stream.utf8 ? 1 : 0;
  DataReader reader(stream.buffer.data(), size_t(stream.size), size_t(stream.position), stream.utf8);
  const BodyResult result = ReadBody(reader, gBasicData, warn);
  stream.Release();
  if (result == BodyResult::OK) ApplyFixedRules(gBasicData);
  gDataVersion = gBasicData.Short(SHORT_DATA_VERSION);
  if (result != BodyResult::OK) {
    ReportDamaged(warn);
    return 0;
  }
  return 1;
}
