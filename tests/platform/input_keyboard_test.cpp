/*
 * Pushes made-up key and focus events at a hidden window and checks what the keyboard queries then
 * report. The tests push, pump and read in that order. Reading the whole table uses up any tap
 * that is waiting in it, so the number and order of the reads matter as much as the events do.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "input_fixture.h"
#include "platform/event_injection.h"
#include "platform/input/keyboard.h"
#include "platform/input/scan_codes.h"

namespace {

using KeyboardTest = test::PlatformWindowTest;

// Lists the codes whose table entry is not 0 in rising order, whatever order the keys were pressed
// in, so expected lists must be sorted. Each call is one read of the table and takes the pending
// taps with it.
std::vector<int> DownKeys() {
  uint8_t table[platform::KEY_TABLE_SIZE];
  platform::GetKeyboardTable(table);
  std::vector<int> down;
  for (int i = 0; i < platform::KEY_TABLE_SIZE; ++i)
    if (table[i]) down.push_back(i);
  return down;
}

TEST_F(KeyboardTest, PushedKeysSetTheirScanCodeInTheTable) {
  struct Case {
    const char* name;
    int scanCode;
  };
  // Keys with a twin elsewhere on the keyboard differ from it by 128: Keypad 8 is 72 and Up is 72
  // + 128 = 200.
  const Case cases[] = {{"Return", 28},      {"Escape", 1},  {"Space", 57},        {"Z", 44},
                        {"X", 45},           {"C", 46},      {"Up", 200},          {"Down", 208},
                        {"Left", 203},       {"Right", 205}, {"Keypad 8", 72},     {"Left Shift", 42},
                        {"Right Ctrl", 157}, {"F12", 88},    {"PrintScreen", 183}, {"Insert", 210}};
  for (const Case& c : cases) {
    ASSERT_TRUE(platform::PushKeyEvent(c.name, true)) << c.name;
    Pump();
    EXPECT_EQ(DownKeys(), std::vector<int>{c.scanCode}) << c.name << " down";
    // Without this release the key would still be down in the next case, whose list must hold
    // exactly one code.
    ASSERT_TRUE(platform::PushKeyEvent(c.name, false));
    Pump();
    EXPECT_TRUE(DownKeys().empty()) << c.name << " released";
  }
}

TEST_F(KeyboardTest, KeysHeldTogetherAreAllDownAndReleaseSeparately) {
  for (int code : {200, 205, 44}) ASSERT_TRUE(platform::PushScanCodeEvent(code, true));
  Pump();
  EXPECT_EQ(DownKeys(), (std::vector<int>{44, 200, 205}));
  platform::PushScanCodeEvent(platform::KIT_KEY_RIGHT, false);
  Pump();
  EXPECT_EQ(DownKeys(), (std::vector<int>{44, 200}));
  EXPECT_TRUE(platform::IsKeyDown(200));
  EXPECT_FALSE(platform::IsKeyDown(205));
  // Codes on either side of 0 to 255 answer "up" instead of failing.
  EXPECT_FALSE(platform::IsKeyDown(-1));
  EXPECT_FALSE(platform::IsKeyDown(256));
}

TEST_F(KeyboardTest, PrintScreenStateFollowsTheKey) {
  EXPECT_FALSE(platform::IsPrintScreenDown());
  platform::PushKeyEvent("PrintScreen", true);
  Pump();
  EXPECT_TRUE(platform::IsPrintScreenDown());
  platform::PushKeyEvent("PrintScreen", false);
  Pump();
  EXPECT_FALSE(platform::IsPrintScreenDown());
}

TEST_F(KeyboardTest, AKeyTappedBetweenTwoReadsIsDownForOneRead) {
  platform::PushScanCodeEvent(platform::KIT_KEY_RETURN, true);
  platform::PushScanCodeEvent(platform::KIT_KEY_RETURN, false);
  Pump();
  // This query gives the present state and leaves the tap pending, which is why the table read
  // after it still finds the key.
  EXPECT_FALSE(platform::IsKeyDown(platform::KIT_KEY_RETURN)) << "the key is up now";
  EXPECT_EQ(DownKeys(), std::vector<int>{platform::KIT_KEY_RETURN})
      << "pressed and released between two reads";
  EXPECT_TRUE(DownKeys().empty()) << "and seen by one read only";
  platform::PushScanCodeEvent(platform::KIT_KEY_RETURN, true);
  platform::PushScanCodeEvent(platform::KIT_KEY_RETURN, false);
  // No read comes between the tap and the focus loss, so the tap is still pending when the focus
  // goes.
  platform::PushWindowFocus(false);
  Pump();
  EXPECT_TRUE(DownKeys().empty()) << "a tap before the focus went away is dropped with it";
}

TEST_F(KeyboardTest, LosingTheFocusReleasesEveryKey) {
  platform::PushScanCodeEvent(platform::KIT_KEY_RETURN, true);
  platform::PushScanCodeEvent(platform::KIT_KEY_LSHIFT, true);
  Pump();
  ASSERT_EQ(DownKeys().size(), 2u);
  platform::PushWindowFocus(false);
  Pump();
  EXPECT_TRUE(DownKeys().empty()) << "keys released in another window never report their release";
}

TEST_F(KeyboardTest, ScanCodesWithoutAKeyCannotBePushed) {
  // 84 lies inside the range but has no key; 0 and 300 lie outside it.
  EXPECT_FALSE(platform::PushScanCodeEvent(84, true));
  EXPECT_FALSE(platform::PushScanCodeEvent(0, true));
  EXPECT_FALSE(platform::PushScanCodeEvent(300, true));
}

}  // namespace
