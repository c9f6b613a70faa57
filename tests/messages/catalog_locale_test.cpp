/*
 * Tests the locale lookup by charset index and the name tables that share this index. The lookup
 * test changes the global gCharsetIndex, so it holds a guard that puts the old value back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "messages/locale_names.h"

namespace {

// Restores the index when the scope ends, even if the test leaves early.
class CharsetIndexGuard {
 public:
  CharsetIndexGuard() : saved_(gCharsetIndex.load()) {}
  ~CharsetIndexGuard() { gCharsetIndex = saved_; }

 private:
  int32_t saved_;
};

TEST(CatalogLocaleTest, CurrentLocaleNameFollowsTheCharsetIndex) {
  CharsetIndexGuard guard;
  EXPECT_EQ(DEFAULT_CHARSET_INDEX, 1);
  const struct {
    int32_t index;
    const char* name;
  } cases[] = {
      {0, "jpn_jpn.932"},
      {1, "jpn_jpn.932"},
      {2, "KOR_KOR.949"},
      {3, "cht_hkg.950"},
      {4, "chs_chn.936"},
      {5, "ENU_USA.1252"},
      {6, "DEU_DEU.1252"},
      {7, ""},
      {9, ""},
      // Outside the table: the initial entry, never a read past its end.
      {10, "jpn_jpn.932"},
      {1000, "jpn_jpn.932"},
      {-1, "jpn_jpn.932"},
      {INT_MIN, "jpn_jpn.932"},
      {INT_MAX, "jpn_jpn.932"},
  };
  for (const auto& c : cases) {
    gCharsetIndex = c.index;
    EXPECT_STREQ(CurrentLocaleName(), c.name) << "index " << c.index;
  }
}

TEST(CatalogLocaleTest, NameTablesRunParallel) {
  for (int i = 0; i < LOCALE_COUNT; ++i) {
    // Entries from 7 up exist but are empty, so index 9 yields an empty name while 10 falls back
    // to the initial entry.
    const bool named = i < 7;
    EXPECT_EQ(std::strlen(gLocaleNames[i]) > 0, named) << i;
    EXPECT_EQ(std::strlen(gCharsetNamesJapanese[i]) > 0, named) << i;
    EXPECT_EQ(std::strlen(gCharsetNamesEnglish[i]) > 0, named) << i;
    EXPECT_EQ(std::strlen(gCharsetCodePageNames[i]) > 0, named) << i;
  }
  // Index 3 is also the cht_hkg.950 locale, which shows that the rows line up.
  EXPECT_STREQ(gCharsetNamesEnglish[3], "Chinese (Traditional)");
  EXPECT_STREQ(gCharsetCodePageNames[2], "UHC");
  EXPECT_STREQ(gCharsetNamesJapanese[6], "西欧文字");
}

}  // namespace
