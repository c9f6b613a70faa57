/*
 * Checks how the font cache picks faces, makes handles on demand and recovers from failed
 * creations, with FakeFonts in place of the platform. A test writes basic data and the installed
 * faces first and then calls SetupFonts, which turns them into the default font, slot names and
 * glyph types. GetHandle then fills the rows of the global cache, indexed by size. The fake's
 * creation log and its count of delete-all calls show when the cache made a font or cleared
 * itself.
 */
#include "text/font_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/basic_data.h"
#include "fake_fonts.h"
#include "platform/font/font.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

class FontCacheTest : public test::FreshGameTest {
 protected:
  // The fonts_ member is built before this body runs and destroyed after the destructor body, so
  // the cache is replaced both times while the fake is in place.
  FontCacheTest() {
    InitBasicData();
    gFontCache = FontCache();
  }
  ~FontCacheTest() override { gFontCache = FontCache(); }

  // The setting is a signed byte, so values must lie in -128 to 127; it takes effect at the next
  // SetupFonts.
  void SetLanguage(int value) { gBasicData.bytes[BYTE_CHARSET] = int8_t(value); }

  test::FakeFonts fonts_;
};

// The first installed face of the language's chain wins. Language 101 counts as 1: Yu Gothic UI is
// missing, so Meiryo is taken. With nothing installed the chain still yields a name, and which of
// its faces that is depends on the language.
TEST_F(FontCacheTest, DefaultFontFollowsTheLanguageChainOverInstalledFonts) {
  struct Case {
    int language;
    std::vector<std::string> installed;
    std::string expected;
  } cases[] = {
      {1, {"Yu Gothic UI", "Meiryo"}, "Yu Gothic UI"},
      {0, {"Meiryo"}, "Meiryo"},
      {1, {}, "MS Gothic"},  // the last of the chain even when missing
      {-99, {}, "MS Gothic"},  // a negative value is "1 or less"
      {101, {"Meiryo"}, "Meiryo"},  // modulo 100
      {2, {}, "Malgun Gothic"},  // back to the first
      {2, {"Gulim"}, "Gulim"},
      {3, {"PMingLiu"}, "PMingLiu"},
      {3, {}, "Microsoft JhengHei"},
      {4, {"SimSun"}, "SimSun"},
      {4, {}, "Microsoft YaHei"},
      {5, {}, "Arial"},
      {5, {"Segoe UI"}, "Segoe UI"},
      {6, {"Times New Roman"}, "Times New Roman"},
      {7, {}, "Arial"},
  };
  for (const Case& c : cases) {
    // The default outlives a setup, so a new cache keeps one case's face out of the next.
    gFontCache = FontCache();
    fonts_.installed = {c.installed.begin(), c.installed.end()};
    SetLanguage(c.language);
    SetupFonts();
    EXPECT_EQ(gFontCache.defaultFontName, c.expected) << "language " << c.language;
    EXPECT_EQ(gSystem.fontFaceName, c.expected) << "language " << c.language;
    EXPECT_EQ(platform::GetDefaultFontFace(), c.expected) << "language " << c.language;
    EXPECT_EQ(gFontCache.slotNames[0], c.expected) << "an empty slot takes the default";
  }
}

TEST_F(FontCacheTest, LanguageEightOrMoreKeepsThePreviousDefaultAndSlotsTakeTheBasicDataNames) {
  SetLanguage(8);
  SetupFonts();
  EXPECT_EQ(gFontCache.defaultFontName, "") << "first setup without a chain";
  // Gives the cache a default that the setup under language 9 can keep.
  SetLanguage(1);
  fonts_.installed = {"Meiryo"};
  SetupFonts();
  // This face is not among the installed ones, yet the slot takes it: setup uses a basic-data name
  // as it stands.
  gBasicData.strings[STRING_FONT_0 + 1] = "Slot Face";
  SetLanguage(9);
  SetupFonts();
  EXPECT_EQ(gFontCache.defaultFontName, "Meiryo");
  EXPECT_EQ(gFontCache.slotNames, (std::vector<std::string>{"Meiryo", "Slot Face", "Meiryo", "Meiryo"}));
  EXPECT_EQ(gFontCache.codePage, 65001);
  EXPECT_EQ(gFontCache.charsets, (std::vector<int>{7, 7, 7, 7}));
  EXPECT_EQ(platform::GetDefaultFontSize(), 10);
  EXPECT_EQ(platform::GetDefaultFontThickness(), 5);
}

