/*
 * Plays sounds through a loopback output device and compares the rendered samples with a separate
 * decode of the same file image. Clips are encoded in memory, loaded to a handle, given their
 * settings and started. A Render call then takes the next frames of the mix, so the order and
 * lengths of the Render calls act as the tests' clock. The fixture opens the device before a test
 * and closes it afterwards, while the exit test at the end does without the fixture and runs its
 * sounds in a child process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "audio_test_support.h"
#include "authoring/smf_writer.h"
#include "platform/audio/sound.h"
#include "platform/midi/midi_player.h"

namespace {

using audio_test::DecodeReference;
using audio_test::FirstMismatch;
using audio_test::LoopbackTest;
using audio_test::RATE;
using audio_test::Render;

// About 907 ms at RATE. The loop ends used below lie within it, except 999999, which is there to
// be clamped.
constexpr int CLIP_FRAMES = 40000;
// Allowed difference between float samples, equal to 64 steps of the 16-bit scale (32768 x 2 /
// 1024).
constexpr float TOLERANCE = 2.0f / 1024;

// Built on the first call and kept, so the bytes handed to a load stay valid for the whole run.
// LOOPLENGTH is a length, not an end: the loop runs from 10000 up to 10000 + 20000 = 30000,
// exclusive.
const std::vector<uint8_t>& OggWithLoopTags() {
  static const std::vector<uint8_t> image = test::EncodeOggVorbis(
      test::MakeSweep(2, RATE, CLIP_FRAMES), {"TITLE=sweep", "LOOPSTART=10000", "LOOPLENGTH=20000"});
  return image;
}

// The same tags after a comment of 1200 bytes: loop tags are read only within a file's first 1000 bytes.
const std::vector<uint8_t>& OggWithLateLoopTags() {
  static const std::vector<uint8_t> image =
      test::EncodeOggVorbis(test::MakeSweep(2, RATE, CLIP_FRAMES),
                            {"TITLE=" + std::string(1200, 'x'), "LOOPSTART=10000", "LOOPLENGTH=20000"});
  return image;
}

// The loop is given here as start and end, 5000 up to but not including 25000, where the Ogg tags
// give start and length.
const std::vector<uint8_t>& WavWithSamplerLoop() {
  static const std::vector<uint8_t> image = test::MakeWav(test::MakeSweep(2, RATE, CLIP_FRAMES), 5000, 25000);
  return image;
}

// What a looping sound plays: the data up to the loop end, then the loop over and over.
std::vector<int16_t> LoopedReference(const std::vector<int16_t>& ref, int64_t start, int64_t end,
                                     int64_t frames) {
  std::vector<int16_t> out;
  for (int64_t i = 0; i < frames; ++i) {
    // With a loop of 10000 to 30000, frame 29999 plays itself, frame 30000 plays 10000 and frame
    // 50000 plays 10000 again. The end must be greater than the start, or the modulo divides by
    // zero.
    int64_t src = i < end ? i : start + (i - end) % (end - start);
    // The frame index is doubled because ref is interleaved stereo; a mono decode would be read at
    // the wrong places, hence the channel check in the loop test.
    out.push_back(ref[size_t(src) * 2]);
    out.push_back(ref[size_t(src) * 2 + 1]);
  }
  return out;
}

class SoundTest : public LoopbackTest {};

// One row of the loop test: how the sound is loaded, which loop points are set by hand, and the
// loop that must then be heard.
struct LoopCase {
  const char* name;
  const std::vector<uint8_t>& (*image)();
  int dataType;
  // True drops the loop stored in the file, which leaves the whole clip as the loop until points
  // are set by hand.
  bool ignoreFileLoop;
  int64_t setStart;  // -1: leave; via SetSoundLoopStartSamples
  int64_t setStartMs;
  int64_t setEnd;  // -1: leave
  // In samples whichever setter was used, with the end exclusive, as LoopedReference takes them.
  int64_t heardStart, heardEnd;
};

TEST_F(SoundTest, LoopingSoundRepeatsItsLoopExactlyPastTheLoopEnd) {
  // The start of 250 ms becomes 250 x 44100 / 1000 = 11025 samples. In the last row the start of
  // 35000 lies past the end of 30000, and the loop expected is 0 to 30000.
  const LoopCase cases[] = {
      {"ogg tags, streamed", OggWithLoopTags, platform::SOUND_DATA_STREAMED, false, -1, -1, -1, 10000, 30000},
      {"ogg tags, decoded", OggWithLoopTags, platform::SOUND_DATA_DECODED, false, -1, -1, -1, 10000, 30000},
      {"ogg tags ignored", OggWithLoopTags, platform::SOUND_DATA_DECODED, true, -1, -1, -1, 0, CLIP_FRAMES},
      {"ogg tags past byte 1000, streamed", OggWithLateLoopTags, platform::SOUND_DATA_STREAMED, false, -1, -1,
       -1, 0, CLIP_FRAMES},
      {"ogg tags past byte 1000, decoded", OggWithLateLoopTags, platform::SOUND_DATA_DECODED, false, -1, -1,
       -1, 0, CLIP_FRAMES},
      {"wav sampler loop", WavWithSamplerLoop, platform::SOUND_DATA_STREAMED, false, -1, -1, -1, 5000, 25000},
      {"points set in samples", OggWithLoopTags, platform::SOUND_DATA_STREAMED, true, 8000, -1, 12345, 8000,
       12345},
      {"start set in ms", OggWithLoopTags, platform::SOUND_DATA_DECODED, true, -1, 250, -1, 11025,
       CLIP_FRAMES},
      {"end beyond the data is clamped", WavWithSamplerLoop, platform::SOUND_DATA_DECODED, true, 1000, -1,
       999999, 1000, CLIP_FRAMES},
      {"start past the end loops from the top", OggWithLoopTags, platform::SOUND_DATA_STREAMED, true, 35000,
       -1, 30000, 0, 30000},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    int channels = 0;
    std::vector<int16_t> ref = DecodeReference(c.image(), &channels);
    ASSERT_EQ(channels, 2);
    // Neither setting names a handle: both must be in place before the load that is to follow
    // them.
    platform::SetSoundCreateDataType(c.dataType);
    platform::SetSoundIgnoreLoopInfo(c.ignoreFileLoop);
    int h = platform::LoadSoundFromMemory(c.image().data(), c.image().size(), 3);
    ASSERT_GT(h, 0);
    // The start goes in before the end, so the last row's 35000 is still inside the clip when it
    // is set and is overtaken only by the later end of 30000.
    if (c.setStart >= 0) platform::SetSoundLoopStartSamples(h, c.setStart);
    if (c.setStartMs >= 0) platform::SetSoundLoopStartMs(h, c.setStartMs);
    if (c.setEnd >= 0) platform::SetSoundLoopEndSamples(h, c.setEnd);
    ASSERT_EQ(platform::PlaySound(h, true, true), 1);
    // Long enough for three jumps back: with a loop of 10000 to 30000 this is 30000 + 40000 + 3000
    // = 73000 frames, and the jumps fall at 30000, 50000 and 70000.
    int64_t frames = c.heardEnd + 2 * (c.heardEnd - c.heardStart) + 3000;
    std::vector<float> heard = Render(int(frames));
    EXPECT_EQ(FirstMismatch(heard, LoopedReference(ref, c.heardStart, c.heardEnd, frames), TOLERANCE), -1)
        << "the loop did not run from " << c.heardStart << " to " << c.heardEnd;
    EXPECT_EQ(platform::IsSoundPlaying(h), 1);
    // The sound is still looping here; left alive, it would be mixed into the next row's output.
    platform::DeleteSound(h);
  }
}

TEST_F(SoundTest, PlayingOnceEndsAtTheDataEndIgnoringTheLoop) {
  for (int dataType : {platform::SOUND_DATA_DECODED, platform::SOUND_DATA_STREAMED}) {
    SCOPED_TRACE(dataType);
    platform::SetSoundCreateDataType(dataType);
    // The file's loop is kept on purpose: hearing the data run on past 30000 to 40000 shows that a
    // single play passes the loop end.
    platform::SetSoundIgnoreLoopInfo(false);
    int h = platform::LoadSoundFromMemory(OggWithLoopTags().data(), OggWithLoopTags().size(), 3);
    ASSERT_GT(h, 0);
    EXPECT_EQ(platform::GetSoundLengthSamples(h), CLIP_FRAMES);
    // Integer division on both sides of the comparison: 40000 x 1000 / 44100 gives 907.
    EXPECT_EQ(platform::GetSoundLengthMs(h), CLIP_FRAMES * 1000 / RATE);
    platform::PlaySound(h, false, true);
    std::vector<float> heard = Render(CLIP_FRAMES + 5000);
    int channels = 0;
    std::vector<int16_t> ref = DecodeReference(OggWithLoopTags(), &channels);
    EXPECT_EQ(FirstMismatch(heard, ref, TOLERANCE), -1);
    // FirstMismatch stops at the end of ref, so the silence after it needs this check of its own.
    EXPECT_LT(audio_test::Rms(heard, CLIP_FRAMES + 100, CLIP_FRAMES + 5000), 1e-6) << "sound after the end";
    EXPECT_EQ(platform::IsSoundPlaying(h), 0);
    EXPECT_EQ(platform::GetSoundPositionSamples(h), 0) << "a sound that ended starts again from the top";
    platform::DeleteSound(h);
  }
}

TEST_F(SoundTest, PositionStopAndResume) {
  platform::SetSoundCreateDataType(platform::SOUND_DATA_STREAMED);
  int h = platform::LoadSoundFromMemory(WavWithSamplerLoop().data(), WavWithSamplerLoop().size(), 3);
  ASSERT_GT(h, 0);
  int channels = 0;
  std::vector<int16_t> ref = DecodeReference(WavWithSamplerLoop(), &channels);
  platform::SetSoundPositionMs(h, 500);
  // 500 ms is 22050 samples at 44100 Hz.
  EXPECT_EQ(platform::GetSoundPositionSamples(h), RATE / 2);
  EXPECT_EQ(platform::GetSoundPositionMs(h), 500);
  platform::PlaySound(h, false, false);
  std::vector<float> heard = Render(3000);
  // Sample indexes are frames times two channels: frames 22050 to 25050 are indexes 44100 to
  // 50100.
  std::vector<int16_t> expected(ref.begin() + RATE / 2 * 2, ref.begin() + (RATE / 2 + 3000) * 2);
  EXPECT_EQ(FirstMismatch(heard, expected, TOLERANCE), -1) << "play did not start at the position set";
  // The reported position need not match the rendered frames exactly, so it may be up to 1100
  // samples off 25050.
  EXPECT_NEAR(double(platform::GetSoundPositionSamples(h)), RATE / 2 + 3000, 1100);
  platform::StopSound(h);
  // Read after the stop and used as the reference for the resume below, since the exact stopping
  // place is not known beforehand.
  int64_t stoppedAt = platform::GetSoundPositionSamples(h);
  EXPECT_LT(audio_test::Rms(Render(2000), 0, 2000), 1e-6) << "a stopped sound is heard";
  EXPECT_EQ(platform::IsSoundPlaying(h), 0);
  platform::PlaySound(h, false, false);
  heard = Render(1000);
  expected.assign(ref.begin() + stoppedAt * 2, ref.begin() + (stoppedAt + 1000) * 2);
  EXPECT_EQ(FirstMismatch(heard, expected, TOLERANCE), -1) << "play did not resume where it stopped";
  // The sound is still playing at this point, so the last argument must move a running play back
  // to the top.
  platform::PlaySound(h, false, true);
  heard = Render(1000);
  expected.assign(ref.begin(), ref.begin() + 2000);
  EXPECT_EQ(FirstMismatch(heard, expected, TOLERANCE), -1) << "play from the top did not rewind";
  platform::StopSound(h);
  // Positions outside the sound are clamped to it, whatever their size.
  const struct {
    int64_t ms;
    int64_t expect;
  } clamped[] = {{-5, 0}, {INT64_MAX, CLIP_FRAMES}, {INT64_MIN, 0}};
  for (const auto& c : clamped) {
    // INT64_MAX milliseconds cannot be multiplied by the sample rate in 64 bits, so the value has
    // to be limited before it is converted.
    platform::SetSoundPositionMs(h, c.ms);
    EXPECT_EQ(platform::GetSoundPositionSamples(h), c.expect) << "position set to " << c.ms << " ms";
  }
  EXPECT_EQ(platform::SetSoundLoopStartMs(h, INT64_MAX), 1);
}

// At twice its own frequency the sound reaches the loop end (sample 30000) after 15000 frames and then
// repeats the loop (samples 10000..30000) every 10000 frames; the same stretch of the loop was first heard
// from frame 5000. Each period must sound the same as the first pass over it, away from the junctions
// where the resampler looks across the jump.
TEST_F(SoundTest, LoopStaysExactAtAChangedFrequency) {
  for (int dataType : {platform::SOUND_DATA_DECODED, platform::SOUND_DATA_STREAMED}) {
    SCOPED_TRACE(dataType);
    platform::SetSoundCreateDataType(dataType);
    platform::SetSoundIgnoreLoopInfo(false);
    int h = platform::LoadSoundFromMemory(OggWithLoopTags().data(), OggWithLoopTags().size(), 3);
    ASSERT_GT(h, 0);
    platform::SetSoundFrequency(h, RATE * 2);
    platform::PlaySound(h, true, true);
    std::vector<float> heard = Render(45000);
    // Output frames left out at both ends of a period, where the resampler mixes samples from
    // either side of the jump.
    constexpr int EDGE = 32;
    for (int period : {1, 2, 3}) {
      int64_t worst = -1;
      for (int k = EDGE; k < 10000 - EDGE && worst < 0; ++k) {
        // For period 1 and k = 32, output frame 5032 reads source 10064, and frame 15032 reads
        // 30064, which wraps to 10064 too. Period 3 reaches frame 44967, just inside the 45000
        // rendered.
        size_t first = size_t(5000 + k) * 2, later = size_t(5000 + period * 10000 + k) * 2;
        // Both sides are rendered output, with no 16-bit reference between them, so the limit is
        // much tighter than TOLERANCE.
        if (std::fabs(heard[first] - heard[later]) > 1e-4f ||
            std::fabs(heard[first + 1] - heard[later + 1]) > 1e-4f)
          worst = k;
      }
      EXPECT_EQ(worst, -1) << "period " << period << " differs from the first pass at loop frame " << worst;
    }
    platform::DeleteSound(h);
  }
}

TEST_F(SoundTest, FrequencyChangesThePitch) {
  // One second holds 441 whole cycles of 100 samples, so the looping tone joins its own start
  // without a break that would add crossings.
  std::vector<uint8_t> wav = test::MakeWav(test::MakeSine(2, RATE, RATE, 441.0));
  int h = platform::LoadSoundFromMemory(wav.data(), wav.size(), 3);
  ASSERT_GT(h, 0);
  EXPECT_EQ(platform::GetSoundFrequency(h), RATE);
  platform::PlaySound(h, true, true);
  int base = audio_test::ZeroCrossings(Render(8820), 100, 8820);
  // 8820 frames are a fifth of a second, about 88 cycles with two crossings each, giving 176. The
  // 100 frames skipped cost about two, which the margin of 3 covers.
  EXPECT_NEAR(base, 2 * 441 / 5, 3);
  struct {
    int set;
    int expectFrequency;
    double factor;
  } cases[] = {{RATE * 2, RATE * 2, 2.0}, {RATE / 2, RATE / 2, 0.5}, {-1, RATE, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    platform::SetSoundFrequency(h, c.set);
    EXPECT_EQ(platform::GetSoundFrequency(h), c.expectFrequency);
    Render(2048);  // let the queued buffers pass
    EXPECT_NEAR(audio_test::ZeroCrossings(Render(8820), 100, 8820), base * c.factor, 4);
  }
}

TEST_F(SoundTest, VolumeFollowsThePowerCurve) {
  std::vector<uint8_t> wav = test::MakeWav(test::MakeSine(2, RATE, RATE, 441.0));
  int h = platform::LoadSoundFromMemory(wav.data(), wav.size(), 3);
  ASSERT_GT(h, 0);
  platform::PlaySound(h, true, true);
  double full = audio_test::Rms(Render(8000), 2000, 8000);
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
  EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.01);
  for (int volume : {200, 128, 10, 0}) {
    SCOPED_TRACE(volume);
    platform::SetSoundVolume(h, volume);
    EXPECT_EQ(platform::GetSoundVolume(h), volume);
    double rms = audio_test::Rms(Render(8000), 2000, 8000);
    // Volume 128 gives (128 / 255)^2.5, about 0.179 of the full level. The first 2000 frames are
    // left out of the measurement because they may still hold audio queued at the previous volume.
    EXPECT_NEAR(rms, full * std::pow(volume / 255.0, 2.5), full * 0.02 + 1e-6);
  }
  platform::SetSoundVolume(h, 999);
  EXPECT_EQ(platform::GetSoundVolume(h), 255) << "volume is clamped to 0..255";
}

TEST_F(SoundTest, DuplicatesPlayIndependently) {
  platform::SetSoundCreateDataType(platform::SOUND_DATA_STREAMED);
  int original = platform::LoadSoundFromMemory(WavWithSamplerLoop().data(), WavWithSamplerLoop().size(), 3);
  int copy = platform::DuplicateSound(original);
  ASSERT_GT(original, 0);
  ASSERT_GT(copy, original);
  int channels = 0;
  std::vector<int16_t> ref = DecodeReference(WavWithSamplerLoop(), &channels);
  platform::PlaySound(original, false, true);
  Render(1000);
  platform::PlaySound(copy, false, true);
  std::vector<float> heard = Render(2000);
  std::vector<int16_t> mixed(4000);
  // The original is 1000 frames, or 2000 samples, ahead of the copy. The sum is halved so that it
  // fits 16 bits, and the heard samples are halved below to match.
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = int16_t((ref[i + 2000] + ref[i]) / 2);
  for (float& s : heard) s /= 2;
  EXPECT_EQ(FirstMismatch(heard, mixed, TOLERANCE), -1)
      << "the two plays are not both heard at their own positions";
  platform::StopSound(original);
  EXPECT_EQ(platform::IsSoundPlaying(copy), 1);
  platform::DeleteSound(original);
  heard = Render(1000);
  // The copy has played 2000 frames by now, so it must go on with frames 2000 to 3000, this time
  // alone and at full scale.
  EXPECT_EQ(
      FirstMismatch(heard, std::vector<int16_t>(ref.begin() + 2000 * 2, ref.begin() + 3000 * 2), TOLERANCE),
      -1)
      << "the copy did not go on after the original was deleted";
  // A deleted handle answers -1, which keeps it apart from the 0 of a sound that has merely
  // stopped.
  EXPECT_EQ(platform::IsSoundPlaying(original), -1);
}

TEST_F(SoundTest, DeleteAllSilencesEverythingAndHandlesAreNotReused) {
  std::vector<uint8_t> wav = test::MakeWav(test::MakeSine(2, RATE, RATE, 441.0));
  std::vector<int> handles;
  for (int i = 0; i < 4; ++i) {
    // Even turns are decoded and odd ones streamed, so the deletion has to end both kinds, plus a
    // duplicate of a decoded one.
    platform::SetSoundCreateDataType(i % 2 ? platform::SOUND_DATA_STREAMED : platform::SOUND_DATA_DECODED);
    handles.push_back(platform::LoadSoundFromMemory(wav.data(), wav.size(), 3));
    platform::PlaySound(handles.back(), true, true);
  }
  handles.push_back(platform::DuplicateSound(handles[0]));
  platform::PlaySound(handles.back(), true, true);
  // Proves the sounds were audible, without which the silence after the deletion would mean
  // nothing.
  EXPECT_GT(audio_test::Rms(Render(4000), 0, 4000), 0.1);
  EXPECT_EQ(platform::GetSoundHandleCount(), 5);
  EXPECT_EQ(platform::DeleteAllSounds(), 1);
  EXPECT_EQ(platform::GetSoundHandleCount(), 0);
  EXPECT_LT(audio_test::Rms(Render(4000), 0, 4000), 1e-6);
  for (int h : handles) {
    EXPECT_EQ(platform::IsSoundPlaying(h), -1);
    EXPECT_EQ(platform::PlaySound(h, false, true), 0);
    EXPECT_EQ(platform::GetSoundLengthSamples(h), -1);
  }
  int fresh = platform::LoadSoundFromMemory(wav.data(), wav.size(), 3);
  EXPECT_GT(fresh, handles.back()) << "a handle number was reused";
}

}  // namespace

// Sounds and MIDI still playing when the program exits are released by the sound layer's exit handler.
// The first load opens the default device (the null device in tests) as a game does, in a fresh process.
TEST(SoundExitTest, ProgramExitsCleanlyWithSoundsPlaying) {
  // This style runs the test program anew for the child, so it does not inherit a device or
  // threads from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::vector<uint8_t> wav = test::MakeWav(test::MakeSine(2, RATE, RATE, 441.0));
        int decoded = platform::LoadSoundFromMemory(wav.data(), wav.size(), 3);
        platform::SetSoundCreateDataType(platform::SOUND_DATA_STREAMED);
        int streamed = platform::LoadSoundFromMemory(wav.data(), wav.size(), 3);
        if (decoded < 0 || streamed < 0) std::exit(2);
        platform::PlaySound(decoded, true, true);
        platform::PlaySound(streamed, true, true);
        test::SmfTrack track;
        track.Note(0, 0, 60, 100, 960).End(960);
        std::vector<uint8_t> smf = test::WriteSmf(0, 480, {track});
        if (platform::LoadMidiPlayer() == 0) {
          // Reached only when the MIDI player loads; otherwise the exit is tested with the two
          // sounds alone.
          platform::MidiAddListFromMemory(smf.data(), int(smf.size()), 1, 1);
          platform::MidiPlay(1, 1, 0, 0, 0);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
