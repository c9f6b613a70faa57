#include <gtest/gtest.h>

#include <string>

#include "audio_test_support.h"
#include "authoring/byte_writer.h"
#include "authoring/ogg_pages.h"
#include "platform/audio/sound.h"

namespace {

using audio_test::LoopbackTest;
using audio_test::RATE;

class SoundDecoderTest : public LoopbackTest {};

TEST_F(SoundDecoderTest, OpusLoadsAtItsOwnRateWithItsLoopTags) {
  std::vector<uint8_t> opus =
      test::EncodeOggOpus(test::MakeSine(2, 48000, 24000, 440.0), {"LOOPSTART=4800", "LOOPLENGTH=9600"});
  platform::SetSoundCreateDataType(platform::SOUND_DATA_STREAMED);
  platform::SetSoundIgnoreLoopInfo(false);
  int h = platform::LoadSoundFromMemory(opus.data(), opus.size(), 3);
  ASSERT_GT(h, 0);
  EXPECT_EQ(platform::GetSoundFrequency(h), 48000);
  EXPECT_EQ(platform::GetSoundLengthSamples(h), 24000);
  EXPECT_EQ(platform::GetSoundLengthMs(h), 500);
  platform::PlaySound(h, true, true);
  std::vector<float> heard = audio_test::Render(RATE);  // 1 s: past the loop end (0.3 s) several times
  EXPECT_GT(audio_test::Rms(heard, RATE / 2, RATE), 0.2) << "the loop did not keep the sound going";
  EXPECT_EQ(platform::IsSoundPlaying(h), 1);
  int64_t position = platform::GetSoundPositionSamples(h);
  EXPECT_GE(position, 4800);
  EXPECT_LT(position, 14400) << "the position left the loop";
}

// 8-bit, 24-bit and float WAV data decode to the same 16-bit samples.
TEST_F(SoundDecoderTest, WavSampleFormats) {
  struct Case {
    const char* name;
    uint16_t format, bits;
    std::vector<uint8_t> bytes;
  };
  auto f32 = [](float v) { return test::ByteWriter().F32(v).Take(); };
  auto cat = [](std::vector<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Case cases[] = {
      {"8-bit", 1, 8, {128, 192, 64, 255}},
      {"24-bit", 1, 24, {0, 0, 0, 0, 0, 64, 0, 0, 192, 0xFF, 0xFF, 0x7F}},
      {"float", 3, 32, cat({f32(0.0f), f32(0.5f), f32(-0.5f), f32(2.0f)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ByteWriter w;
    w.Bytes("RIFF").U32(0).Bytes("WAVE").Bytes("fmt ").U32(16).U16(c.format).U16(1).U32(8000);
    w.U32(8000 * c.bits / 8)
        .U16(c.bits / 8)
        .U16(c.bits)
        .Bytes("data")
        .U32(uint32_t(c.bytes.size()))
        .Bytes(c.bytes);
    w.PatchU32(4, uint32_t(w.Size() - 8));
    int channels = 0;
    std::vector<int16_t> pcm = audio_test::DecodeReference(w.Data(), &channels);
    ASSERT_EQ(pcm.size(), 4u);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(pcm[0], 0);
    EXPECT_NEAR(pcm[1], 16384, 2);
    EXPECT_NEAR(pcm[2], -16384, 2);
    EXPECT_GE(pcm[3], 32512) << "full scale";
  }
}

// Damaged images never crash. A file cut short anywhere gives -1, and so does an Ogg file decoded whole with
// any byte changed (its page checksums tell); streamed, such a file may load and plays without its damaged
// page. A WAV file whose samples changed loads and plays them.
TEST_F(SoundDecoderTest, TruncatedAndDamagedImagesGiveMinusOne) {
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    bool flipsRefused;
  };
  const Case cases[] = {
      {"vorbis", test::EncodeOggVorbis(test::MakeSweep(2, RATE, RATE), {"LOOPSTART=100"}), true},
      {"opus", test::EncodeOggOpus(test::MakeSweep(2, 48000, 48000)), true},
      {"wav", test::MakeWav(test::MakeSweep(2, RATE, 2000), 10, 500), false},
  };
  for (int dataType : {platform::SOUND_DATA_DECODED, platform::SOUND_DATA_STREAMED}) {
    platform::SetSoundCreateDataType(dataType);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dataType == platform::SOUND_DATA_STREAMED ? ", streamed" : ""));
      const std::vector<uint8_t>& image = c.image;
      ASSERT_GT(platform::LoadSoundFromMemory(image.data(), image.size(), 3), 0) << "the whole file";
      for (size_t cut : {size_t(0), size_t(4), size_t(12), size_t(30), size_t(44), size_t(100),
                         image.size() / 2, image.size() - 100, image.size() - 1}) {
        EXPECT_EQ(platform::LoadSoundFromMemory(image.data(), cut, 3), -1) << "loaded when cut at " << cut;
      }
      for (size_t i = 0; i < image.size(); i += image.size() / 80 + 1) {
        std::vector<uint8_t> damaged = image;
        damaged[i] ^= 0x5A;
        int h = platform::LoadSoundFromMemory(damaged.data(), damaged.size(), 3);
        if (c.flipsRefused && dataType == platform::SOUND_DATA_DECODED) {
          EXPECT_EQ(h, -1) << "loaded with byte " << i << " changed";
        }
        if (h > 0) platform::PlaySound(h, true, true);
      }
      audio_test::Render(4096);
      platform::DeleteAllSounds();
    }
  }
  const std::string garbage = "not a sound file at all, just text";
  EXPECT_EQ(platform::LoadSoundFromMemory(garbage.data(), garbage.size(), 3), -1);
  EXPECT_EQ(platform::LoadSoundFromMemory(nullptr, 0, 3), -1);
}

// A streamed sound is not read through at load: with a byte changed inside a page of sound data it loads, and
// the decoder skips that page where it plays (a short gap) and plays on to the end. Decoded whole at load,
// the same file is refused.
TEST_F(SoundDecoderTest, AStreamedSoundSkipsADamagedPageWhereItPlays) {
  constexpr int FRAMES = RATE * 5;
  const std::vector<uint8_t> whole = test::EncodeOggVorbis(test::MakeMusicLikeClip(2, RATE, 5));
  const std::vector<test::OggPacketStart> packets = test::OggPacketStarts(whole);
  ASSERT_GT(packets.size(), 20u);
  std::vector<uint8_t> image = whole;
  image[packets[packets.size() / 2].offset + 1] ^= 0x5A;  // inside a packet halfway through the sound
  platform::SetSoundCreateDataType(platform::SOUND_DATA_DECODED);
  EXPECT_EQ(platform::LoadSoundFromMemory(image.data(), image.size(), 3), -1) << "decoded whole";
  platform::SetSoundCreateDataType(platform::SOUND_DATA_STREAMED);
  const int h = platform::LoadSoundFromMemory(image.data(), image.size(), 3);
  ASSERT_GT(h, 0) << "streamed";
  EXPECT_EQ(platform::GetSoundLengthSamples(h), FRAMES);
  platform::PlaySound(h, false, true);
  const std::vector<float> heard = audio_test::Render(FRAMES + RATE / 2);
  int channels = 0;
  const std::vector<int16_t> reference = audio_test::DecodeReference(whole, &channels);
  EXPECT_GT(audio_test::FirstMismatch(heard, reference, 2.0f / 1024), FRAMES / 4) << "the start is not heard";
  EXPECT_GT(audio_test::Rms(heard, FRAMES * 3 / 4, FRAMES * 7 / 8), 0.05) << "it stopped at the damage";
  EXPECT_EQ(platform::IsSoundPlaying(h), 0) << "it did not play to its end";
}

// A setup header that reads but whose codebook makes no whole prefix code cannot set up a decoder: refused
// at load, in either mode, instead of failing only once the sound plays (where the seek after the failed
// read set the decoder up again on emptied codebooks and divided by zero).
TEST_F(SoundDecoderTest, VorbisCodebookThatMakesNoWholeCodeIsRefused) {
  const struct {
    const char* name;
    int delta;
  } cases[] = {{"one codeword too many", -1}, {"a gap in the tree", +1}};
  for (const auto& c : cases) {
    std::vector<uint8_t> image =
        test::EncodeOggVorbis(test::MakeSweep(1, 22050, 2000), {"LOOPSTART=100"}, 0.0f);
    ASSERT_TRUE(test::ChangeFirstVorbisCodewordLength(&image, c.delta))
        << c.name << ": another header layout";
    // Alone, as the second link of a chain, and as a link after junk that follows a whole stream (the
    // page walk stops at the junk; the decoder would still find the link).
    const std::vector<uint8_t> good = test::EncodeOggVorbis(test::MakeSweep(1, 22050, 2000), {}, 0.0f);
    const std::string junk = "junk between the links";
    std::vector<uint8_t> chained = good, afterJunk = good;
    chained.insert(chained.end(), image.begin(), image.end());
    afterJunk.insert(afterJunk.end(), junk.begin(), junk.end());
    afterJunk.insert(afterJunk.end(), image.begin(), image.end());
    for (const std::vector<uint8_t>* file : {&image, &chained, &afterJunk}) {
      for (int dataType : {platform::SOUND_DATA_DECODED, platform::SOUND_DATA_STREAMED}) {
        platform::SetSoundCreateDataType(dataType);
        const int h = platform::LoadSoundFromMemory(file->data(), file->size(), 3);
        EXPECT_EQ(h, -1) << c.name << ": loaded as data type " << dataType << ", file of " << file->size();
        if (h > 0) {
          platform::PlaySound(h, true, true);
          platform::SetSoundPositionSamples(h, 1000);
          audio_test::Render(4096);
        }
      }
    }
  }
}

// An Ogg length comes from the last page position of each chained link: a damaged link claiming far more than
// any sound is refused instead of overflowing the sizes and milliseconds computed from it.
TEST_F(SoundDecoderTest, OggLengthBeyondAnySoundIsRefused) {
  const struct {
    const char* name;
    std::vector<uint8_t> image;
  } cases[] = {
      {"vorbis", test::EncodeOggVorbis(test::MakeSweep(2, RATE, 4000))},
      {"opus", test::EncodeOggOpus(test::MakeSweep(2, 48000, 4800))},
  };
  for (const auto& c : cases) {
    for (int64_t granule : {int64_t(1) << 41, int64_t(0x7123456789ABCDEF)}) {
      std::vector<uint8_t> second = c.image;  // a second link, ending at the damaged position
      ASSERT_TRUE(test::SetLastOggGranule(&second, granule)) << c.name;
      std::vector<uint8_t> image = c.image;
      image.insert(image.end(), second.begin(), second.end());
      for (int dataType : {platform::SOUND_DATA_DECODED, platform::SOUND_DATA_STREAMED}) {
        platform::SetSoundCreateDataType(dataType);
        const int h = platform::LoadSoundFromMemory(image.data(), image.size(), 3);
        EXPECT_EQ(h, -1) << c.name << " claiming " << granule << " frames loaded as data type " << dataType;
        if (h > 0) platform::GetSoundLengthMs(h);
      }
    }
  }
}

// Bytes after the end of the last stream (a tag some tools append) do not make a whole file damaged.
TEST_F(SoundDecoderTest, BytesAfterTheLastOggPageAreIgnored) {
  std::vector<uint8_t> image = test::EncodeOggVorbis(test::MakeSweep(2, RATE, 4000));
  std::string tail = "TAG trailing bytes that are no Ogg page";
  image.insert(image.end(), tail.begin(), tail.end());
  int h = platform::LoadSoundFromMemory(image.data(), image.size(), 3);
  ASSERT_GT(h, 0);
  EXPECT_EQ(platform::GetSoundLengthSamples(h), 4000);
}

}  // namespace

