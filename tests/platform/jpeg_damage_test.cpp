// JPEG files as players' files are: damaged at their end or inside, written by other encoders (progressive,
// arithmetic-coded, with restart markers, CMYK and YCCK). A damaged picture is shown as libjpeg decodes it,
// except that the rows past where its data ended stay transparent, and it is refused when its data ended
// before half of its rows had arrived (a progressive file whose first scan is whole is shown as decoded).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/graphics/image_decode.h"
#include "platform/graphics/internal/jpeg_codec.h"
#include "support/allocation_limit.h"
#include "support/damaged_images.h"

namespace {

using platform::graphics::DecodedImage;
using platform::graphics::JpegForm;
using platform::graphics::JpegInks;
using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 64, kHeight = 256;  // sixteen bands of 16 rows (the MCU rows of 2 x 2 sampling)

// The same busy pattern in every 16-row band, so that each band takes about the same share of the data.
Bytes BandedPattern() {
  Bytes rgba;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int v = y % 16;
      rgba.insert(rgba.end(), {uint8_t(x * 37 + v * 11), uint8_t(x * x + v * 5), uint8_t((x ^ v) * 8), 255});
    }
  }
  return rgba;
}

Bytes Encode(const Bytes& samples, int width, int height, const JpegForm& form) {
  Bytes jpeg;
  EXPECT_TRUE(platform::graphics::EncodeJpeg(samples.data(), width, height, 90, &jpeg, form));
  return jpeg;
}

// The first scan's entropy-coded data: from the end of its header to the next marker that is no restart.
struct Span {
  size_t begin = 0, end = 0;
};
Span FirstScan(const Bytes& jpeg) {
  Span scan;
  for (size_t at = 2; at + 4 <= jpeg.size(); at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3])) {
    if (jpeg[at + 1] != 0xDA) continue;
    scan.begin = scan.end = at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    break;
  }
  while (scan.end + 1 < jpeg.size() && (jpeg[scan.end] != 0xFF || jpeg[scan.end + 1] == 0x00 ||
                                        (jpeg[scan.end + 1] >= 0xD0 && jpeg[scan.end + 1] <= 0xD7)))
    ++scan.end;
  return scan;
}

// Where the scan's restart marker number `index` (from 0) stands.
size_t RestartMarker(const Bytes& jpeg, int index) {
  const Span scan = FirstScan(jpeg);
  int seen = 0;
  for (size_t at = scan.begin; at + 1 < scan.end; ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] >= 0xD0 && jpeg[at + 1] <= 0xD7 && seen++ == index) return at;
  }
  ADD_FAILURE() << "no restart marker " << index;
  return 0;
}

Bytes CutScanAt(const Bytes& jpeg, double share) {
  const Span scan = FirstScan(jpeg);
  return Bytes(jpeg.begin(), jpeg.begin() + long(scan.begin + (scan.end - scan.begin) * share));
}

Bytes Edited(Bytes jpeg, size_t at, size_t erased, const Bytes& inserted) {
  jpeg.erase(jpeg.begin() + long(at), jpeg.begin() + long(at + erased));
  jpeg.insert(jpeg.begin() + long(at), inserted.begin(), inserted.end());
  return jpeg;
}

bool Decode(const Bytes& file, DecodedImage* image) {
  return platform::graphics::DecodeImage(file.data(), file.size(), image);
}

const uint8_t* Row(const DecodedImage& image, int y) {
  return image.rgba.data() + size_t(y) * image.width * 4;
}

struct Rows {
  int from = 0, to = 0;
};

