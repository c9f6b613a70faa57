/*
 * Installs a scripted set of devices and checks that the window, keyboard, mouse and pad queries
 * answer from it, then removes it and checks that they stop doing so. The script is shared by
 * pointer: the test edits it while installed, and some calls write back into it.
 */
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/pad.h"
#include "platform/input/scripted_devices.h"

namespace {

TEST(ScriptedDevicesTest, QueriesAnswerFromTheScriptUntilItIsRemoved) {
  platform::ScriptedDevices script;
  script.windowActive = false;
  script.keys[44] = 1;
  // A position off the screen must come back unchanged, neither scaled nor clamped.
  script.mouseX = -7, script.mouseY = 900, script.mouseButtons = platform::MOUSE_BUTTON_MIDDLE;
  script.wheel = 4;
  script.padPresent = true;
  // Buttons 1 and 2 (0x10 | 0x20). The bits are answered as given: the hat set to the right below
  // adds no direction bit.
  script.padBits = 0x30;
  script.pad.pov[0] = 9000;
  script.padType = platform::PAD_TYPE_PS_DUAL_SENSE;
  platform::SetScriptedDevices(&script);

  EXPECT_FALSE(platform::IsWindowActive());
  uint8_t table[platform::KEY_TABLE_SIZE];
  platform::GetKeyboardTable(table);
  EXPECT_EQ(table[44], 1);
  EXPECT_TRUE(platform::IsKeyDown(44));
  int x = 0, y = 0;
  platform::GetMousePosition(&x, &y);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, 900);
  EXPECT_EQ(platform::GetMouseButtons(), platform::MOUSE_BUTTON_MIDDLE);
  EXPECT_EQ(platform::ReadMouseWheel(), 4);
  EXPECT_EQ(platform::ReadMouseWheel(), 0) << "a read takes the notches";
  platform::SetCursorVisible(false);
  EXPECT_FALSE(script.cursorVisible);
  EXPECT_FALSE(platform::IsCursorVisible());
  EXPECT_EQ(platform::GetPadBits(), 0x30u);
  platform::PadState state;
  EXPECT_TRUE(platform::GetPadState(&state));
  EXPECT_EQ(state.pov[0], 9000);
  platform::PadXState xstate;
  EXPECT_FALSE(platform::GetPadXState(&xstate)) << "not an XInput pad";
  EXPECT_EQ(platform::GetPadType(), platform::PAD_TYPE_PS_DUAL_SENSE);
  platform::SetPadDeadZone(0.15);
  EXPECT_EQ(script.padDeadZone, 0.15);

  // The pad's bits and hat are still filled in, but absence wins over them.
  script.padPresent = false;
  EXPECT_EQ(platform::GetPadBits(), 0u) << "a script without a pad reads as no pad";
  EXPECT_FALSE(platform::GetPadState(&state));
  EXPECT_EQ(state.pov[0], platform::PAD_POV_CENTRED);
  EXPECT_EQ(platform::GetPadType(), -1);

  // The script is a local, so it must be removed before it goes out of scope. The checks above are
  // EXPECTs, so a failing one does not skip this call.
  platform::SetScriptedDevices(nullptr);
  EXPECT_TRUE(platform::IsWindowActive()) << "the window system answers again";
  EXPECT_FALSE(platform::IsKeyDown(44));
  EXPECT_EQ(platform::GetPadBits(), 0u);
}

}  // namespace
