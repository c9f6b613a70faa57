/*
 * Attaches virtual joysticks and controllers, sets their raw inputs and checks the scaled state,
 * the packed bits, the XInput-style state and the pad type read from them. Device arrival, input
 * changes and removal are each followed by a pump before the next read. The same physical input
 * lands on different fields depending on the vendor and product ids, which the family tests
 * compare.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/event_injection.h"
#include "platform/input/pad.h"

namespace {

// Detaches the pad before the base class quits the platform. This also runs after tests that
// attached nothing or had already detached, so detaching must be harmless without a pad.
class PadTest : public test::PlatformWindowTest {
 protected:
  void TearDown() override {
    platform::DetachVirtualPad();
    test::PlatformWindowTest::TearDown();
  }
  void Attach(bool controller, int axes, int buttons, int hats) {
    if (!platform::AttachVirtualPad(controller, axes, buttons, hats)) GTEST_SKIP() << "no virtual pads here";
    // Lets the platform take in the new device before a test moves its axes or buttons.
    Pump();
  }
};

TEST_F(PadTest, WithoutAPadEverythingReadsAsNoPad) {
  platform::PadState state;
  // A stale value, to show that a failed query still resets the state: axes to 0 and hats to
  // centred.
  state.x = 5;
  EXPECT_FALSE(platform::GetPadState(&state));
  EXPECT_EQ(state.x, 0);
  for (int pov : state.pov) EXPECT_EQ(pov, platform::PAD_POV_CENTRED);
  EXPECT_EQ(platform::GetPadBits(), 0u);
  platform::PadXState x;
  EXPECT_FALSE(platform::GetPadXState(&x));
  // -1 means no pad at all, which differs from PAD_TYPE_UNKNOWN, the answer for a pad that is
  // present but not recognised.
  EXPECT_EQ(platform::GetPadType(), -1);
  EXPECT_EQ(platform::GetPadName(), "");
}

TEST_F(PadTest, JoystickAxesAreScaledWithTheDeadZone) {
  Attach(false, 8, 32, 4);
  platform::SetPadDeadZone(0.0);
  struct Case {
    int raw, scaled;
  };
  // Raw travel maps to -1000..1000, and both ends reach the full value although the raw range is
  // lopsided. 16384 * 1000 / 32767 is about 500.02 and reads as 500; -3277 gives about -100.01 and
  // reads as -100.
  for (const Case& c :
       {Case{0, 0}, Case{32767, 1000}, Case{-32768, -1000}, Case{16384, 500}, Case{-3277, -100}}) {
    // The eight axes get the same value, so this loop checks the scaling and not which axis feeds
    // which field.
    for (int axis = 0; axis < 8; ++axis) platform::SetVirtualPadAxis(axis, c.raw);
    Pump();
    platform::PadState s;
    ASSERT_TRUE(platform::GetPadState(&s));
    for (int v : {s.x, s.y, s.z, s.rx, s.ry, s.rz, s.slider[0], s.slider[1]}) EXPECT_EQ(v, c.scaled) << c.raw;
  }
  // A dead zone of 0.15 covers 150 of the 1000 steps, so 122 falls inside it and reads as 0.
  platform::SetPadDeadZone(0.15);
  platform::SetVirtualPadAxis(0, 4000);  // 122 of 1000: inside the dead zone
  platform::SetVirtualPadAxis(1, -32768);
  Pump();
  platform::PadState s;
  platform::GetPadState(&s);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, -1000) << "full travel stays full";
  // The mask keeps the four direction bits, as button bits start at 0x10. Negative y is up.
  EXPECT_EQ(platform::GetPadBits() & 0xF, platform::PAD_UP);
}

TEST_F(PadTest, HatsGivePovValuesAndDirectionBits) {
  Attach(false, 2, 4, 4);
  platform::SetPadDeadZone(0.15);
  struct Case {
    int hat, pov;
    uint32_t bits;
  };
  // Hat bits are 1 up, 2 right, 4 down and 8 left. The POV value is the angle clockwise from up in
  // hundredths of a degree: down and left together are 225 degrees, so 22500.
  const Case cases[] = {{0, -1, 0},
                        {1, 0, platform::PAD_UP},
                        {1 | 2, 4500, platform::PAD_UP | platform::PAD_RIGHT},
                        {2, 9000, platform::PAD_RIGHT},
                        {4 | 2, 13500, platform::PAD_DOWN | platform::PAD_RIGHT},
                        {4, 18000, platform::PAD_DOWN},
                        {4 | 8, 22500, platform::PAD_DOWN | platform::PAD_LEFT},
                        {8, 27000, platform::PAD_LEFT},
                        {1 | 8, 31500, platform::PAD_UP | platform::PAD_LEFT}};
  for (const Case& c : cases) {
    platform::SetVirtualPadHat(0, c.hat);
    // The third hat is held right throughout. It must show in pov[2] but not in the direction
    // bits: in the first case the hat 0 is centred and the bits are 0 despite it.
    platform::SetVirtualPadHat(2, 2);
    Pump();
    platform::PadState s;
    ASSERT_TRUE(platform::GetPadState(&s));
    EXPECT_EQ(s.pov[0], c.pov) << "hat bits " << c.hat;
    EXPECT_EQ(s.pov[1], -1);
    EXPECT_EQ(s.pov[2], 9000);
    EXPECT_EQ(platform::GetPadBits(), c.bits) << "hat bits " << c.hat;
  }
}

TEST_F(PadTest, ButtonsAreBytesAndBits) {
  Attach(false, 2, 32, 0);
  // Indexes count from 0. Button 27 gives 0x10 << 27 = 0x80000000, the top bit of the word, so
  // button 31 shows in the byte array alone.
  for (int b : {0, 1, 10, 27, 31}) platform::SetVirtualPadButton(b, true);
  Pump();
  platform::PadState s;
  ASSERT_TRUE(platform::GetPadState(&s));
  for (int b = 0; b < 32; ++b)
    EXPECT_EQ(s.buttons[b] != 0, b == 0 || b == 1 || b == 10 || b == 27 || b == 31) << b;
  EXPECT_EQ(platform::GetPadBits(), 0x10u | 0x20u | 0x4000u | 0x80000000u)
      << "button k is bit 0x10 << k; buttons past 28 have no bit";
  EXPECT_EQ(platform::GetPadType(), platform::PAD_TYPE_UNKNOWN);
  platform::PadXState x;
  EXPECT_FALSE(platform::GetPadXState(&x)) << "only Xbox-type pads have an XInput state";
}

TEST_F(PadTest, AButtonTappedBetweenTwoReadsIsDownForOneRead) {
  struct Case {
    const char* name;
    bool controller;
    int vendor, product;
    int button;  // of the virtual device
    uint32_t bit;
  };
  // A tap goes through the same button mapping as a held button. The south button of the
  // PlayStation pad is its button 2, so it gives 0x10 << 1 = 0x20 where the generic pad gives
  // 0x10.
  const Case cases[] = {
      {"joystick button 1", false, 0, 0, 0, 0x10},
      {"joystick button 28", false, 0, 0, 27, 0x80000000},
      {"controller A, button 1 of a generic pad", true, 0, 0, 0, 0x10},
      {"controller A, button 2 of a PlayStation pad", true, 0x054c, 0x05c4, 0, 0x20},
  };
  for (const Case& c : cases) {
    if (!platform::AttachVirtualPad(c.controller, 2, 32, 1, c.vendor, c.product))
      GTEST_SKIP() << "no virtual pads here";
    Pump();
    platform::SetVirtualPadButton(c.button, true);
    platform::SetVirtualPadButton(c.button, false);
    Pump();
    platform::PadState s;
    ASSERT_TRUE(platform::GetPadState(&s)) << c.name;
    // Reading the state does not use up the tap; the bits read after it still report the press.
    for (uint8_t held : s.buttons) EXPECT_EQ(held, 0) << c.name << ": the state holds the buttons down now";
    EXPECT_EQ(platform::GetPadBits(), c.bit) << c.name << ": pressed and released between two reads";
    EXPECT_EQ(platform::GetPadBits(), 0u) << c.name << ": and seen by one read only";
    // Removes this device so that the next case attaches one with its own ids and no leftover
    // input.
    platform::DetachVirtualPad();
    Pump();
  }
}

TEST_F(PadTest, AGenericControllerPutsTriggersOnRxRyAndButtonsSevenAndEight) {
  Attach(true, 0, 0, 0);
  platform::SetPadDeadZone(0.0);
  // The controller axes: left x, left y, right x, right y, left trigger, right trigger (raw -32768 released).
  platform::SetVirtualPadAxis(2, 32767);
  platform::SetVirtualPadAxis(3, -32768);
  platform::SetVirtualPadAxis(4, 32767);
  // A trigger's raw value runs from -32768 released to 32767 pulled, so 0 would mean half pulled
  // and the release has to be set explicitly.
  platform::SetVirtualPadAxis(5, -32768);   // released
  platform::SetVirtualPadButton(0, true);   // A
  // The d-pad arrives as a button of the controller but is read as a POV angle, 9000 for right.
  platform::SetVirtualPadButton(14, true);  // d-pad right
  Pump();
  platform::PadState s;
  ASSERT_TRUE(platform::GetPadState(&s));
  EXPECT_EQ(s.z, 1000) << "right stick x";
  EXPECT_EQ(s.rz, -1000) << "right stick y";
  EXPECT_EQ(s.rx, 1000) << "left trigger";
  // Here a released trigger rests at 0 and a pulled one reads 1000, unlike the DualShock 4 case
  // below, where released is -1000.
  EXPECT_EQ(s.ry, 0) << "right trigger";
  EXPECT_NE(s.buttons[0], 0);
  EXPECT_NE(s.buttons[6], 0) << "left trigger as button 7";
  EXPECT_EQ(s.buttons[7], 0);
  EXPECT_EQ(s.pov[0], 9000);
  EXPECT_EQ(platform::GetPadType(), platform::PAD_TYPE_UNKNOWN);
  EXPECT_NE(platform::GetPadName(), "");
}

TEST_F(PadTest, ADetachedPadReadsAsNoPad) {
  Attach(false, 2, 2, 1);
  platform::PadState s;
  EXPECT_TRUE(platform::GetPadState(&s));
  platform::DetachVirtualPad();
  Pump();
  EXPECT_FALSE(platform::GetPadState(&s));
  EXPECT_EQ(platform::GetPadType(), -1);
}

}  // namespace

namespace {

// Gives each family the same stick, trigger and button input, so differences between the expected
// values come from the mapping chosen by the ids.
class PadFamilyTest : public test::PlatformWindowTest {
 protected:
  void TearDown() override {
    platform::DetachVirtualPad();
    test::PlatformWindowTest::TearDown();
  }
  // A controller with the right stick full right, the left trigger fully pulled and the right released.
  bool AttachController(int vendor, int product) {
    // Reports failure to the caller, so that the test body can skip itself.
    if (!platform::AttachVirtualPad(true, 0, 0, 0, vendor, product)) return false;
    Pump();
    platform::SetPadDeadZone(0.0);
    platform::SetVirtualPadAxis(2, 32767);
    platform::SetVirtualPadAxis(4, 32767);
    platform::SetVirtualPadAxis(5, -32768);
    platform::SetVirtualPadButton(0, true);  // the controller's A (south) button
    Pump();
    return true;
  }
};

TEST_F(PadFamilyTest, AnXboxPadHasAnXInputStateAndItsRightStickOnRxRy) {
  if (!AttachController(0x045e, 0x028e)) GTEST_SKIP() << "no virtual pads here";
  EXPECT_EQ(platform::GetPadType(), platform::PAD_TYPE_XBOX_360);
  platform::PadState s;
  ASSERT_TRUE(platform::GetPadState(&s));
  EXPECT_EQ(s.rx, 1000);
  EXPECT_EQ(s.z, 1000) << "the left trigger pulled alone turns Z";
  EXPECT_NE(s.buttons[0], 0) << "A is button 1";
  platform::PadXState x;
  ASSERT_TRUE(platform::GetPadXState(&x));
  // The trigger's raw range becomes 0..255, while the stick keeps its raw 32767 with no scaling to
  // 1000.
  EXPECT_EQ(x.leftTrigger, 255);
  EXPECT_EQ(x.rightTrigger, 0);
  EXPECT_EQ(x.thumbRX, 32767);
  // The array is indexed by XInput bit number: A is 0x1000, which is 1 << 12.
  EXPECT_EQ(x.buttons[12], 1) << "A in the XInput order";
  EXPECT_EQ(platform::GetPadBits() & 0x10u, 0x10u);
}

TEST_F(PadFamilyTest, APlayStationPadPutsItsRightStickOnZRzAndTriggersOnRxRy) {
  if (!AttachController(0x054c, 0x05c4)) GTEST_SKIP() << "no virtual pads here";
  EXPECT_EQ(platform::GetPadType(), platform::PAD_TYPE_PS_DUAL_SHOCK_4);
  platform::PadState s;
  ASSERT_TRUE(platform::GetPadState(&s));
  EXPECT_EQ(s.z, 1000);
  EXPECT_EQ(s.rx, 1000) << "left trigger pulled";
  // This family passes the trigger's whole range on as an axis, so rest is the negative end and
  // not 0.
  EXPECT_EQ(s.ry, -1000) << "right trigger released";
  EXPECT_NE(s.buttons[6], 0);
  EXPECT_EQ(s.buttons[7], 0);
  EXPECT_NE(s.buttons[1], 0) << "cross (south) is button 2";
  platform::PadXState x;
  EXPECT_FALSE(platform::GetPadXState(&x));
}

TEST_F(PadFamilyTest, ASwitchPadKeepsItsRightStickOnRxRy) {
  if (!AttachController(0x057e, 0x2009)) GTEST_SKIP() << "no virtual pads here";
  EXPECT_EQ(platform::GetPadType(), platform::PAD_TYPE_SWITCH_PRO_CON);
  platform::PadState s;
  ASSERT_TRUE(platform::GetPadState(&s));
  EXPECT_EQ(s.rx, 1000);
  // The pulled left trigger must leave Z alone and show as a button, unlike the Xbox pad, where it
  // moves Z.
  EXPECT_EQ(s.z, 0);
  EXPECT_NE(s.buttons[6], 0) << "ZL as button 7";
}

}  // namespace