TEST(JpegDamageTest, APictureIsShownAsDecodedUnlessItsDataEndedBeforeHalfItsRows) {
  const Bytes pattern = BandedPattern();
  const Bytes plain = Encode(pattern, kWidth, kHeight, {});
  const Bytes restarts = Encode(pattern, kWidth, kHeight, {.restartRows = 1});
  const Bytes arithmetic = Encode(pattern, kWidth, kHeight, {.arithmetic = true});
  Bytes junk = plain;
  for (int i = 0; i < 64; ++i) junk.push_back(uint8_t(i * 7 + 3));
  // Without the marker before band 3, libjpeg skips band 3's data to the next marker: band 3 is lost.
  const Bytes lostMarker = Edited(restarts, RestartMarker(restarts, 2), 2, {});
  // The marker before band 2 says it is the one before band 1: libjpeg skips to the next one, losing band 2.
  const Bytes misnumbered = Edited(restarts, RestartMarker(restarts, 1) + 1, 1, {0xD0});
  const Bytes progressive = Encode(pattern, kWidth, kHeight, {.progressive = true});
  const auto endless = [](const Bytes& jpeg) { return Bytes(jpeg.begin(), jpeg.end() - 2); };
  const struct {
    const char* name;
    Bytes file;
    const Bytes* whole;  // the undamaged file it was made from
    bool shown;
    Rows
        unlike;  // rows not compared with the whole file's: a spoilt band, or a progressive file's first scan
    Rows grey;   // rows libjpeg fills with mid-grey: in a band whose data was lost
    Rows clear;  // rows left transparent: past where the data ended
  } cases[] = {
      {"whole", plain, &plain, true, {}, {}},
      {"end marker missing", endless(plain), &plain, true, {}, {}},
      {"end marker zeroed", Edited(plain, plain.size() - 2, 2, {0, 0}), &plain, true, {}, {}},
      {"junk after the end", junk, &plain, true, {}, {}},
      // The data of band 4 of 16 is cut (64 rows decoded), then that of band 11 (176 rows) and band 12 (192
      // rows); the last row of the bands held takes its colours from the band below too, and is left out.
      {"cut at 30% of its data", CutScanAt(plain, 0.3), &plain, false, {}, {}},
      {"cut at 70% of its data", CutScanAt(plain, 0.7), &plain, true, {}, {}, {175, kHeight}},
      {"cut at 80% of its data", CutScanAt(plain, 0.8), &plain, true, {}, {}, {191, kHeight}},
      {"restart markers, whole", restarts, &restarts, true, {}, {}},
      {"restart marker lost", lostMarker, &restarts, true, {46, 66}, {50, 62}},
      {"restart marker misnumbered", misnumbered, &restarts, true, {30, 50}, {34, 46}},
      {"arithmetic, whole", arithmetic, &arithmetic, true, {}, {}},
      {"arithmetic, end marker missing", endless(arithmetic), &arithmetic, true, {}, {}},
      {"arithmetic, cut at 30%", CutScanAt(arithmetic, 0.3), &arithmetic, false, {}, {}},
      {"arithmetic, cut at 80%", CutScanAt(arithmetic, 0.8), &arithmetic, true, {}, {}, {191, kHeight}},
      // Cut inside its first scan (every block's mean), a progressive file is read as one of a single scan.
      {"progressive, cut at 80% of its first scan",
       CutScanAt(progressive, 0.8),
       &progressive,
       true,
       {0, 191},
       {},
       {191, kHeight}},
      {"progressive, cut at 30% of its first scan", CutScanAt(progressive, 0.3), &progressive, false, {}, {}},
  };
  for (const auto& c : cases) {
    DecodedImage whole, image;
    ASSERT_TRUE(Decode(*c.whole, &whole)) << c.name << ": the undamaged file is refused";
    ASSERT_EQ(Decode(c.file, &image), c.shown) << c.name << (c.shown ? " is refused" : " is shown");
    if (!c.shown) continue;
    ASSERT_EQ(image.width, kWidth) << c.name;
    ASSERT_EQ(image.height, kHeight) << c.name;
    for (int y = c.clear.from; y < c.clear.to; ++y)
      ASSERT_EQ(Bytes(Row(image, y), Row(image, y + 1)), Bytes(size_t(kWidth) * 4, 0))
          << c.name << ": row " << y << " past the data's end is not transparent";
    for (int y = 0; y < kHeight; ++y) {
      if ((y >= c.unlike.from && y < c.unlike.to) || (y >= c.clear.from && y < c.clear.to)) continue;
      ASSERT_EQ(Bytes(Row(image, y), Row(image, y + 1)), Bytes(Row(whole, y), Row(whole, y + 1)))
          << c.name << ": row " << y << " differs from the whole file's";
    }
    // The first MCU of a band whose data was lost decodes from the zero bits libjpeg supplies.
    for (int y = c.grey.from; y < c.grey.to; ++y) {
      for (int x = 18; x < kWidth; ++x) {
        const uint8_t* p = Row(image, y) + x * 4;
        ASSERT_EQ(Bytes(p, p + 4), Bytes({128, 128, 128, 255}))
            << c.name << ": pixel " << x << "," << y << " is not libjpeg's grey filling";
      }
    }
  }
}

