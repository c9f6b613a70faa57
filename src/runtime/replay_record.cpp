#include "runtime/replay_record.h"

#include <string>

#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/random.h"
#include "runtime/runtime_error.h"
#include "files/save_buffer.h"

ReplayRecord gReplay{platform::kEmptyAtStart};
uint8_t gReplayMode = 0;
uint8_t gReplayEndRequest = 0;

namespace {

const platform::MadeInMain kMadeReplay([] { gReplay = ReplayRecord(); });

int gReportWaitDepth = 0;

// Smallest entry in a save stream: a kind byte and a one-byte value.
constexpr int32_t MIN_ENTRY_BYTES = 2;

void ReportWhileWaiting(const std::string& line) {
  ReportWaitScope wait;
  ShowRuntimeError(true, line, "", "");
}

}  // namespace

ReportWaitScope::ReportWaitScope() { ++gReportWaitDepth; }
ReportWaitScope::~ReportWaitScope() { --gReportWaitDepth; }
bool InsideReportWait() { return gReportWaitDepth > 0; }

ReplayRecord::ReplayRecord() {
  int32_t seed = NextRandom(RANDOM_READ, 0);
  FlushRun();
  Append(REPLAY_SEED_RECORD, seed);
}

void ReplayRecord::Append(uint8_t kind, int32_t value) {
  kinds.push_back(kind);
  values.push_back(value);
}

void ReplayRecord::Record(uint8_t inputByte) {
  if (inputByte == runState) {
    if (++runLength == REPLAY_RUN_LIMIT) {
      Append(REPLAY_RUN_LIMIT, runState);
      runLength = 0;  // the run stays open with the same byte
    }
    return;
  }
  if (runLength != 0) Append(static_cast<uint8_t>(runLength), runState);
  runState = inputByte;
  runLength = 1;
}

void ReplayRecord::FlushRun() {
  if (runLength != 0) Append(static_cast<uint8_t>(runLength), runState);
  runState = 0;
  runLength = 0;
}

uint8_t ReplayRecord::NextInput() {
  for (; playIndex < static_cast<int32_t>(kinds.size()); ++playIndex) {
    uint8_t kind = kinds[playIndex];
    if (kind == REPLAY_SEED_CHECK && playIndex >= REPLAY_UNCHECKED_ENTRIES) {
      int32_t saved = values[playIndex], current = NextRandom(RANDOM_READ, 0);
      if (saved != current)
        ReportWhileWaiting(FormatText(TranslateText(u"乱数シードが違います 保存=%d 現在=%d"), saved, current));
    }
    if (kind == 0 || kind >= REPLAY_SEED_RECORD) continue;
    --kinds[playIndex];  // the record is used up as it plays
    ++playedFrames;
    return static_cast<uint8_t>(values[playIndex]);
  }
  ReportWhileWaiting(TranslateText(u"リプレイデータが終了しました"));
  gReplayEndRequest = 1;
  ++playedFrames;
  return 0;
}

void RestartInputRecord() {
  if (!gReplayMode) {
    gReplay = ReplayRecord();
    return;
  }
  // A record read from a file need not begin with a seed record; then the seed stays as it is.
  if (!gReplay.kinds.empty() && gReplay.kinds[0] == REPLAY_SEED_RECORD) NextRandom(RANDOM_SET, gReplay.values[0]);
}

bool ReplayRecord::Read(SaveBuffer& stream) {
  uint8_t present = 0;
  if (!stream.ReadByte(present)) return false;
  if (present != 1) return true;
  int32_t count = 0;
  if (!stream.ReadInt(count)) return false;
  // The count is checked against the bytes left before the lists grow to it.
  if (count < 0 || count > stream.Remaining() / MIN_ENTRY_BYTES) {
    stream.overrun = true;
    return false;
  }
  kinds.resize(count);
  values.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    if (!stream.ReadByte(kinds[i])) return false;
    if (kinds[i] >= REPLAY_SEED_RECORD) {
      if (!stream.ReadInt(values[i])) return false;
    } else {
      uint8_t value = 0;
      if (!stream.ReadByte(value)) return false;
      values[i] = value;
    }
  }
  return true;
}
