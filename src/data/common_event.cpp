#include "data/common_event.h"

#include <algorithm>
#include <utility>

#include "data/data_reader.h"
#include "files/data_file_header.h"
#include "files/file_data_stream.h"
#include "files/unreadable_file.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/hooks.h"
#include "platform/made_in_main.h"
#include "state/startup_globals.h"

std::vector<CommonEvent> gCommonEvents;
std::map<std::string, int> gCommonEventNameMap;

namespace {

const platform::MadeInMain kMadeCommonEvents([] { gCommonEvents = InitCommonEventList(); });

constexpr uint32_t COMMON_FILE_MAGIC_CODE_PAGE = 0x030C386C;
constexpr uint32_t COMMON_FILE_MAGIC_UTF8 = 0x030C386D;
// A list never grows beyond this many entries through a ".common" file.
constexpr int64_t COMMON_EVENT_MAX_COUNT = 100000;
// Smallest stored record: opening byte, id, start, condition, two bytes, empty name, one command, no option
// bytes, tag byte.
constexpr size_t RECORD_MIN_BYTES = 1 + 4 + 1 + 4 + 4 + 2 + 4 + 4 + EVENT_COMMAND_MIN_BYTES + 4 + 1;

// What a tag byte does to the record.
enum class Tag { END, CONTINUE, MALFORMED };

void ShowFormatWarning() {
  platform::ShowMessageBox(
      TranslateText(u"読み込み失敗"),
      TranslateText(u"コモンイベントファイルの読み込みに失敗しました。\r\nデータのバージョン"
                    u"が違う可能性があります、最新ツールでロードしてください。"),
      platform::MB_KIND_OK);
}

void ReportDamaged(const std::string& path) {
  platform::ShowMessageBox(
      "Error", FormatText(TranslateText(u"コモンイベントファイル \"%s\"が破損しています。"), path.c_str()),
      platform::MB_KIND_OK);
}

// How one tag byte is read: `end` ends the record, `next` (and `alsoNext`) continue with the next block, 0 is
// malformed where `zeroMalformed`; any other value shows the format warning and continues or ends.
struct TagRule {
  uint8_t end;
  int next;
  int alsoNext;
  bool zeroMalformed;
  bool otherContinues;
};

constexpr TagRule TAG_RULES[5] = {
    {0x8E, 0x8F, 0x90, true, true},  // after the command list
    {0x8F, 0x90, -1, true, false},   // after block 1
    {0x90, 0x91, -1, true, false},   // after block 2
    {0x91, 0x92, -1, true, false},   // after block 3
    {0x92, -1, -1, false, false},    // after block 4
};

Tag ReadTag(DataReader& r, const TagRule& rule) {
  const uint8_t tag = r.U8();
  if (!r.Ok()) return Tag::MALFORMED;
  if (tag == rule.end) return Tag::END;
  if (int(tag) == rule.next || int(tag) == rule.alsoNext) return Tag::CONTINUE;
  if (tag == 0 && rule.zeroMalformed) return Tag::MALFORMED;
  ShowFormatWarning();
  return rule.otherContinues ? Tag::CONTINUE : Tag::END;
}

template <typename T, typename ReadOne>
void ReadList(DataReader& r, std::vector<T>& list, size_t minBytes, ReadOne readOne) {
  const int32_t count = r.Count(minBytes);
  if (size_t(count) > list.size()) list.resize(size_t(count));
  for (int32_t i = 0; i < count && r.Ok(); ++i) readOne(list[size_t(i)]);
}

void ReadParameters(DataReader& r, CommonEvent& e) {
  ReadList(r, e.parameterTexts, 4, [&](std::string& s) { s = r.String(); });
  ReadList(r, e.parameterSettings, 1, [&](uint8_t& b) { b = r.U8(); });
  ReadList(r, e.choiceTexts, 4, [&](std::vector<std::string>& texts) {
    texts.clear();
    ReadList(r, texts, 4, [&](std::string& s) { s = r.String(); });
  });
  ReadList(r, e.choiceValues, 4, [&](std::vector<int32_t>& values) {
    values.clear();
    ReadList(r, values, 4, [&](int32_t& v) { v = r.I32(); });
  });
  ReadList(r, e.parameterDefaults, 4, [&](int32_t& v) { v = r.I32(); });
}

void ResetParameterLists(CommonEvent& e) {
  e.parameterTexts.assign(11, std::string());
  e.parameterSettings.assign(10, 0);
  e.choiceTexts.assign(10, {});
  e.choiceValues.assign(10, {});
  e.parameterDefaults.assign(5, 0);
}

void ReadBlock(DataReader& r, CommonEvent& e, int block) {
  switch (block) {
    case 1:
      return ReadParameters(r, e);
    case 2:
      e.extraValue = r.I32();
      for (std::string& name : e.selfVariableNames) name = r.String();
      return;
    case 3:
      e.textA = r.String();
      return;
    case 4:
      e.textB = r.String();
      e.returnVariable = r.I32();
      return;
  }
}

// Blocks after the command list, each ended or continued by its tag byte.
bool ReadBlocks(DataReader& r, CommonEvent& e) {
  for (int block = 0; block < 5; ++block) {
    if (block > 0) ReadBlock(r, e, block);
    const Tag tag = ReadTag(r, TAG_RULES[block]);
    if (tag != Tag::CONTINUE) return tag == Tag::END && r.Ok();
  }
  return r.Ok();
}

// Reads `count` records into list[first] on, growing the list one record at a time: a new entry costs some
// kilobytes, so a count that damaged bytes claim allocates nothing before its records are there. The caller
// has brought the list to at least `first` entries.
bool ReadRecords(DataReader& r, std::vector<CommonEvent>& list, int32_t first, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const size_t index = size_t(first) + size_t(i);
    if (index == list.size()) list.emplace_back();
    CommonEvent& e = list[index];
    e.id = int32_t(index);
    if (!e.Read(r)) return false;
  }
  return true;
}

}  // namespace

