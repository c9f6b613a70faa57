// The keyboard table is filled from SDL's scancodes: every key the game can name must reach it.

#include <gtest/gtest.h>

#include "platform/input/scan_codes.h"
#include "runtime/key_names.h"

namespace {

using platform::KitScanCodeFromSdl;
using platform::LAYOUT_JAPANESE;
using platform::LAYOUT_US;
using platform::SdlScancodeFromKit;

// Keys that only the Japanese layout types: "^", "@" and ":".
bool IsJapaneseOnly(int scanCode) { return scanCode == 144 || scanCode == 145 || scanCode == 146; }

TEST(KeyScanCodesTest, EveryNamedKeyHasAnSdlKeyThatMapsBack) {
  int named = 0;
  for (int scanCode = 0; scanCode < 256; ++scanCode) {
    if (GetKeyName(scanCode) == "???") continue;
    ++named;
    const int us = SdlScancodeFromKit(scanCode, LAYOUT_US);
    const int japanese = SdlScancodeFromKit(scanCode, LAYOUT_JAPANESE);
    EXPECT_NE(japanese, 0) << "no Japanese-layout key gives " << GetKeyName(scanCode) << " (" << scanCode << ")";
    if (!IsJapaneseOnly(scanCode)) {
      EXPECT_NE(us, 0) << "no US-layout key gives " << GetKeyName(scanCode) << " (" << scanCode << ")";
    }
    for (auto [layout, sdl] : {std::pair{LAYOUT_US, us}, std::pair{LAYOUT_JAPANESE, japanese}}) {
      if (sdl != 0) {
        EXPECT_EQ(KitScanCodeFromSdl(sdl, layout), scanCode) << "round trip of " << GetKeyName(scanCode);
      }
    }
  }
  EXPECT_EQ(named, 100) << "the key-name table names 100 keys";
}

}  // namespace
