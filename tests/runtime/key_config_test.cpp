/*
 * Checks how key and button codes are stored in the three confirm, cancel and sub slots, turned
 * into names, and picked out of the current input. A keyboard code is the scan code plus 100, so
 * Z, scan 44, is 144; a pad code is 300 plus the button number, but its slot holds a bit mask.
 * Most tests walk a table of cases, writing the global slots, key tables or pad bits directly
 * before the call, so each case must set its own starting state.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "messages/language_guard.h"
#include "runtime/key_config.h"
#include "runtime/key_names.h"
#include "state/pressed_key.h"
#include "screen_settings.h"
#include "state/input_state.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

using Slots = std::array<int32_t, 3>;

class KeyConfigTest : public test::FreshGameTest {
 protected:
  void SetUp() override {
    // Both key tables are cleared because a key counts as new or held by comparing them; a
    // leftover entry in either would change which code a scan finds.
    std::memset(gInput.keys, 0, sizeof(gInput.keys));
    std::memset(gInput.prevKeys, 0, sizeof(gInput.prevKeys));
    gInput.padBits = 0;
  }
  // The range test leaves gTestPlay at 1, so the saved value is put back for the tests that
  // follow.
  void TearDown() override { gTestPlay = savedTestPlay_; }
  test::ScopedScreenSettings screen_{test::ScreenSettings{}};
  test::RuntimeErrorCapture reports_;
  // Read while the fixture is constructed, which is before SetUp and the test body, so it holds
  // the value from before the test changed it.
  int32_t savedTestPlay_ = gTestPlay;
};

// Assigning a value that another slot holds gives that slot the old value, so no two slots end up
// equal. With 144, 145, 146 stored, 145 to slot 0 finds 145 in slot 1 and moves 144 there. A slot
// outside 0..2 changes nothing.
TEST_F(KeyConfigTest, AssigningSwapsWithTheSlotThatHeldTheValue) {
  struct Case {
    const char* name;
    int code, slot;
    bool keyboard;
    Slots keys, pads;
  } cases[] = {
      {"X to confirm swaps with cancel", 145, 0, true, {145, 144, 146}, {0x10, 0x20, 0x40}},
      {"a free key just takes the slot", 128, 2, true, {144, 145, 128}, {0x10, 0x20, 0x40}},
      {"the value a slot already has", 145, 1, true, {144, 145, 146}, {0x10, 0x20, 0x40}},
      {"button 3 to confirm swaps with sub", 303, 0, false, {144, 145, 146}, {0x40, 0x20, 0x10}},
      {"button 20", 320, 1, false, {144, 145, 146}, {0x10, 0x800000, 0x40}},
      {"a slot outside 0..2", 150, 3, true, {144, 145, 146}, {0x10, 0x20, 0x40}},
      {"a negative slot", 302, -1, false, {144, 145, 146}, {0x10, 0x20, 0x40}},
  };
  for (const Case& c : cases) {
    // The defaults return before each case, as the expected slots are worked out from them and not
    // from the previous assignment.
    gSystem = Zere_System();
    AssignKeyConfig(c.code, c.slot, c.keyboard, nullptr);
    EXPECT_EQ(gSystem.keySlots, c.keys) << c.name;
    // Both sets are compared in each case, so a keyboard assignment that touched the pad slots, or
    // the reverse, would show.
    EXPECT_EQ(gSystem.padSlots, c.pads) << c.name;
  }
  Zere_System other;
  gSystem = Zere_System();
  AssignKeyConfig(146, 0, true, &other);
  EXPECT_EQ(other.keySlots, (Slots{146, 145, 144})) << "the record given is changed";
  EXPECT_EQ(gSystem.keySlots, (Slots{144, 145, 146})) << "and gSystem is not";
}

TEST_F(KeyConfigTest, CodesOutOfRangeStoreNothingAndAreReportedOnlyInTestPlay) {
  // The expected reports are the English texts, so the language is fixed for the whole test.
  test::LanguageGuard english(1);
  const std::string keyboardError = "ERROR: Set key(Kb) is outside the allowed range(100-355) |  | ";
  const std::string padError = "ERROR: Set key(Pad) is outside the allowed range(301-320) |  | ";
  struct Case {
    int code;
    bool keyboard;
    std::string report;
  } cases[] = {{356, true, keyboardError}, {99, true, keyboardError}, {0, true, keyboardError},
               {301, true, ""} /* in range for the keyboard */, {300, false, padError},
               {321, false, padError}, {144, false, padError}};
  for (int testPlay : {0, 1}) {
    gTestPlay = testPlay;
    for (const Case& c : cases) {
      gSystem = Zere_System();
      // Reports from the previous case would otherwise be counted against this one.
      reports_.Clear();
      AssignKeyConfig(c.code, 1, c.keyboard, nullptr);
      // An empty report marks the accepted code: 301 is scan code 201 for the keyboard and lands
      // in slot 1. The refused codes leave the defaults.
      const Slots keys = c.report.empty() ? Slots{144, c.code, 146} : Slots{144, 145, 146};
      EXPECT_EQ(gSystem.keySlots, keys) << c.code;
      EXPECT_EQ(gSystem.padSlots, (Slots{0x10, 0x20, 0x40})) << c.code;
      std::vector<std::string> expected;
      if (testPlay && !c.report.empty()) expected.push_back(c.report);
      EXPECT_EQ(reports_.Lines(), expected) << c.code << (testPlay ? " in test play" : "");
    }
  }
}

