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
#include "picture/picture_layout_share.h"
#include "picture/picture_list.h"
#include "picture/picture_move.h"
#include "picture/picture_queue.h"
#include "picture/picture_range.h"
#include "picture/picture_show.h"
#include "picture/picture_test_support.h"
#include "platform/graphics/recording.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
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
    gTextMeasureWatch = nullptr;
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

// Layouts that Measure makes (counted while a test watches).
int gLayouts = 0;
void CountLayouts() { gLayouts = 0, gTextMeasureWatch = [] { ++gLayouts; }; }

// Pictures 0..9999 shown with one 64 KiB text and a delay of 1 run their shows in one frame: the text is
// laid out once, and the pictures hold one copy of it (4 holders a picture) and one record of its lines.
TEST_F(PictureSharedTextTest, TenThousandDelayedStringShowsRunInOneFrameWithOneTextAndOneLayout) {
  const std::string text = LinesOfLetters(64 * 1024);
  ShowStringPictures(0, 9999, text, At(5, 6, 1));
  CountLayouts();
  UpdatePictures();  // the delay counts down
  EXPECT_EQ(gLayouts, 0);
  UpdatePictures();  // the shows run
  EXPECT_EQ(gLayouts, 1);
  ASSERT_EQ(gPictures.pictures.size(), 10000u);
  std::set<const char*> copies;
  std::set<const TextLineMetrics*> lines;
  for (const Zere_Picture& p : gPictures.pictures) {
    ASSERT_TRUE(p.queuedInts.empty());
    const TextObject& t = *p.textObject;
    for (const SharedText* held : {&p.text, &t.text, &t.sourceText, &t.appliedText}) copies.insert(held->data());
    lines.insert(t.lines.get());
  }
  EXPECT_EQ(copies.size(), 1u);
  EXPECT_EQ(lines.size(), 1u);
  const Zere_Picture& first = gPictures.pictures.front();
  EXPECT_EQ(first.text, text);
  EXPECT_EQ(first.text.Holders(), 40000);
  EXPECT_EQ(first.textObject->Lines().lineWidths.size(), 1024u) << "64 KiB of 64-byte lines";
}

// Delayed string shows that run in one frame end as the same pictures shown one by one, each measuring the
// text itself: the same save, line measurements, colours and reveal, also for a picture that held a longer
// text before, for a short text (held by each entry itself) and for a text with a control code.
TEST_F(PictureSharedTextTest, DelayedStringShowsEndAsPicturesShownOneByOne) {
  const std::string texts[] = {"Ab\nCde", std::string("Ab\x01\x05\x10", 5) + "\nCde and more than 15 bytes",
                               LinesOfLetters(300)};
  const auto shown = [](const std::string& text, int32_t delay) {
    gPictures = PictureList();
    ShowStringPictures(2, 2, "an earlier text\nof three\nlines and more", At(0, 0, 0));
    if (delay) ShowStringPictures(1, 3, text, At(7, 8, 1));
    UpdatePictures();  // the delay counts down
    for (int32_t n = 1; n <= 3 && !delay; ++n) ShowStringPictures(n, n, text, At(7, 8, 0));
    CountLayouts();
    UpdatePictures();  // the queued shows run
    const int layouts = gLayouts;
    gTextMeasureWatch = nullptr;
    return layouts;
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(shown(text, 0), 0) << text;
    const std::vector<uint8_t> alone = test::SavedBytes(gPictures);
    const PictureList one = gPictures;
    EXPECT_EQ(shown(text, 1), 1) << text << ": three pictures, one layout";
    EXPECT_EQ(test::SavedBytes(gPictures), alone) << text;
    for (size_t i = 0; i < 3; ++i) {
      const TextObject& want = *one.pictures[i].textObject;
      const TextObject& got = *gPictures.pictures[i].textObject;
      EXPECT_EQ(got.Lines(), want.Lines()) << text << " " << i;
      EXPECT_EQ(got.colorTable, want.colorTable) << text << " " << i;
      EXPECT_EQ(std::vector<double>({got.originX, got.originY, got.speed, got.displayCounter, got.previousCounter}),
                std::vector<double>({want.originX, want.originY, want.speed, want.displayCounter,
                                     want.previousCounter}))
          << text << " " << i;
    }
  }
}

// While a share is open, a picture takes the layout of the same text made under the same inputs: a copy of a
// long text or a short text of the same bytes. After the message font size changed the text is measured
// anew, to the size a picture shown alone gets.
TEST_F(PictureSharedTextTest, AShareKeepsALayoutForOneTextUnderTheSameInputs) {
  const SharedText longText = LinesOfLetters(200), copy = longText;
  gSystem.messageFontSize = 20;
  ShowStringPictures(9, 9, longText, At(0, 0, 0));
  const int32_t heightAt20 = test::PictureNumbered(9)->cellHeight;
  gSystem.messageFontSize = 12;
  gPictures = PictureList();
  for (int32_t n = 1; n <= 6; ++n) ShowStringPictures(n, n, "x", At(0, 0, 0));
  const struct {
    SharedText text;
    int fontSize;
    int layouts;  // counted from the start
  } shows[] = {{longText, 12, 1}, {copy, 12, 1}, {"Ab\nCde", 12, 2}, {std::string("Ab\nCde"), 12, 2},
               {copy, 20, 3}, {longText, 20, 3}};
  const PictureLayoutShare share;
  CountLayouts();
  for (int32_t n = 1; n <= 6; ++n) {
    gSystem.messageFontSize = shows[n - 1].fontSize;
    test::PictureNumbered(n)->ShowString(At(0, 0, 0), shows[n - 1].text);
    EXPECT_EQ(gLayouts, shows[n - 1].layouts) << n;
  }
  EXPECT_NE(test::PictureNumbered(1)->cellHeight, heightAt20);
  EXPECT_EQ(test::PictureNumbered(5)->cellHeight, heightAt20);
  EXPECT_EQ(test::PictureNumbered(6)->cellHeight, heightAt20);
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
