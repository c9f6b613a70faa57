#include "platform/midi/midi_sequencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "authoring/smf_writer.h"

namespace {

using platform::midi::MidiSequencer;
using platform::midi::PlayState;

constexpr int RATE = 48000;

// A stand-in synthesizer that records what it is told and when (in rendered frames).
struct Call {
  int64_t frame;
  char kind;  // 'n' note on, 'f' note off, 'c' controller, 'p' program, 'r' reset, 's' sounds off
  int channel, a, b;
};
std::vector<Call> gCalls;
int64_t gFrames = 0;
float gGain = -1;

int NoteOn(fluid_synth_t*, int ch, int key, int vel) {
  return gCalls.push_back({gFrames, 'n', ch, key, vel}), 0;
}
int NoteOff(fluid_synth_t*, int ch, int key) { return gCalls.push_back({gFrames, 'f', ch, key, 0}), 0; }
int Cc(fluid_synth_t*, int ch, int num, int val) { return gCalls.push_back({gFrames, 'c', ch, num, val}), 0; }
int Program(fluid_synth_t*, int ch, int prog) { return gCalls.push_back({gFrames, 'p', ch, prog, 0}), 0; }
int Other3(fluid_synth_t*, int, int, int) { return 0; }
int Other2(fluid_synth_t*, int, int) { return 0; }
int Reset(fluid_synth_t*) { return gCalls.push_back({gFrames, 'r', 0, 0, 0}), 0; }
int SoundsOff(fluid_synth_t*, int) { return gCalls.push_back({gFrames, 's', 0, 0, 0}), 0; }
void SetGain(fluid_synth_t*, float gain) { gGain = gain; }
int Write(fluid_synth_t*, int len, void* l, int, int, void*, int, int) {
  std::fill_n(static_cast<int16_t*>(l), len * 2, int16_t(0));
  gFrames += len;
  return 0;
}

platform::midi::SynthLibrary FakeLibrary() {
  platform::midi::SynthLibrary lib;
  lib.noteOn = NoteOn;
  lib.noteOff = NoteOff;
  lib.controlChange = Cc;
  lib.programChange = Program;
  lib.pitchBend = Other2;
  lib.channelPressure = Other2;
  lib.keyPressure = Other3;
  lib.systemReset = Reset;
  lib.allSoundsOff = SoundsOff;
  lib.setGain = SetGain;
  lib.writeS16 = Write;
  return lib;
}

// 120 bpm, 480 ticks per quarter: a tick is 1/960 s. Program 10 on channel 0; notes at 0.5 s (60), 1.5 s
// (64); a drum at 0.5 s; the loop mark at 1 s; the song ends at 2 s.
std::shared_ptr<const platform::midi::MidiSong> Song() {
  test::SmfTrack track;
  track.Tempo(0, 500000).Program(0, 0, 10).Message(0, {0xB0, 7, 90});
  track.Note(480, 0, 60, 100, 100).Note(480, 9, 36, 100, 100).Message(960, {0xB0, 111, 0});
  track.Note(1440, 0, 64, 100, 100).End(1920);
  std::vector<uint8_t> smf = test::WriteSmf(0, 480, {track});
  return platform::midi::ReadSmf(smf.data(), smf.size());
}

class MidiSequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gFrames = 0;
  }
  void Render(double seconds) {
    std::vector<int16_t> out(size_t(seconds * RATE) * 2);
    seq.Render(out.data(), int(out.size() / 2));
  }
  std::vector<Call> NoteOns() const {
    std::vector<Call> result;
    for (const Call& c : gCalls) {
      if (c.kind == 'n') result.push_back(c);
    }
    return result;
  }
  platform::midi::SynthLibrary lib = FakeLibrary();
  MidiSequencer seq{lib, nullptr, RATE};
};