CommonEvent::CommonEvent()
    : wideParameterTexts(11),
      wideChoiceTexts(10),
      selfVariableNames(COMMON_EVENT_SELF_NAME_COUNT),
      wideSelfVariableNames(COMMON_EVENT_SELF_NAME_COUNT) {
  ResetParameterLists(*this);
}

bool CommonEvent::Read(DataReader& r) {
  ResetParameterLists(*this);
  if (r.U8() == 0) return false;
  r.Skip(4);  // the stored id; the loaders number the events
  start = r.U8();
  conditionVariable = r.I32();
  conditionValue = r.I32();
  r.Bytes(extraBytes, 2);
  name = r.String();
  if (!r.Ok() || !ReadCommandList(r, commands)) return false;
  const int32_t optionCount = r.Count(1);
  if (size_t(optionCount) > options.size()) options.resize(size_t(optionCount));
  r.Bytes(options.data(), size_t(optionCount));
  if (optionCount >= 1) note = r.String();
  if (!r.Ok()) return false;
  return ReadBlocks(r, *this);
}

std::vector<CommonEvent> InitCommonEventList() { return std::vector<CommonEvent>(1); }

void ResizeCommonEventList(std::vector<CommonEvent>& list, int32_t count) {
  list.resize(size_t(std::max(count, 0)));
  for (size_t i = 0; i < list.size(); ++i) list[i].id = int32_t(i);
}

void BuildCommonEventNameMap() {
  gCommonEventNameMap.clear();
  for (size_t i = 0; i < gCommonEvents.size(); ++i) {
    if (!gCommonEvents[i].name.empty()) gCommonEventNameMap[gCommonEvents[i].name] = int(i);
  }
}

int LoadCommonEvents(std::vector<CommonEvent>& list, const std::string& name) {
  return LoadCommonEventsFromPath(list, gDataPath + name);
}