TEST_F(FontCacheTest, AntialiasSettingChoosesGlyphTypesModeAndRenderScale) {
  struct Case {
    int setting, plain, edged, mode, scale;
  } cases[] = {
      {0, 34, 35, 1, 100},
      {1, 0, 1, 0, 100},
      {2, 0, 1, 0, 200},  // the default mode stays as the previous setup left it
      {3, 0, 1, 0, 100},  // nothing more changes
  };
  // The cases share one cache and their order matters: setting 2 shows mode 0 only because setting
  // 1 left it there.
  for (const Case& c : cases) {
    gBasicData.bytes[BYTE_FONT_SMOOTHING] = int8_t(c.setting);
    SetupFonts();
    EXPECT_EQ(gFontCache.plainType, c.plain) << "setting " << c.setting;
    EXPECT_EQ(gFontCache.edgedType, c.edged) << "setting " << c.setting;
    EXPECT_EQ(gFontCache.defaultMode, c.mode) << "setting " << c.setting;
    EXPECT_EQ(gFontCache.renderScale, c.scale) << "setting " << c.setting;
  }
}

// Mode 0 uses types 0 and 1, mode 1 the cache's own pair, and other modes such as 7 or -1 fall to
// the default mode's row. A nonzero edge selects the second type of the pair, so edge 5 with mode
// -1 gives 35 in row 1.
TEST_F(FontCacheTest, HandlesAreMadeOncePerSlotEdgeModeAndSizeWithTheGlyphTypeOfTheirPair) {
  gBasicData.bytes[BYTE_FONT_SMOOTHING] = 0;  // the cache's own pair 34/35, default mode 1
  SetupFonts();
  struct Case {
    int slot, size, edge, mode, type, row;  // row: the mode whose table row serves the request
  } cases[] = {
      {0, 24, 0, 0, 0, 0}, {0, 24, 1, 0, 1, 0}, {1, 24, 9, 0, 1, 0}, {2, 24, 2, 1, 35, 1},
      {3, 12, 0, 1, 34, 1}, {0, 30, 0, 7, 34, 1}, {0, 30, 5, -1, 35, 1},
  };
  for (const Case& c : cases) {
    const size_t before = fonts_.creations.size();
    int handle = gFontCache.GetHandle(c.slot, c.size, 5, c.edge, c.mode);
    ASSERT_EQ(fonts_.creations.size(), before + 1) << "slot " << c.slot << " edge " << c.edge;
    EXPECT_EQ(fonts_.creations.back().type, c.type) << "edge " << c.edge << " mode " << c.mode;
    EXPECT_EQ(fonts_.creations.back().edge, c.edge);
    EXPECT_EQ(gFontCache.Row(c.slot, c.edge, c.row)[size_t(c.size)], handle);
    EXPECT_EQ(gFontCache.GetHandle(c.slot, c.size, 5, c.edge, c.mode), handle) << "made once";
    EXPECT_EQ(fonts_.creations.size(), before + 1);
  }
}

// A row starts with entries for sizes 0 to 199, and 0 marks a size not made yet. Size 250 needs
// index 250, so only that row grows, to 251.
TEST_F(FontCacheTest, ALargeSizeGrowsItsRowUntilTheNextClear) {
  SetupFonts();
  EXPECT_EQ(gFontCache.Row(0, 0, 0).size(), 200u);
  gFontCache.GetHandle(0, 250, 5, 0, 0);
  EXPECT_EQ(gFontCache.Row(0, 0, 0).size(), 251u);
  EXPECT_EQ(gFontCache.Row(0, 0, 1).size(), 200u);
  gFontCache.Clear();
  EXPECT_EQ(gFontCache.Row(0, 0, 0).size(), 200u);
  EXPECT_EQ(gFontCache.Row(0, 0, 0)[0], 0);
}