TEST_F(MidiSequencerTest, NotesSoundAtTheirTimesWithTheKeyShiftAndTempo) {
  struct {
    const char* name;
    int keyShift;
    float tempo;
    int melodyKey;    // -1: the shifted key is out of range and the note is dropped
    int64_t atFrame;  // of the notes at 0.5 s of song time
  } cases[] = {
      {"plain", 0, 1.0f, 60, RATE / 2},
      {"up five", 5, 1.0f, 65, RATE / 2},
      {"down two octaves", -24, 1.0f, 36, RATE / 2},
      {"shift is clamped to two octaves", 40, 1.0f, 84, RATE / 2},
      {"double tempo", 0, 2.0f, 60, RATE / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    seq.SetTempo(c.tempo);
    seq.Play(Song(), 3, 0, c.keyShift, true);
    Render(1.0 / c.tempo);
    std::vector<Call> ons = NoteOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].a, c.melodyKey);
    EXPECT_EQ(ons[1].channel, 9);
    EXPECT_EQ(ons[1].a, 36) << "the drum channel is never shifted";
    EXPECT_NEAR(double(ons[0].frame), double(c.atFrame), 64.0);
    EXPECT_NEAR(double(seq.Status().positionUs), 1e6, 2000);
  }
}

TEST_F(MidiSequencerTest, StartingLaterReplaysControllersButNotNotes) {
  seq.Play(Song(), 1, 1'000'000, 0, true);
  ASSERT_GE(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].kind, 'r');
  EXPECT_EQ(gCalls[1].kind, 'p');
  EXPECT_EQ(gCalls[1].a, 10) << "the program in effect at the start position";
  EXPECT_TRUE(NoteOns().empty());
  Render(0.6);
  std::vector<Call> ons = NoteOns();
  ASSERT_EQ(ons.size(), 1u);
  EXPECT_EQ(ons[0].a, 64);
  EXPECT_NEAR(double(ons[0].frame), RATE / 2, 64.0);
}

TEST_F(MidiSequencerTest, LoopingRestartsAtTheLoopMarkAndOnceStops) {
  seq.Play(Song(), 1, 0, 0, true);
  Render(3.0);  // 2 s of song, then the loop from 1 s: the note at 1.5 s plays again at 2.5 s
  std::vector<Call> ons = NoteOns();
  ASSERT_EQ(ons.size(), 4u);
  EXPECT_EQ(ons[3].a, 64);
  EXPECT_NEAR(double(ons[3].frame), 2.5 * RATE, 64.0);
  EXPECT_EQ(seq.Status().state, PlayState::PLAYING);

  SetUp();
  seq.Play(Song(), 1, 0, 0, false);
  Render(3.0);
  EXPECT_EQ(NoteOns().size(), 3u);
  EXPECT_EQ(seq.Status().state, PlayState::STOPPED);
}

// The note-ons sent in each 64-frame step of the first `steps` steps.
std::vector<size_t> NoteOnsPerStep(const std::vector<Call>& calls, size_t steps) {
  std::vector<size_t> perStep(steps, 0);
  for (const Call& c : calls) {
    if (c.kind == 'n' && size_t(c.frame / 64) < steps) ++perStep[size_t(c.frame / 64)];
  }
  return perStep;
}