int LoadCommonEvents(const std::string& name) { return LoadCommonEvents(gCommonEvents, name); }

int LoadCommonEventsFromPath(std::vector<CommonEvent>& list, const std::string& path) {
  if (!gFileDataStream.Load(path)) {
    platform::ShowMessageBox(
        TranslateText(u"読み込みエラー"),
        TranslateText(u"コモンイベントデータの読み込みに失敗しました") + UnreadableFileLine(path),
        platform::MB_KIND_OK);
    return 0;
  }
  return LoadCommonEventsFromStream(list, gFileDataStream, path);
}

int LoadCommonEventsFromStream(std::vector<CommonEvent>& list, FileDataStream& stream,
                               const std::string& path) {
  if (!PrepareDataFile(stream, DATA_FILE_COMMON_EVENTS)) {
    stream.Release();
    ReportDamaged(path);
    return 0;
  }
  DataReader r(stream.buffer.data(), size_t(stream.size), size_t(stream.position), stream.utf8);
  const uint8_t version = r.U8();
  // A wrong version or closing byte is told, not silent: a failed load ends the game, and without a message
  // the player would see it just close.
  if (version != 0x8F && version != 0x90 && version != 0xC9) {
    stream.Release();
    ShowFormatWarning();
    return 0;
  }
  const int32_t count = r.Count(RECORD_MIN_BYTES);
  if (r.Ok()) ResizeCommonEventList(list, std::min(count, int32_t(list.size())));
  const bool recordsOk = r.Ok() && ReadRecords(r, list, 0, count);
  const uint8_t closing = r.U8();
  if (!recordsOk || !r.Ok() || (closing != 0x8F && closing != 0x90)) {
    stream.Release();
    ReportDamaged(path);
    return 0;
  }
  stream.position = int(r.Position());
  VerifyDataFileChecksum(stream, DATA_FILE_COMMON_EVENTS, path);
  stream.Release();
  return 1;
}

int LoadCommonEventFile(const std::string& path, int32_t firstIndex) {
  if (!gFileDataStream.Load(path)) return -1;
  return LoadCommonEventFileFromStream(gFileDataStream, path, firstIndex);
}

int LoadCommonEventFileFromStream(FileDataStream& stream, const std::string& path, int32_t firstIndex) {
  DataReader r(stream.buffer.data(), size_t(stream.size), 0, false);
  const uint32_t magic = uint32_t(r.I32());
  if (!r.Ok() || (magic != COMMON_FILE_MAGIC_CODE_PAGE && magic != COMMON_FILE_MAGIC_UTF8)) {
    stream.Release();
    return -1;
  }
  stream.utf8 = magic == COMMON_FILE_MAGIC_UTF8;
  r = DataReader(stream.buffer.data(), size_t(stream.size), r.Position(), stream.utf8);
  const int32_t count = r.Count(RECORD_MIN_BYTES);
  const bool fits = firstIndex >= 0 && int64_t(firstIndex) + count <= COMMON_EVENT_MAX_COUNT;
  // The records go into a list of their own: interpreters run the common events' lists while a file is
  // read, so gCommonEvents changes only once the whole file is sound.
  std::vector<CommonEvent> read;
  const bool ok = r.Ok() && fits && ReadRecords(r, read, 0, count);
  stream.Release();
  // A malformed record is reported and the file refused, rather than answering the stated count as if every
  // record had been read.
  if (!ok) {
    ReportDamaged(path);
    return -1;
  }
  if (size_t(firstIndex) > gCommonEvents.size()) ResizeCommonEventList(gCommonEvents, firstIndex);
  for (size_t i = 0; i < read.size(); ++i) {
    const size_t at = size_t(firstIndex) + i;
    if (at == gCommonEvents.size()) gCommonEvents.emplace_back();
    gCommonEvents[at] = std::move(read[i]);
    gCommonEvents[at].id = int32_t(at);
  }
  return count;
}