TEST_F(FontCacheTest, TheHundredAndFirstCreationIsServedAndTheNextRequestClearsFirst) {
  SetupFonts();
  const int clearsAfterSetup = fonts_.deleteAllCalls;
  // The limit is tested before a request is served: the last of these sees a count of 100 and
  // passes, and the request after it sees 101 and clears.
  for (int size = 1; size <= 101; ++size) gFontCache.GetHandle(0, size, 5, 0, 0);
  EXPECT_EQ(gFontCache.createdSinceClear, 101);
  EXPECT_EQ(fonts_.deleteAllCalls, clearsAfterSetup) << "101 creations without a clear";
  EXPECT_NE(gFontCache.Row(0, 0, 0)[101], 0);
  int again = gFontCache.GetHandle(0, 101, 5, 0, 0);  // already made, but the clear comes first
  EXPECT_EQ(fonts_.deleteAllCalls, clearsAfterSetup + 1);
  EXPECT_EQ(gFontCache.createdSinceClear, 1);
  EXPECT_EQ(gFontCache.Row(0, 0, 0)[1], 0) << "every other size is made again on demand";
  EXPECT_EQ(gFontCache.Row(0, 0, 0)[101], again);
}

TEST_F(FontCacheTest, AFailedCreationClearsAndRetriesThenFallsBackToTheDefaultFont) {
  fonts_.installed = {"Meiryo"};
  gBasicData.strings[STRING_FONT_0 + 2] = "Broken Face";
  SetupFonts();
  test::RuntimeErrorCapture reports;
  fonts_.failNext = 1;
  const int clears = fonts_.deleteAllCalls;
  EXPECT_GT(gFontCache.GetHandle(1, 300, 5, 0, 0), 0) << "the retry after a clear succeeds";
  EXPECT_EQ(fonts_.deleteAllCalls, clears + 1);
  // The clear cut the row back to 200 entries, so the retry has to make room for index 300 once
  // more.
  EXPECT_EQ(gFontCache.Row(1, 0, 0).size(), 301u) << "the row grows again after the clear";
  EXPECT_TRUE(reports.Reports().empty());

  // The tries are the slot's face, the same face after a clear, and then the default with the same
  // edge.
  fonts_.broken = {"Broken Face"};
  fonts_.creations.clear();
  int handle = gFontCache.GetHandle(2, 20, 5, 1, 0);
  EXPECT_GT(handle, 0);
  ASSERT_EQ(fonts_.creations.size(), 3u);
  EXPECT_EQ(fonts_.creations[0].face, "Broken Face");
  EXPECT_EQ(fonts_.creations[1].face, "Broken Face");
  EXPECT_EQ(fonts_.creations[2].face, "Meiryo");
  EXPECT_EQ(fonts_.creations[2].edge, 1);
  EXPECT_EQ(reports.Lines(), std::vector<std::string>{"Broken Face | This font was not generable. | "});
  EXPECT_TRUE(reports.Reports()[0].flushSaves);
  EXPECT_EQ(gFontCache.slotNames[2], "Meiryo") << "later requests use the default";
  // The clear between the tries also reset the count, so the handle from the first half is no
  // longer in it.
  EXPECT_EQ(gFontCache.createdSinceClear, 1) << "three tries count one creation";
}

// The state is 1 for an installed name, -1 for a missing one and 0 for an empty one. A name that
// cannot be used gives way to the slot's basic-data name, or to the default if that is empty.
TEST_F(FontCacheTest, SetFontSlotTakesInstalledNamesAndOtherwiseTheBasicDataOrDefault) {
  fonts_.installed = {"Meiryo", "Game Face"};
  gBasicData.strings[STRING_FONT_0 + 2] = "Data Face";
  SetupFonts();
  struct Case {
    int slot;
    std::string name;
    int flag;
    std::string active;  // slot 4: the default font name in effect
  } cases[] = {
      {0, "Game Face", 1, "Game Face"},
      {1, "Missing Face", -1, "Meiryo"},
      {2, "", 0, "Data Face"},
      {2, "Missing Face", -1, "Data Face"},
      {4, "Game Face", 1, "Game Face"},
      {4, "Missing Face", -1, "Meiryo"},
  };
  for (const Case& c : cases) {
    const int clears = fonts_.deleteAllCalls;
    SetFontSlot(c.slot, c.name);
    EXPECT_EQ(gSystem.fontNames[size_t(c.slot)], c.name) << "the stored name is kept for saving";
    EXPECT_EQ(gSystem.fontSlotStates[size_t(c.slot)], c.flag) << "slot " << c.slot << " " << c.name;
    // Slot 4 has no entry in slotNames, which holds four, so its effect is read from the system's
    // face name.
    EXPECT_EQ(c.slot < 4 ? gFontCache.slotNames[size_t(c.slot)] : gSystem.fontFaceName, c.active)
        << "slot " << c.slot << " " << c.name;
    EXPECT_EQ(fonts_.deleteAllCalls, clears + 1) << "the cache is cleared";
  }
}

}  // namespace
