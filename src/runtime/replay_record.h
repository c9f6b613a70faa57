#pragma once
// The input record: the eight game inputs of every input update (four directions, confirm, cancel, sub
// and pad button 11) as runs of equal updates, filled in live play and played back in replay mode.

#include <cstdint>
#include <vector>

#include "platform/made_in_main.h"

class SaveBuffer;

constexpr int32_t REPLAY_RUN_LIMIT = 240;      // longest run one entry holds
constexpr uint8_t REPLAY_SEED_RECORD = 250;    // the seed when the record was begun
constexpr uint8_t REPLAY_SEED_CHECK = 251;     // the seed the generator must hold at this point
constexpr int32_t REPLAY_UNCHECKED_ENTRIES = 10;  // seed checks among the first entries are not compared

// Bits of an input byte.
enum ReplayInputBit : uint8_t {
  REPLAY_UP = 0x01,
  REPLAY_DOWN = 0x02,
  REPLAY_LEFT = 0x04,
  REPLAY_RIGHT = 0x08,
  REPLAY_CONFIRM = 0x10,
  REPLAY_CANCEL = 0x20,
  REPLAY_SUB = 0x40,
  REPLAY_BUTTON11 = 0x80,
};

class ReplayRecord {
 public:
  uint8_t runState = 0;  // input byte of the run being recorded
  int32_t runLength = 0;  // updates in the open run; 0 = none
  std::vector<uint8_t> kinds;  // per entry: run length 1..240, 0 used up, or a seed kind
  std::vector<int32_t> values;  // per entry: input byte or seed
  int32_t playIndex = 0;  // entry that play-back reads next
  int32_t playedFrames = 0;  // updates played back so far

  // An empty record whose first entry is a seed record of the current seed.
  ReplayRecord();
  explicit ReplayRecord(platform::EmptyAtStart) {}

  // Records one update's input byte: extends the open run, or closes it and opens one for a new byte.
  void Record(uint8_t inputByte);
  // Closes the open run.
  void FlushRun();
  // The next update's input byte in play-back, using one update of the record. Reports a seed mismatch;
  // past the last entry reports the end and sets gReplayEndRequest.
  uint8_t NextInput();
  // Reads a record from a save stream; false (with the stream's overrun flag) when the stream is too short
  // for it or its entry count.
  bool Read(SaveBuffer& stream);

 private:
  void Append(uint8_t kind, int32_t value);
};

// At the title restart: outside replay mode a fresh record begins; in replay mode the generator takes the
// seed of the record's seed record.
void RestartInputRecord();

extern ReplayRecord gReplay;
extern uint8_t gReplayMode;        // input comes from gReplay
extern uint8_t gReplayEndRequest;  // replay mode ends at the next play-loop pass

// Held while a modal report waits: the input updates made meanwhile neither read nor extend the record,
// so the player's real keys dismiss the report in replay mode too.
class ReportWaitScope {
 public:
  ReportWaitScope();
  ~ReportWaitScope();
  ReportWaitScope(const ReportWaitScope&) = delete;
  ReportWaitScope& operator=(const ReportWaitScope&) = delete;
};
bool InsideReportWait();