namespace {

// Two streams one after the other, the second given another serial number.
std::vector<uint8_t> ChainOf(std::vector<uint8_t> chain, std::vector<uint8_t> next) {
  for (size_t at = 0; at + 27 <= next.size();) {  // every page header: its serial number
    next[at + 14] ^= 1;
    size_t body = 0;
    for (size_t i = 0; i < next[at + 26]; ++i) body += next[at + 27 + i];
    at += 27 + next[at + 26] + body;
  }
  test::SetOggChecksums(&next);
  chain.insert(chain.end(), next.begin(), next.end());
  return chain;
}

// Two sweeps chained, `first` and `second` frames long.
std::vector<uint8_t> ChainOfTwoStreams(int first, int second) {
  return ChainOf(test::EncodeOggVorbis(test::MakeSweep(2, RATE, first)),
                 test::EncodeOggVorbis(test::MakeSweep(2, RATE, second)));
}

// A chained file plays its links one after the other, whole, loaded either way: its length is the sum of
// theirs and its samples are theirs decoded alone. (Links of over one page each: the decoding library starts
// a chain whose first link is one audio page on its second link.)
TEST_F(SoundDecoderTest, ChainedLinksPlayOneAfterTheOther) {
  const std::vector<uint8_t> first = test::EncodeOggVorbis(test::MakeMusicLikeClip(2, RATE, 1));
  const std::vector<uint8_t> second = test::EncodeOggVorbis(test::MakeMusicLikeClip(2, RATE, 2));
  int channels = 0;
  std::vector<int16_t> expected = audio_test::DecodeReference(first, &channels);
  const std::vector<int16_t> tail = audio_test::DecodeReference(second, &channels);
  expected.insert(expected.end(), tail.begin(), tail.end());
  const std::vector<uint8_t> chain = ChainOf(first, second);
  EXPECT_EQ(audio_test::DecodeReference(chain, &channels), expected);
  for (int dataType : {platform::SOUND_DATA_DECODED, platform::SOUND_DATA_STREAMED}) {
    platform::SetSoundCreateDataType(dataType);
    const int h = platform::LoadSoundFromMemory(chain.data(), chain.size(), 3);
    ASSERT_GT(h, 0) << "data type " << dataType;
    EXPECT_EQ(platform::GetSoundLengthSamples(h), int64_t(expected.size() / 2)) << "data type " << dataType;
    platform::PlaySound(h, false, true);
    const std::vector<float> heard = audio_test::Render(int(expected.size() / 2) + 1024);
    EXPECT_EQ(audio_test::FirstMismatch(heard, expected, 2.0f / 1024), -1) << "data type " << dataType;
    platform::DeleteSound(h);
  }
}

// A streamed Vorbis file of one stream takes its rate, channels, length and loop tags from its first and last
// pages and leaves opening the decoder for later; what it tells and plays is what the decoder gives. Images it
// cannot read that way give null, for the caller to open a decoder at once.
TEST(DeferredVorbisSourceTest, AgreesWithTheDecoderOrDeclines) {
  using platform::audio::FileLoopInfo;
  using platform::audio::PcmSource;
  std::vector<uint8_t> damagedEnd = test::EncodeOggVorbis(test::MakeSweep(1, 22050, 9000));
  damagedEnd[damagedEnd.size() - 3] ^= 0x5A;  // inside the last page, whose checksum now fails
  const std::vector<uint8_t> chain = ChainOfTwoStreams(3000, 5000);
  const std::string longComment = "ARTIST=" + std::string(9000, 'x');  // the comment header spans pages
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    bool deferred;
  };
  const Case cases[] = {
      {"mono with loop tags",
       test::EncodeOggVorbis(test::MakeSweep(1, 22050, 30000), {"LOOPSTART=1000", "LOOPLENGTH=500"}), true},
      {"stereo, no tags", test::EncodeOggVorbis(test::MakeSweep(2, RATE, 12345)), true},
      {"comment over pages",
       test::EncodeOggVorbis(test::MakeSweep(2, 32000, 8000), {longComment, "LOOPLENGTH=77"}), true},
      {"last page damaged", damagedEnd, false},
      {"chain of two streams", chain, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = std::make_shared<const std::vector<uint8_t>>(c.image);
    FileLoopInfo deferredLoop, decoderLoop;
    std::unique_ptr<PcmSource> deferred = platform::audio::OpenDeferredVorbisSource(image, &deferredLoop);
    if (!c.deferred) {
      EXPECT_EQ(deferred, nullptr);
      continue;
    }
    std::unique_ptr<PcmSource> decoder = platform::audio::OpenVorbisDecoder(image, &decoderLoop);
    ASSERT_NE(deferred, nullptr);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(deferred->Format().channels, decoder->Format().channels);
    EXPECT_EQ(deferred->Format().sampleRate, decoder->Format().sampleRate);
    EXPECT_EQ(deferred->Format().frames, decoder->Format().frames);
    EXPECT_EQ(deferredLoop.start, decoderLoop.start);
    EXPECT_EQ(deferredLoop.length, decoderLoop.length);
    deferred->Prepare();
    const int channels = decoder->Format().channels;
    for (int64_t at : {int64_t(0), decoder->Format().frames / 3}) {
      std::vector<int16_t> a(size_t(2048 * channels)), b(a.size());
      ASSERT_TRUE(deferred->Seek(at) && decoder->Seek(at));
      ASSERT_EQ(deferred->Read(a.data(), 2048), decoder->Read(b.data(), 2048));
      EXPECT_EQ(a, b) << "different samples from frame " << at;
    }
  }
}

// Through the sound handles, a streamed file deferred at load tells the length of the decoded sound and
// plays what its decoder gives.
TEST_F(SoundDecoderTest, StreamedVorbisLengthAndSoundMatchTheDecodedSound) {
  const std::vector<uint8_t> image = test::EncodeOggVorbis(test::MakeSweep(2, RATE, 20000));
  platform::SetSoundCreateDataType(platform::SOUND_DATA_STREAMED);
  int streamed = platform::LoadSoundFromMemory(image.data(), image.size(), 3);
  platform::SetSoundCreateDataType(platform::SOUND_DATA_DECODED);
  int decoded = platform::LoadSoundFromMemory(image.data(), image.size(), 3);
  ASSERT_GT(streamed, 0);
  ASSERT_GT(decoded, 0);
  EXPECT_EQ(platform::GetSoundLengthSamples(streamed), 20000);
  EXPECT_EQ(platform::GetSoundLengthSamples(decoded), 20000);
  int channels = 0;
  std::vector<int16_t> expected = audio_test::DecodeReference(image, &channels);
  ASSERT_EQ(channels, 2);
  expected.resize(2 * 2000);
  platform::PlaySound(streamed, false, true);
  EXPECT_EQ(audio_test::FirstMismatch(audio_test::Render(4096), expected, 2.0f / 32768), -1);
}

}  // namespace
