/*
 * Tests the reader that turns a MIDI file's bytes into one list of events timed in microseconds.
 * Songs come from the SMF writer or are spelled out byte by byte. The tests check the merged times
 * under a changing tempo, the loop start, the refusal of malformed files and the bound on very
 * long times. A refused file yields a null pointer, so a result is tested before its fields are
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "authoring/smf_writer.h"
#include "platform/midi/smf_reader.h"

namespace {

using platform::midi::ReadSmf;

std::shared_ptr<const platform::midi::MidiSong> Read(const std::vector<uint8_t>& bytes) {
  return ReadSmf(bytes.data(), bytes.size());
}

// 480 ticks per quarter; 120 bpm for the first bar, then 60 bpm.
std::vector<uint8_t> TwoTempoSong(bool runningStatus) {
  // 1,920 ticks are four quarters, 2 s at 120 bpm. The notes track runs 960 ticks further, two
  // quarters of 1 s each, so the song lasts 4 s.
  test::SmfTrack conductor;
  conductor.Tempo(0, 500000).Tempo(1920, 1000000);
  test::SmfTrack notes;
  notes.Program(0, 0, 5)
      .Note(0, 0, 60, 100, 480)
      .Note(480, 0, 62, 100, 480)
      .Note(1920, 0, 64, 100, 480)
      .End(2880);
  return test::WriteSmf(1, 480, {conductor, notes}, runningStatus);
}

TEST(MidiSmfTest, TracksMergeInTimeThroughTheTempoMap) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "running status" : "full status bytes");
    auto song = Read(TwoTempoSong(running));
    ASSERT_TRUE(song);
    EXPECT_EQ(song->format, 1);
    EXPECT_EQ(song->tracks, 2);
    EXPECT_EQ(song->division, 480);
    EXPECT_EQ(song->totalTicks, 2880);
    EXPECT_EQ(song->lengthUs, 2'000'000 + 2'000'000) << "one bar at 120 bpm, then two beats at 60 bpm";
    struct {
      int64_t us;
      // Note ends are expected as 0x90 with velocity 0, and at 500,000 us the end of 60 stands
      // before the start of 62. Tempo changes shape the times but are not events of the list.
      uint8_t status, d1, d2;
    } expected[] = {{0, 0xC0, 5, 0},          {0, 0x90, 60, 100},       {500'000, 0x90, 60, 0},
                    {500'000, 0x90, 62, 100}, {1'000'000, 0x90, 62, 0}, {2'000'000, 0x90, 64, 100},
                    {3'000'000, 0x90, 64, 0}};
    ASSERT_EQ(song->events.size(), std::size(expected));
    for (size_t i = 0; i < song->events.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(song->events[i].timeUs, expected[i].us);
      EXPECT_EQ(song->events[i].status, expected[i].status);
      EXPECT_EQ(song->events[i].data1, expected[i].d1);
      EXPECT_EQ(song->events[i].data2, expected[i].d2);
    }
  }
}

TEST(MidiSmfTest, LoopControllerMarksTheLoopStart) {
  test::SmfTrack track;
  track.Tempo(0, 500000)
      .Note(0, 0, 60, 90, 100)
      .Message(960, {0xB0, 111, 0})
      .Note(1440, 0, 67, 90, 100)
      .End(1920);
  auto song = Read(test::WriteSmf(0, 480, {track}));
  ASSERT_TRUE(song);
  EXPECT_EQ(song->loopStartUs, 1'000'000);
  EXPECT_EQ(song->lengthUs, 2'000'000);
}

TEST(MidiSmfTest, DamagedFilesAreRefusedWithoutHarm) {
  std::vector<uint8_t> good = TwoTempoSong(true);
  ASSERT_TRUE(Read(good));
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } refused[] = {
      {"empty", {}},
      {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}},
      {"header too short", {'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0}},
      {"no tracks", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 1, 0xE0}},
      {"zero division", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0}},
      {"track longer than the file", test::WriteSmf(0, 96, {test::SmfTrack().Note(0, 0, 60, 1, 1)})},
      {"data byte without a status",
       {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0x40, 0x40, 0}},
      {"delta time over four bytes",
       {'M', 'T', 'h', 'd', 0, 0, 0, 6,    0,    0,    0,    1,    0,    96, 'M',
        'T', 'r', 'k', 0,   0, 0, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1}},
  };
  // Index 5 is the track meant to be longer than the file: only now does it lose its last three
  // bytes, while its header keeps the full length. A case inserted before it shifts the index.
  refused[5].bytes.resize(refused[5].bytes.size() - 3);
  for (const auto& c : refused) EXPECT_FALSE(Read(c.bytes)) << c.name;
  // No result is checked for the cut files; reading each one must simply come back.
  for (size_t cut = 0; cut < good.size(); ++cut) Read(std::vector<uint8_t>(good.begin(), good.begin() + cut));
  for (size_t i = 0; i < good.size(); ++i) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<uint8_t> damaged = good;
      damaged[i] ^= flip;
      if (auto song = Read(damaged)) {
        // A flipped bit may still leave a readable song. The intact one has 7 events, and damage
        // must not swell it past 64.
        EXPECT_LE(song->events.size(), 64u);
      }
    }
  }
}

// Delta times of the largest size at the slowest tempo add up past what an int64_t of microseconds holds;
// the times stop at a bound instead of wrapping.
TEST(MidiSmfTest, HugeDeltaTimesAtTheSlowestTempoStayInRange) {
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF};  // 16.7 s per quarter
  // Each round is an empty text event, FF 01 00, after 268,435,455 ticks. At one tick a quarter
  // that is about 4.5e15 us, so 3,000 rounds come to 1.35e19, beyond the int64_t limit of 9.2e18.
  for (int i = 0; i < 3000; ++i) track.insert(track.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00});
  track.insert(track.end(), {0x00, 0x90, 60, 64, 0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1, 'M', 'T', 'r', 'k'};
  for (int shift : {24, 16, 8, 0}) smf.push_back(uint8_t(track.size() >> shift));
  smf.insert(smf.end(), track.begin(), track.end());
  auto song = ReadSmf(smf.data(), smf.size());
  ASSERT_TRUE(song);
  ASSERT_EQ(song->events.size(), 1u);
  EXPECT_GT(song->events[0].timeUs, int64_t(1) << 40) << "the note's time wrapped";
  EXPECT_GE(song->lengthUs, song->events[0].timeUs) << "the length wrapped";
}

}  // namespace
