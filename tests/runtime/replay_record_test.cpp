/*
 * Checks the input record of a replay from its making to its playing. Record() gathers equal input
 * bytes into runs, FlushRun() closes the open run, Read() loads entries from a byte stream, and
 * NextInput() plays them back. The record under play is the global gReplay; it works with the same
 * random seed as NextRandom and sets gReplayEndRequest when it runs out. The tests of recording
 * and reading use local records, while those of play-back and restart replace gReplay, which the
 * fixture resets.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "authoring/replay_writer.h"
#include "files/save_buffer.h"
#include "messages/language_guard.h"
#include "runtime/replay_record.h"
#include "state/random.h"
#include "support/runtime_error_capture.h"

namespace {

using Entries = std::vector<std::pair<int, int>>;

// Entry i is kinds[i] with values[i]. The two arrays must have the same length, as the loop is
// bounded by kinds alone.
Entries EntriesOf(const ReplayRecord& r) {
  Entries entries;
  for (size_t i = 0; i < r.kinds.size(); ++i) entries.emplace_back(r.kinds[i], r.values[i]);
  return entries;
}

// A record holding exactly these entries, ready to play.
ReplayRecord RecordOf(const Entries& entries) {
  ReplayRecord r;
  // A new record already holds a seed entry, so both arrays are emptied before the given entries
  // go in.
  r.kinds.clear();
  r.values.clear();
  for (auto [kind, value] : entries) {
    r.kinds.push_back(static_cast<uint8_t>(kind));
    r.values.push_back(value);
  }
  return r;
}

// Holds the report language at 1 and captures the reports so that tests can compare their text. No
// end request or half-played record is left for the next test.
class ReplayRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { gReplayEndRequest = 0; }
  void TearDown() override {
    gReplayEndRequest = 0;
    gReplay = ReplayRecord();
  }
  test::LanguageGuard english_{1};
  test::RuntimeErrorCapture reports_;
};

TEST_F(ReplayRecordTest, AFreshRecordHoldsOnlyTheSeedOfThatMoment) {
  NextRandom(RANDOM_SET, 12345);
  ReplayRecord r;
  EXPECT_EQ(EntriesOf(r), (Entries{{REPLAY_SEED_RECORD, 12345}}));
  EXPECT_EQ(r.runState, 0);
  EXPECT_EQ(r.runLength, 0);
  EXPECT_EQ(r.playIndex, 0);
  EXPECT_EQ(r.playedFrames, 0);
}

TEST_F(ReplayRecordTest, UpdatesAreRecordedAsRunsOfEqualBytes) {
  // A run closes at 240 updates, so 500 equal ones give entries of 240, 240 and, once the byte
  // changes, 20. Until that change the last 20 stand in runState and runLength and not among the
  // entries.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> updates;  // (times, byte)
    Entries entries;  // after the seed record
    int runState, runLength;
  } cases[] = {
      {"500 equal updates then a change", {{500, 0x18}, {1, 0x01}}, {{240, 0x18}, {240, 0x18}, {20, 0x18}}, 0x01, 1},
      {"500 equal updates, still open", {{500, 0x18}}, {{240, 0x18}, {240, 0x18}}, 0x18, 20},
      {"exactly 240 then a change adds no empty run", {{240, 0x20}, {2, 0x40}}, {{240, 0x20}}, 0x40, 2},
      {"leading empty updates form a run of 0", {{3, 0x00}, {1, 0x10}}, {{3, 0x00}}, 0x10, 1},
      {"one-update changes", {{1, 0x01}, {1, 0x02}, {1, 0x01}}, {{1, 0x01}, {1, 0x02}}, 0x01, 1},
  };
  for (const Case& c : cases) {
    // The constructor stores the current seed, so setting it here makes the first entry known.
    NextRandom(RANDOM_SET, 5);
    ReplayRecord r;
    for (auto [times, inputByte] : c.updates)
      for (int i = 0; i < times; ++i) r.Record(static_cast<uint8_t>(inputByte));
    Entries expected{{REPLAY_SEED_RECORD, 5}};
    expected.insert(expected.end(), c.entries.begin(), c.entries.end());
    EXPECT_EQ(EntriesOf(r), expected) << c.name;
    EXPECT_EQ(r.runState, c.runState) << c.name;
    EXPECT_EQ(r.runLength, c.runLength) << c.name;

    r.FlushRun();
    // For the case still open at 20 updates of 0x18, this is the entry {20, 0x18}.
    if (c.runLength) expected.emplace_back(c.runLength, c.runState);
    EXPECT_EQ(EntriesOf(r), expected) << c.name << ": FlushRun closes the open run";
    EXPECT_EQ(r.runLength, 0) << c.name;
    EXPECT_EQ(r.runState, 0) << c.name;
  }
}

TEST_F(ReplayRecordTest, PlayBackUsesUpOneUpdatePerCallAndSkipsOtherKinds) {
  // A kind from 1 to 249 is the number of updates a run still has, and its value is the byte each
  // of them gives. The expected bytes stop at the last update, so no call here runs into the end
  // of the record.
  struct Case {
    const char* name;
    Entries entries;
    std::vector<int> bytes;  // one per NextInput before the record ends
  } cases[] = {
      {"a run of up+confirm", {{REPLAY_SEED_RECORD, 1}, {3, 0x11}}, {0x11, 0x11, 0x11}},
      {"value 0 still uses an update", {{1, 0x00}, {1, 0xFF}}, {0x00, 0xFF}},
      {"used-up and unknown kinds are skipped", {{0, 0x01}, {252, 7}, {255, 7}, {2, 0x80}}, {0x80, 0x80}},
      {"kinds up to 249 play as runs", {{249, 0x04}}, std::vector<int>(249, 0x04)},
  };
  for (const Case& c : cases) {
    gReplay = RecordOf(c.entries);
    gReplayEndRequest = 0;
    reports_.Clear();
    std::vector<int> got;
    for (size_t i = 0; i < c.bytes.size(); ++i) got.push_back(gReplay.NextInput());
    EXPECT_EQ(got, c.bytes) << c.name;
    EXPECT_EQ(gReplay.playedFrames, static_cast<int>(c.bytes.size())) << c.name;
    EXPECT_TRUE(reports_.Lines().empty()) << c.name << ": no report before the end";
    EXPECT_EQ(gReplayEndRequest, 0) << c.name;
    // Playing changes the record itself: the run {3, 0x11} ends as {0, 0x11}, while seed entries
    // and unknown kinds keep theirs. A record played once cannot be played again without being
    // loaded anew.
    for (uint8_t kind : gReplay.kinds)
      EXPECT_TRUE(kind == 0 || kind >= REPLAY_SEED_RECORD) << c.name << ": every run is used up";
  }
}

TEST_F(ReplayRecordTest, SeedChecksFromTheTenthEntryOnAreCompared) {
  NextRandom(RANDOM_SET, 42);
  Entries entries(9, {0, 0});              // indexes 0..8: used-up runs
  entries.push_back({REPLAY_SEED_CHECK, 41});  // index 9: never compared
  entries.push_back({REPLAY_SEED_CHECK, 43});  // index 10: compared
  entries.push_back({REPLAY_SEED_CHECK, 42});  // index 11: matches
  entries.push_back({1, 0x02});
  gReplay = RecordOf(entries);
  // None of the first twelve entries uses an update, so this one call passes them all and stops at
  // the run at index 12.
  EXPECT_EQ(gReplay.NextInput(), 0x02) << "play-back goes on after the report";
  ASSERT_EQ(reports_.Reports().size(), 1u);
  EXPECT_EQ(reports_.Lines()[0], "Random Seed differs Saved=43 Current=42 |  | ");
  EXPECT_TRUE(reports_.Reports()[0].flushSaves);
  EXPECT_EQ(NextRandom(RANDOM_READ, 0), 42) << "nothing is corrected";
}

TEST_F(ReplayRecordTest, PlayingPastTheEndReportsAndRequestsTheEnd) {
  gReplay = RecordOf({{REPLAY_SEED_RECORD, 1}, {1, 0x10}});
  EXPECT_EQ(gReplay.NextInput(), 0x10);
  EXPECT_EQ(gReplay.NextInput(), 0) << "all outputs clear at the end";
  EXPECT_EQ(reports_.Lines(), std::vector<std::string>{"Replay Completed |  | "});
  EXPECT_TRUE(reports_.Reports()[0].flushSaves);
  EXPECT_EQ(gReplayEndRequest, 1);
  // The call that finds the end is counted too, so one recorded update gives 2.
  EXPECT_EQ(gReplay.playedFrames, 2);
}

TEST_F(ReplayRecordTest, ReportsFollowTheInterfaceLanguage) {
  test::LanguageGuard japanese(0);
  NextRandom(RANDOM_SET, 7);
  // Ten used-up runs put the check at index 10, the first index that is compared.
  Entries entries(10, {0, 0});
  entries.push_back({REPLAY_SEED_CHECK, 8});
  gReplay = RecordOf(entries);
  // With no run after the check, a single call gives both reports: the differing seed first, then
  // the end.
  gReplay.NextInput();
  EXPECT_EQ(reports_.Lines(),
            (std::vector<std::string>{"乱数シードが違います 保存=8 現在=7 |  | ", "リプレイデータが終了しました |  | "}));
}

std::vector<uint8_t> Stream(const std::vector<test::ReplayEntry>& entries) {
  test::ByteWriter out;
  test::WriteReplayRecord(out, entries);
  return out.Take();
}

TEST_F(ReplayRecordTest, ReadTakesRecordsAndRefusesShortOrDamagedStreams) {
  // The stream is a present byte, a four-byte count and the entries. Seed kinds carry a four-byte
  // value and runs a one-byte value, which makes 1 + 4 + 5 + 2 + 5 + 2 = 19 bytes here.
  const std::vector<uint8_t> good =
      Stream({{REPLAY_SEED_RECORD, -5}, {12, 0x11}, {REPLAY_SEED_CHECK, 99}, {240, 0xFF}});
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  // Puts another count before the same 14 bytes of entries. An entry takes at least 2 bytes, so 8
  // entries would need 16 and are refused with the old record untouched. Seven need 14 and get
  // past that check, then the bytes run out after the four real entries and three stay zero.
  auto withCount = [&](int32_t count) {
    test::ByteWriter out;
    out.U8(1).I32(count).Bytes(std::vector<uint8_t>(good.begin() + 5, good.end()));
    return out.Take();
  };
  const Entries before = {{REPLAY_SEED_RECORD, 3}, {4, 0x08}};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    Entries after;
  } cases[] = {
      {"a whole record", good, true, {{250, -5}, {12, 0x11}, {251, 99}, {240, 0xFF}}},
      {"no record", {0}, true, before},
      {"a present byte other than 1 is no record", {7, 1, 0, 0, 0}, true, before},
      {"an empty record", {1, 0, 0, 0, 0}, true, {}},
      {"nothing at all", {}, false, before},
      {"count cut short", cut(3), false, before},
      {"negative count", withCount(-1), false, before},
      {"count beyond what the bytes left can hold", withCount(8), false, before},
      {"count larger than the entries that follow", withCount(7), false,
       {{250, -5}, {12, 0x11}, {251, 99}, {240, 0xFF}, {0, 0}, {0, 0}, {0, 0}}},
      {"huge count", withCount(0x7FFFFFFF), false, before},
      {"cut inside a seed check's value", cut(15), false, {{250, -5}, {12, 0x11}, {251, 0}, {0, 0}}},
      {"cut before the last value", cut(good.size() - 1), false, {{250, -5}, {12, 0x11}, {251, 99}, {240, 0}}},
  };
  // A cut at 15 leaves two of the four bytes of the seed check's value, which then reads as 0, and
  // the entry after it stays {0, 0}. What was read before the cut remains in the record although
  // Read() fails.
  for (const Case& c : cases) {
    ReplayRecord r = RecordOf(before);
    SaveBuffer stream;
    stream.BeginRead(c.bytes);
    EXPECT_EQ(r.Read(stream), c.ok) << c.name;
    EXPECT_EQ(stream.overrun, !c.ok) << c.name;
    EXPECT_EQ(EntriesOf(r), c.after) << c.name;
  }
}

TEST_F(ReplayRecordTest, ReadOfEveryTruncationFailsCleanly) {
  const std::vector<uint8_t> good = Stream({{REPLAY_SEED_RECORD, 1}, {3, 0x10}, {REPLAY_SEED_CHECK, 2}});
  // Starts with the present byte alone and stops one byte short of the whole 17.
  for (size_t n = 1; n < good.size(); ++n) {
    ReplayRecord r;
    SaveBuffer stream;
    stream.BeginRead(std::vector<uint8_t>(good.begin(), good.begin() + n));
    EXPECT_FALSE(r.Read(stream)) << n << " of " << good.size() << " bytes";
    EXPECT_TRUE(stream.overrun) << n;
  }
}

TEST_F(ReplayRecordTest, ReadKeepsThePlayPositionAndTheOpenRun) {
  ReplayRecord r = RecordOf({{REPLAY_SEED_RECORD, 3}});
  // Read() replaces the entries and nothing else. These values differ from those of a new record,
  // so a reset of any of the four would show.
  r.runState = 0x40, r.runLength = 9, r.playIndex = 2, r.playedFrames = 17;
  SaveBuffer stream;
  stream.BeginRead(Stream({{5, 0x01}}));
  ASSERT_TRUE(r.Read(stream));
  EXPECT_EQ(EntriesOf(r), (Entries{{5, 0x01}}));
  EXPECT_EQ(r.runState, 0x40);
  EXPECT_EQ(r.runLength, 9);
  EXPECT_EQ(r.playIndex, 2);
  EXPECT_EQ(r.playedFrames, 17);
}

TEST_F(ReplayRecordTest, TheTitleRestartBeginsARecordOrTakesTheReplaySeed) {
  NextRandom(RANDOM_SET, 500);
  gReplay = RecordOf({{REPLAY_SEED_RECORD, 3}, {4, 0x08}});
  gReplayMode = 0;
  RestartInputRecord();
  EXPECT_EQ(EntriesOf(gReplay), (Entries{{REPLAY_SEED_RECORD, 500}})) << "live play records anew";

  gReplay = RecordOf({{REPLAY_SEED_RECORD, 3}, {4, 0x08}});
  // In replay mode the record is kept and its leading seed entry sets the generator, whereas live
  // play above discarded the record and stored the current seed of 500.
  gReplayMode = 1;
  RestartInputRecord();
  EXPECT_EQ(NextRandom(RANDOM_READ, 0), 3) << "replay starts from the recorded seed";
  EXPECT_EQ(gReplay.kinds.size(), 2u);
  // Replay mode is still on and the seed is still 3. It must survive an empty record, which has no
  // first entry to look at, and one that begins with a run.
  for (const Entries& record : {Entries{}, Entries{{4, 0x08}}}) {
    gReplay = RecordOf(record);
    RestartInputRecord();
    EXPECT_EQ(NextRandom(RANDOM_READ, 0), 3) << "a record without a leading seed record leaves the seed";
  }
  gReplayMode = 0;
}

}  // namespace