// A loop no longer than a step is sent at most once a step, and a song without length once. A tick is
// 1/960 s (1,042 us) and a step 64 / 48,000 s (1,333 us).
TEST_F(MidiSequencerTest, ALoopShorterThanAStepPlaysAtMostOnceAStep) {
  constexpr size_t kSteps = 100;
  test::SmfTrack zeroLength;
  zeroLength.Tempo(0, 500000).Message(0, {0xB0, 111, 0});
  for (int i = 0; i < 2000; ++i) zeroLength.Message(0, {0x90, uint8_t(i % 128), 100});
  zeroLength.End(0);
  // The loop from tick 1 to the end at tick 2: one tick, shorter than a step.
  test::SmfTrack oneTick;
  oneTick.Tempo(0, 500000).Program(0, 0, 10).Message(1, {0xB0, 111, 0}).Message(1, {0x90, 60, 100}).End(2);
  const struct {
    const char* name;
    test::SmfTrack track;
    std::vector<size_t> firstSteps;  // note-ons of the first steps
    size_t thenEach;                 // note-ons of every later step
  } cases[] = {
      {"a song without length: its notes once", zeroLength, {2000}, 0},
      // Step 1 reaches tick 1 (1,333 us); step 2 starts at 2,667 us, past the end: the loop goes back to
      // 1,042 + 583 us and from then on every step passes the end once.
      {"a loop of one tick: once a step", oneTick, {0, 1, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::vector<uint8_t> smf = test::WriteSmf(0, 480, {c.track});
    seq.Play(platform::midi::ReadSmf(smf.data(), smf.size()), 1, 0, 0, true);
    std::vector<int16_t> out(kSteps * 64 * 2);
    seq.Render(out.data(), int(kSteps * 64));
    std::vector<size_t> expected(kSteps, c.thenEach);
    std::copy(c.firstSteps.begin(), c.firstSteps.end(), expected.begin());
    EXPECT_EQ(NoteOnsPerStep(gCalls, kSteps), expected) << "note-ons sent in each step";
    EXPECT_EQ(seq.Status().state, PlayState::PLAYING) << "a looping song plays on";
  }
}

// The position that the sound-information command reads stays within the song's length while a looping
// song plays on: a song of length 0 rests at 0, a song of 2 s stays within 2 s.
TEST_F(MidiSequencerTest, ALoopingSongsPositionStaysWithinItsLength) {
  test::SmfTrack zeroLength;
  zeroLength.Tempo(0, 500000).Message(0, {0x90, 60, 100}).End(0);
  const std::vector<uint8_t> smf = test::WriteSmf(0, 480, {zeroLength});
  const struct {
    const char* name;
    std::shared_ptr<const platform::midi::MidiSong> song;
    int64_t low, high;
  } cases[] = {
      {"length 0", platform::midi::ReadSmf(smf.data(), smf.size()), 0, 0},
      {"2 s, looping from 1 s", Song(), 0, 2000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.song);
    seq.Play(c.song, 1, 0, 0, true);
    for (int second = 1; second <= 5; ++second) {
      Render(1.0);
      EXPECT_EQ(seq.Status().state, PlayState::PLAYING);
      EXPECT_GE(seq.Status().positionUs, c.low) << "after " << second << " s";
      EXPECT_LE(seq.Status().positionUs, c.high) << "after " << second << " s";
    }
  }
}

TEST_F(MidiSequencerTest, PauseFreezesThePositionAndRestartGoesOn) {
  seq.Play(Song(), 2, 0, 0, true);
  Render(0.25);
  seq.Pause();
  int64_t paused = seq.Status().positionUs;
  int64_t synthFrames = gFrames;
  Render(1.0);
  EXPECT_EQ(seq.Status().state, PlayState::PAUSED);
  EXPECT_EQ(seq.Status().positionUs, paused);
  EXPECT_EQ(gFrames, synthFrames) << "the synthesizer ran on while paused (its notes would fade)";
  EXPECT_TRUE(NoteOns().empty());
  seq.Resume();
  Render(0.3);
  ASSERT_EQ(NoteOns().size(), 2u);
  EXPECT_NEAR(double(NoteOns()[0].frame), 0.5 * RATE, 64.0) << "the song went on from where it paused";
  seq.Stop();
  EXPECT_EQ(gCalls.back().kind, 's') << "stopping silences the sounding notes";
  EXPECT_EQ(seq.Status().state, PlayState::STOPPED);
  EXPECT_EQ(seq.Status().positionUs, 0);
}

TEST_F(MidiSequencerTest, MasterVolumeInHalfDecibels) {
  struct {
    int volume;
    float gain;
  } cases[] = {
      {0, 0.5f}, {-12, 0.5f * std::pow(10.0f, -12 / 40.0f)}, {-40, 0.05f}, {-127, 0.0f}, {-500, 0.0f}};
  for (const auto& c : cases) {
    seq.SetMasterVolume(c.volume);
    EXPECT_NEAR(gGain, c.gain, 1e-4) << c.volume;
  }
}

}  // namespace
