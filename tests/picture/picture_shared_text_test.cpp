// One text shown by many string pictures is held once: the pictures and the queued shows of a range share its
// bytes and its line measurements, and saves of such pictures are those of pictures shown one by one. The
// queues' total is the count of the entries after every kind of change.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "authoring/save_record_writers.h"
#include "files/save_buffer.h"
#include "picture/picture_list.h"
#include "picture/picture_move.h"
#include "picture/picture_queue.h"
#include "picture/picture_range.h"
#include "picture/picture_show.h"
#include "picture/picture_test_support.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"
#include "support/fresh_game.h"
#include "text/text_object.h"

namespace {

// `bytes` of compiled text: lines of 63 letters, each ended by a line feed.
std::string LinesOfLetters(size_t bytes) {
  std::string text;
  for (size_t i = 0; i < bytes; ++i) text += i % 64 == 63 ? '\n' : char('a' + i % 26);
  return text;
}

PictureShowArgs At(int32_t x, int32_t y, int32_t delay) {
  PictureShowArgs a;
  a.x = x, a.y = y, a.opacity = 200, a.delay = delay;
  return a;
}

class PictureSharedTextTest : public test::FreshGameTest {
 protected:
  PictureSharedTextTest() {
    platform::UseRecordingGraphics(640, 480);
    gFrameStep = 1;
  }
  ~PictureSharedTextTest() override {
    gPictures = PictureList();
    platform::UseGlGraphics();
  }
};

// Pictures 0..9999 shown with one 64 KiB text: the picture's text and its text object's text, given text and
// applied text all point at one copy of the bytes (4 holders a picture), and all share one record of lines.
// Queued with a delay, the 10,000 entries hold that one copy too.
TEST_F(PictureSharedTextTest, ARangeOfTenThousandStringPicturesHoldsItsTextOnce) {
  const std::string text = LinesOfLetters(64 * 1024);
  for (const int32_t delay : {0, 1}) {
    gPictures = PictureList();
    ShowStringPictures(0, 9999, text, At(5, 6, delay));
    ASSERT_EQ(gPictures.pictures.size(), 10000u) << delay;
    std::set<const char*> copies;
    std::set<const TextLineMetrics*> lines;
    for (const Zere_Picture& p : gPictures.pictures) {
      if (delay) {
        ASSERT_EQ(p.queuedStrings.size(), 1u);
        copies.insert(p.queuedStrings[0][0].data());
        continue;
      }
      const TextObject& t = *p.textObject;
      for (const SharedText* held : {&p.text, &t.text, &t.sourceText, &t.appliedText}) copies.insert(held->data());
      lines.insert(t.lines.get());
    }
    EXPECT_EQ(copies.size(), 1u) << "copies of the text, delay " << delay;
    const Zere_Picture& first = gPictures.pictures.front();
    const SharedText& held = delay ? first.queuedStrings[0][0] : first.text;
    EXPECT_EQ(held, text) << delay;
    EXPECT_EQ(held.Holders(), delay ? 10000 : 40000) << delay;
    if (!delay) {
      EXPECT_EQ(lines.size(), 1u);
      EXPECT_EQ(first.textObject->Lines().lineWidths.size(), 1024u) << "64 KiB of 64-byte lines";
    }
  }
}

// Shown as a range or one by one, the same pictures save to the same bytes, and a load of them saves those
// bytes again.
TEST_F(PictureSharedTextTest, SharedTextPicturesSaveAsPicturesShownOneByOne) {
  const std::string text = std::string("Ab\x01\x05\x10", 5) + "\nCde";
  ShowStringPictures(1, 3, text, At(7, 8, 0));
  const std::vector<uint8_t> range = test::SavedBytes(gPictures);
  gPictures = PictureList();
  for (int32_t n = 1; n <= 3; ++n) ShowStringPictures(n, n, std::string(text), At(7, 8, 0));
  EXPECT_EQ(test::SavedBytes(gPictures), range);
  SaveBuffer b;
  test::BeginSaveRead(b, range, test::kCurrentSaveVersion);
  PictureList loaded;
  ASSERT_TRUE(loaded.Load(b, false));
  ASSERT_EQ(loaded.pictures.size(), 3u);
  EXPECT_EQ(loaded.pictures[2].text, text);
  EXPECT_EQ(test::SavedBytes(loaded), range);
}

// The total of all queues after each kind of change equals a count of the entries the pictures hold.
TEST_F(PictureSharedTextTest, TheQueueTotalIsTheCountOfTheEntries) {
  const auto counted = [] {
    int64_t entries = 0;
    for (const Zere_Picture& p : gPictures.pictures) entries += int64_t(p.queuedInts.size());
    return entries;
  };
  const struct {
    const char* change;
    void (*make)();
    int64_t entries;
  } changes[] = {
      {"a delayed range show of 1..4", [] { ShowStringPictures(1, 4, "Zere", At(0, 0, 3)); }, 4},
      {"delayed erases of 1..2", [] { for (int32_t n : {1, 2}) test::PictureNumbered(n)->Erase(0, 5, 0); }, 6},
      {"picture 1 copied to 10..12", [] { CopyPictures(10, 12, 1, 0); }, 12},
      {"picture 2 moved onto 11", [] { CopyPictures(11, 11, 2, 1); }, 10},
      {"picture 3's queue cleared", [] { ClearPictureQueue(*test::PictureNumbered(3)); }, 9},
      {"four updates: the shows ran, the erases wait", [] { for (int k = 0; k < 4; ++k) UpdatePictures(); }, 4},
      {"a load of the pictures into the emptied list, as a game's load does (queues are not saved)",
       [] {
         const std::vector<uint8_t> bytes = test::SavedBytes(gPictures);
         gPictures.Clear(false);
         SaveBuffer b;
         test::BeginSaveRead(b, bytes, test::kCurrentSaveVersion);
         ASSERT_TRUE(gPictures.Load(b, false));
       },
       0},
      {"a delayed show again", [] { ShowStringPictures(1, 2, "Zere", At(0, 0, 3)); }, 2},
      {"the title restart", [] { gPictures.Clear(true), gPictures = PictureList(); }, 0},
  };
  for (const auto& c : changes) {
    c.make();
    EXPECT_EQ(counted(), c.entries) << c.change;
    EXPECT_EQ(QueuedPictureCommands(), c.entries) << c.change;
  }
}

}  // namespace
