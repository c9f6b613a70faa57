/*
 * Checks the lookups between key names, SDL scancodes and the kit's scan codes for the US and
 * Japanese layouts. They are plain table queries, so no window or event pump is needed. In both
 * directions 0 stands for "no key", which lets unknown names and out-of-range numbers share one
 * answer.
 */
#include <gtest/gtest.h>

#include "platform/input/scan_codes.h"

namespace {

using platform::KitScanCodeFromKeyName;
using platform::KitScanCodeFromSdl;
using platform::LAYOUT_JAPANESE;
using platform::LAYOUT_US;
using platform::SdlScancodeFromKit;

// Every key the game names is checked against the key-name table in the runtime tests.

TEST(ScanCodesTest, KeysTheGameReadsMapToTheirScanCodes) {
  struct Case {
    const char* name;
    int kit;
  };
  // Main keys and their extended twins are 128 apart: Return is 28 and Keypad Enter 156, Left Ctrl
  // 29 and Right Ctrl 157.
  const Case cases[] = {
      {"Return", 28},      {"Escape", 1},       {"Space", 57},
      {"Z", 44},           {"X", 45},           {"C", 46},
      {"Up", 200},         {"Down", 208},       {"Left", 203},
      {"Right", 205},      {"Keypad 8", 72},    {"Keypad 2", 80},
      {"Keypad 4", 75},    {"Keypad 6", 77},    {"Keypad 0", 82},
      {"Left Ctrl", 29},   {"Right Ctrl", 157}, {"Left Shift", 42},
      {"Right Shift", 54}, {"F2", 60},          {"F10", 68},
      {"F11", 87},         {"F12", 88},         {"PrintScreen", 183},
      {"ScrollLock", 70},  {"Pause", 197},      {"Insert", 210},
      {"Delete", 211},     {"Backspace", 14},   {"Keypad Enter", 156},
      {"Keypad /", 181},   {"Left GUI", 219},   {"Right GUI", 220},
      {"=", 13},           {"Home", 199},       {"PageDown", 209},
  };
  for (const Case& c : cases) EXPECT_EQ(KitScanCodeFromKeyName(c.name, LAYOUT_US), c.kit) << c.name;
  EXPECT_EQ(KitScanCodeFromKeyName("NoSuchKey", LAYOUT_US), 0);
}

// The names passed in are the US labels of the keys, and the layout decides which number each
// gets. The same "=" is 13 in the US layout and 144 here.
TEST(ScanCodesTest, JapaneseLayoutNumbersKeysByWhatTheyType) {
  EXPECT_EQ(KitScanCodeFromKeyName("=", LAYOUT_JAPANESE), 144) << "the key that types ^";
  EXPECT_EQ(KitScanCodeFromKeyName("[", LAYOUT_JAPANESE), 145) << "the key that types @";
  EXPECT_EQ(KitScanCodeFromKeyName("'", LAYOUT_JAPANESE), 146) << "the key that types :";
  EXPECT_EQ(KitScanCodeFromKeyName("]", LAYOUT_JAPANESE), 26) << "the key that types [";
  EXPECT_EQ(KitScanCodeFromKeyName("Z", LAYOUT_JAPANESE), 44) << "letters do not move";
}

TEST(ScanCodesTest, CodesOutOfRangeMapToNothing) {
  // 0 and 512 sit just outside the SDL codes 1 to 511, as 0 and 256 do for the kit's 1 to 255.
  for (int sdl : {-1, 0, 512, 100000}) EXPECT_EQ(KitScanCodeFromSdl(sdl, LAYOUT_US), 0) << sdl;
  for (int kit : {-5, 0, 256, 1000}) EXPECT_EQ(SdlScancodeFromKit(kit, LAYOUT_US), 0) << kit;
  EXPECT_EQ(SdlScancodeFromKit(84, LAYOUT_US), 0) << "scan code 84 belongs to no key";
}

TEST(ScanCodesTest, NoTwoKeysShareAScanCodeExceptAliases) {
  // Aliases: the ISO hash key types what the US backslash types, SysRq is Print Screen, two mute keys.
  int seen[256] = {};
  int duplicates = 0;
  // Starts at 1 because 0 in `seen` marks a scan code that no key has claimed yet.
  for (int sdl = 1; sdl < 512; ++sdl)
    if (int kit = KitScanCodeFromSdl(sdl, LAYOUT_US)) {
      // The three exempt codes are the aliases: 43 backslash, 183 Print Screen and 160 mute.
      if (seen[kit] && kit != 43 && kit != 183 && kit != 160) {
        ADD_FAILURE() << "SDL keys " << sdl << " and " << seen[kit] << " share " << kit;
        ++duplicates;
      }
      seen[kit] = sdl;
    }
  EXPECT_EQ(duplicates, 0);
}

}  // namespace