// A keyboard slot gives back its stored number unchanged, even one that names no key. A pad slot
// must hold exactly one button bit: 0x40 gives 303, while two bits, a direction bit or zero give
// code 0 and an empty name.
TEST_F(KeyConfigTest, SlotCodesAndNamesInBothLanguages) {
  struct Case {
    const char* name;
    int slot;
    bool keyboard;
    int32_t slotValue;  // written into the slot first
    int code;
    const char* japanese;
    const char* english;
  } cases[] = {
      {"default confirm key", 0, true, 144, 144, "Z", "Z"},
      {"left Ctrl", 0, true, 129, 129, "左Ctrl", "Left Ctrl"},
      {"up arrow", 1, true, 300, 300, "↑", "↑"},
      {"a key without a name", 2, true, 113, 113, "???", "???"},
      {"a stored code below the keys", 2, true, 50, 50, "???", "???"},
      {"a loaded slot at the lowest value", 0, true, INT32_MIN, INT32_MIN, "???", "???"},
      {"default cancel button", 1, false, 0x20, 302, "ボタン2", "Button 2"},
      {"sub button 3", 2, false, 0x40, 303, "ボタン3", "Button 3"},
      {"button 20", 0, false, 0x800000, 320, "ボタン20", "Button 20"},
      {"a direction bit", 0, false, 0x8, 0, "", ""},
      {"two buttons", 0, false, 0x30, 0, "", ""},
      {"no button", 0, false, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    // Written straight into the slot, past the range check of AssignKeyConfig, as a loaded value
    // could be. INT32_MIN matters because taking 100 from it in 32 bits would overflow.
    gSystem = Zere_System();
    (c.keyboard ? gSystem.keySlots : gSystem.padSlots)[c.slot] = c.slotValue;
    EXPECT_EQ(GetKeyConfigCode(c.slot, c.keyboard, nullptr), c.code) << c.name;
    {
      // The inner block ends this guard before the English one starts, so the two never overlap.
      test::LanguageGuard japanese(0);
      EXPECT_EQ(BuildKeyConfigName(c.slot, c.keyboard), c.japanese) << c.name;
    }
    test::LanguageGuard english(1);
    EXPECT_EQ(BuildKeyConfigName(c.slot, c.keyboard), c.english) << c.name;
  }
  for (int slot : {-1, 3}) {
    EXPECT_EQ(GetKeyConfigCode(slot, false, nullptr), 0) << slot;
    EXPECT_EQ(GetKeyConfigCode(slot, true, nullptr), 0) << slot;
    EXPECT_EQ(BuildKeyConfigName(slot, true), "") << slot;
  }
  Zere_System other;
  // 0x100 is bit 8, and button n sits at bit n + 3, hence button 5 and code 305.
  other.padSlots[1] = 0x100;
  EXPECT_EQ(GetKeyConfigCode(1, false, &other), 305) << "the record given is read";
}

TEST_F(KeyConfigTest, KeyNamesByScanCode) {
  struct Case {
    // A plain scan code, without the 100 that the slot codes add.
    int scanCode;
    const char* japanese;
    const char* english;
  } cases[] = {
      {1, "ESC", "ESC"},       {3, "2", "2"},          {10, "9", "9"},         {11, "0", "0"},
      {13, "???", "???"},      {28, "Enter", "Enter"}, {39, ";", ";"},         {42, "左Shift", "Left Shift"},
      {44, "Z", "Z"},          {55, "Num *", "Num *"}, {87, "F11", "F11"},     {125, "\\", "\\"},
      {146, ":", ":"},         {157, "右Ctrl", "Right Ctrl"}, {184, "右Alt", "Right Alt"},
      {208, "↓", "↓"},         {210, "???", "???"},    {211, "DEL", "DEL"},    {212, "???", "???"},
      {-1, "???", "???"},      {300, "???", "???"},
  };
  for (const Case& c : cases) {
    {
      test::LanguageGuard japanese(0);
      EXPECT_EQ(GetKeyName(c.scanCode), c.japanese) << c.scanCode;
    }
    test::LanguageGuard english(1);
    EXPECT_EQ(GetKeyName(c.scanCode), c.english) << c.scanCode;
  }
  int named = 0;
  // Each comparison adds 0 or 1; the total catches names lost or gained at scan codes the table
  // above doesn't list.
  for (int scan = 0; scan < 256; ++scan) named += GetKeyName(scan) != "???";
  EXPECT_EQ(named, 100) << "the table names 100 keys";
}

// Sets up two successive updates: a scan code only in now is newly pressed, one in both lists is
// held. The codes index the tables unchecked, so they must lie within them.
void HoldKeys(std::initializer_list<int> now, std::initializer_list<int> before) {
  std::memset(gInput.keys, 0, sizeof(gInput.keys));
  std::memset(gInput.prevKeys, 0, sizeof(gInput.prevKeys));
  for (int scan : now) gInput.keys[scan] = 1;
  for (int scan : before) gInput.prevKeys[scan] = 1;
}

// A nonzero code asks about that key alone; 0 scans upwards and returns the first match, so 45 and
// 16 together give 116. With remember or newOnly, keys already down before are passed over.
TEST_F(KeyConfigTest, PressedKeyCodeForTheKeyInputCommand) {
  struct Case {
    const char* name;
    std::initializer_list<int> now, before;
    bool remember, newOnly;
    // lastKey holds a bare scan code while code and result carry the added 100: finding 145 with
    // remember leaves 45 here.
    int lastKeyIn, code, result, lastKeyOut;
  } cases[] = {
      {"Enter by its code although the scan skips it", {28}, {}, false, false, 7, 128, 128, 7},
      {"a code that is up", {44}, {}, false, false, 7, 145, 0, 7},
      {"remember with a code clears lastKey", {28}, {}, true, false, 7, 128, 128, 0},
      {"the scan skips Enter and finds Z", {28, 44}, {}, false, false, 0, 0, 144, 0},
      {"the scan skips Shift, Space, Backspace, Caps and Kana", {42, 54, 57, 14, 58, 112}, {}, false, false, 0, 0, 0, 0},
      {"arrows lie beyond the scan", {200}, {}, false, false, 0, 0, 0, 0},
      {"lowest scan code first", {45, 16}, {}, false, false, 0, 0, 116, 0},
      {"Z held since before, any key", {44}, {44}, false, false, 0, 0, 144, 0},
      {"Z held since before, new only", {44}, {44}, false, true, 0, 0, 0, 0},
      {"new only skips the last key", {44, 45}, {}, false, true, 44, 0, 145, 0},
      {"remember records the new key", {44, 45}, {44}, true, false, 30, 0, 145, 45},
      {"nothing down clears lastKey", {}, {}, false, false, 44, 0, 0, 0},
  };
  for (const Case& c : cases) {
    HoldKeys(c.now, c.before);
    // The call changes lastKey through its argument, so each case works on its own copy.
    int lastKey = c.lastKeyIn;
    EXPECT_EQ(GetPressedKeyCode(c.remember, c.newOnly, lastKey, c.code), c.result) << c.name;
    EXPECT_EQ(lastKey, c.lastKeyOut) << c.name;
  }
}

// Unlike the key scan, newOnly doesn't move past the last button: with 2 and 5 down and lastPad
// 302 the result is 0, not 305. Asking for a code that is up also clears lastPad, where the key
// version leaves lastKey alone.
TEST_F(KeyConfigTest, PressedPadCodeForTheKeyInputCommand) {
  struct Case {
    const char* name;
    // The low four bits are directions and buttons start at 0x10, so 0xF alone yields no code.
    uint32_t bits;
    bool remember, newOnly;
    // lastPad keeps the full code, such as 302, not a bare button number.
    int lastPadIn, code, result, lastPadOut;
  } cases[] = {
      {"button 16 is never reported by its code", 0x100000, false, false, 0, 316, 0, 0},
      {"code 300", 0xFFFF0, false, true, 5, 300, 0, 0},
      {"a held code", 0x20, false, true, 0, 302, 302, 0},
      {"a held code remembered", 0x20, true, false, 0, 302, 302, 302},
      {"the held code that is lastPad", 0x20, false, true, 302, 302, 0, 302},
      {"an up code clears lastPad", 0x0, false, true, 302, 302, 0, 0},
      {"buttons 2 and 5 with lastPad 2, new only", 0x20 | 0x100, false, true, 302, 0, 0, 302},
      {"buttons 2 and 5 with neither flag", 0x20 | 0x100, false, false, 302, 0, 302, 0},
      {"first button remembered", 0x100 | 0x40000, true, false, 0, 0, 305, 305},
      {"button 16 lies beyond the scan", 0x100000, false, false, 0, 0, 0, 0},
      {"direction bits are no buttons", 0xF, false, false, 301, 0, 0, 0},
  };
  for (const Case& c : cases) {
    gInput.padBits = c.bits;
    int lastPad = c.lastPadIn;
    EXPECT_EQ(GetPressedPadCode(c.remember, c.newOnly, lastPad, c.code), c.result) << c.name;
    EXPECT_EQ(lastPad, c.lastPadOut) << c.name;
  }
}

}  // namespace