// Four stripes of 96 x 16 in four colours, given as four inks (cyan, magenta, yellow, black) and as the RGB
// each shows: R = (255 - C) * (255 - K) / 255, and so on.
constexpr int kStripe = 96, kStripes = 4, kStripeHeight = 16;
constexpr uint8_t kInks[kStripes][4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {0, 0, 0, 128}, {64, 128, 0, 64}};
constexpr uint8_t kShown[kStripes][3] = {{255, 0, 0}, {0, 255, 0}, {127, 127, 127}, {143, 95, 191}};

// RGBA of the shown colours, or the inks (inverted: 255 for no ink, as the Adobe marker says).
Bytes Stripes(bool inks, bool inverted) {
  Bytes samples;
  for (int y = 0; y < kStripeHeight; ++y) {
    for (int x = 0; x < kStripe * kStripes; ++x) {
      const int c = x / kStripe;
      for (int i = 0; i < 4; ++i) {
        const uint8_t ink = inverted ? uint8_t(255 - kInks[c][i]) : kInks[c][i];
        samples.push_back(inks ? ink : i < 3 ? kShown[c][i] : uint8_t(255));
      }
    }
  }
  return samples;
}

Bytes EncodeStripes(bool inks, bool inverted, const JpegForm& form) {
  return Encode(Stripes(inks, inverted), kStripe * kStripes, kStripeHeight, form);
}

TEST(JpegDamageTest, ProgressiveAndFourInkPicturesShowTheirColours) {
  const Bytes progressive = EncodeStripes(false, false, {.progressive = true});
  const Span first = FirstScan(progressive);
  const struct {
    const char* name;
    Bytes file;
    bool shown;
  } cases[] = {
      {"progressive, whole", progressive, true},
      // The first scan holds every block's mean, which is all there is of a flat block.
      {"progressive, cut after its first scan",
       Bytes(progressive.begin(), progressive.begin() + long(first.end)), true},
      {"progressive, cut within the tables after its first scan",
       Bytes(progressive.begin(), progressive.begin() + long(first.end) + 5), true},
      {"progressive, cut within its first scan", CutScanAt(progressive, 0.5), false},
      {"CMYK with the Adobe marker (inverted inks)", EncodeStripes(true, true, {.inks = JpegInks::kCmyk}),
       true},
      {"YCCK with the Adobe marker (inverted inks)", EncodeStripes(true, true, {.inks = JpegInks::kYcck}),
       true},
      {"CMYK without the Adobe marker",
       EncodeStripes(true, false, {.inks = JpegInks::kCmyk, .adobeMarker = false}), true},
  };
  for (const auto& c : cases) {
    DecodedImage image;
    ASSERT_EQ(Decode(c.file, &image), c.shown) << c.name << (c.shown ? " is refused" : " is shown");
    if (!c.shown) continue;
    ASSERT_EQ(image.width, kStripe * kStripes) << c.name;
    ASSERT_EQ(image.height, kStripeHeight) << c.name;
    // The middle of each stripe: libjpeg smooths the blocks of a progressive file whose detail has not
    // arrived from their neighbours' means two blocks (32 columns) around, and blends subsampled colours
    // with the next sample.
    for (int y = 0; y < kStripeHeight; ++y) {
      for (int x = 0; x < kStripe * kStripes; ++x) {
        if (x % kStripe < 34 || x % kStripe >= 62) continue;
        const uint8_t* p = Row(image, y) + x * 4;
        const uint8_t* want = kShown[x / kStripe];
        for (int i = 0; i < 3; ++i) {
          ASSERT_LE(std::abs(p[i] - want[i]), 4) << c.name << ": pixel " << x << "," << y << " channel " << i
                                                 << " is " << int(p[i]) << " for " << int(want[i]);
        }
        ASSERT_EQ(p[3], 255) << c.name << ": pixel " << x << "," << y << " is not opaque";
      }
    }
  }
}

// A 16 x 16 picture whose header claims 8192 x 8192: its data ends within the first band of 16 rows, so the
// decode stops there, having held no more than that band's RGBA rows (16 x 8192 x 4 bytes).
TEST(JpegDamageTest, AClaimOfABigPictureOverLittleDataIsRefusedHoldingOneBand) {
  const Bytes claim = test::JpegClaiming(8192, 8192);
  ASSERT_FALSE(claim.empty());
  const size_t band = size_t(16) * 8192 * 4;
  test::ResetAllocationTally();
  DecodedImage image;
  EXPECT_FALSE(Decode(claim, &image)) << "the claim over 16 x 16 of data is shown";
  EXPECT_LE(test::LargestAllocation(), band) << "the refused decode held more than its first band";
  EXPECT_LE(test::AllocatedBytes(), 2 * band) << "the refused decode allocated more than its first band";
}

}  // namespace
