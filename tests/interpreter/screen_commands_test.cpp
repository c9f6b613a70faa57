// The screen commands: tone and flash (151), the transition start (162) after its preparation (161), the
// scroll's limits (281) and the effects on pictures, characters, the zoom and the mask screen (290).

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "files/text_conversion.h"
#include "interpreter/interpreter_harness.h"
#include "map/character_sprite.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/locale_names.h"
#include "picture/mask_screen.h"
#include "picture/picture_list.h"
#include "picture/picture_watch.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/recording.h"
#include "state/debug_log_text.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/gl_screen_test.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"

namespace {

using test::Command;
using test::Program;

// Variable ids for operands start here. A command argument in this range is looked up as a
// variable instead of being taken as a number, as the cases that expect 300 from Var(0, 300) show.
constexpr int32_t kVar = 2000010;
// Bit 24, just above the three colour bytes, makes command 151 start a flash instead of a tone
// change. The three bytes below it still carry the colour.
constexpr int32_t kFlash = 0x1000000;

// Copies the matching calls in the order they were recorded, so a result can still be read after
// the recording has been cleared for the next step.
std::vector<platform::RecordedCall> CallsNamed(const std::string& name) {
  std::vector<platform::RecordedCall> calls;
  for (const platform::RecordedCall& c : platform::RecordedGraphicsCalls()) {
    if (c.name == name) calls.push_back(c);
  }
  return calls;
}

// Graphics calls are recorded here instead of drawn, so tests can count captures and read blend
// values. The settings live in globals that outlast a test, hence the resets in the destructor and
// at the end of several tests.
class ScreenCommandsTest : public test::InterpreterTest {
 protected:
  ScreenCommandsTest() {
    platform::UseRecordingGraphics(640, 480);
    gTileSize = 32;
    gScreenWidth = 640, gScreenHeight = 480, gScreenScale = 1, gFrameStep = 1;
    // Tests keep references from AddMapEvent while Run adds another event to the same vector. The
    // reserved room stops that push from reallocating; without it such a reference, and a sprite's
    // owner pointer, would dangle.
    gMap.events.reserve(16);
  }
  ~ScreenCommandsTest() override {
    platform::UseGlGraphics();
    gMaskScreen = MaskScreenState();
  }
  // Runs one command as map event 50 for a frame; the event goes again afterwards.
  void Run(const EventCommand& command) {
    RunMain(Program({command}), 1, 50);
    // RunMain leaves its event at the end of the list. Taking it off keeps the list within the
    // reserved room and stops old runners from being counted as characters by later commands.
    gMap.events.pop_back();
  }
  // Evaluated operands: a variable holding v.
  static int32_t Var(int32_t k, int32_t v) {
    // The value is written when the argument list is built, not when the command runs. Cases of
    // one table are all built before the first of them runs, so each operand there needs its own
    // k; a repeated k would overwrite the earlier value.
    gVariables.SetValue(kVar + k, v);
    return kVar + k;
  }
};

TEST_F(ScreenCommandsTest, ToneTargetsAndLengths) {
  // A tone component is (percent - 100) * 255 / 100, cut towards zero and kept to 16 bits: 200
  // gives 255, 300 gives 510, 99 gives -2. The length is the time plus one, so 10 becomes 11, and
  // a negative time counts as 0. In the colour word the lowest byte is red: 0x0064C8 holds red
  // 200, green 100, blue 0.
  const struct {
    std::vector<int32_t> args;
    std::array<int16_t, 3> target;
    int16_t length;
    const char* what;
  } cases[] = {
      {{151, 0x646464, 0}, {0, 0, 0}, 1, "all 100: neutral, time 0"},
      {{151, 0x0064C8, 10}, {255, 0, -255}, 11, "the colour word's bytes: red 200, green 100, blue 0"},
      {{151, 0, 5, Var(0, 300), 100, 0}, {510, 0, -255}, 6, "operands from four arguments on, unclamped"},
      {{151, 0, Var(1, 40000), Var(2, 20000), Var(3, -20000), 99}, {INT16_MAX, INT16_MIN, -2}, 32767,
       "40,000 frames and 20,000 % keep to the 16-bit limits"},
      {{151, 0x646464, -5}, {0, 0, 0}, 1, "a negative time is no time"},
      {{151, 0, 0, Var(4, INT_MIN), Var(5, INT_MAX), 100}, {INT16_MIN, INT16_MAX, 0}, 1, "the int limits"},
  };
  for (const auto& c : cases) {
    // A tone unlike any target of the table, so that the start values checked below can only come
    // from the tone shown when the command ran.
    gSystem.toneCurrent = {-100, 50, 7};
    Run(Command(c.args));
    EXPECT_EQ(gSystem.toneTarget, c.target) << c.what;
    EXPECT_EQ(gSystem.toneStart, (std::array<int16_t, 3>{-100, 50, 7})) << c.what << ": starts from the tone shown";
    EXPECT_EQ(gSystem.toneRemaining, c.length) << c.what;
    EXPECT_EQ(gSystem.toneDuration, c.length) << c.what;
  }
  EXPECT_EQ(gSystem.flashRemaining, -1) << "no flash was started";
}

TEST_F(ScreenCommandsTest, ToneWithTimeZeroIsNeutralTheFrameAfter) {
  // Time 0 gives a length of 1. The first update still shows the start, the second reaches the
  // target and moves the counter on to -1, the value of a finished change.
  gSystem.toneCurrent = {-255, 120, 30};
  Run(Command({151, 0x646464, 0}));
  gSystem.UpdateScreenEffects();  // the frame of the command shows the tone it started from
  EXPECT_EQ(gSystem.toneCurrent, (std::array<int16_t, 3>{-255, 120, 30}));
  gSystem.UpdateScreenEffects();
  EXPECT_EQ(gSystem.toneCurrent, (std::array<int16_t, 3>{0, 0, 0}));
  EXPECT_EQ(gSystem.toneRemaining, -1) << "and the change has ended";
}

TEST_F(ScreenCommandsTest, ARedFlashFadesOverTimePlusOneFrames) {
  // Odd values that no colour of this test produces, so any write to the tone target by the flash
  // would show.
  gSystem.toneTarget = {11, 12, 13};
  Run(Command({151, kFlash | 0x000064, 5}));
  EXPECT_EQ(gSystem.flashColor, (std::array<int16_t, 3>{255, 0, 0}));
  EXPECT_EQ(gSystem.toneTarget, (std::array<int16_t, 3>{11, 12, 13})) << "a flash leaves the tone alone";
  std::vector<int> alphas;
  // Each pass draws first and updates afterwards, so entry 0 is the flash before any countdown.
  // The length is 6 for time 5, and the alpha is 255 * left / 6: 255, then 1275 / 6 = 212, down to
  // 42, and 0 once nothing is drawn.
  for (int frame = 0; frame <= 6; ++frame) {
    // Cleared on every pass so that the boxes found belong to this frame alone.
    platform::ClearRecordedGraphicsCalls();
    gSystem.DrawFlash();
    const auto boxes = CallsNamed("DrawBox");
    alphas.push_back(boxes.empty() ? 0 : boxes[0].state.blendParam);
    if (frame == 0) {
      // Fatal on failure, because the next lines read boxes[0].
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].args[4], double(platform::MakeColor(255, 0, 0)));
      EXPECT_EQ(boxes[0].state.blendMode, platform::BLEND_ALPHA);
    }
    gSystem.UpdateScreenEffects();
  }
  EXPECT_EQ(alphas, (std::vector<int>{255, 212, 170, 127, 85, 42, 0})) << "six frames for time 5";

  Run(Command({151, kFlash, Var(0, 40000), Var(1, 20000), Var(2, -20000), 0}));
  // A flash runs from 0 to 255 where a tone runs from -255 to 0 over the same percentages. The
  // lowest result is therefore INT16_MIN + 255: it fits a tone value first kept to 16 bits and
  // then raised by 255, with the top kept to INT16_MAX.
  EXPECT_EQ(gSystem.flashColor, (std::array<int16_t, 3>{INT16_MAX, INT16_MIN + 255, 0}));
  EXPECT_EQ(gSystem.flashDuration, 32767);
}

TEST_F(ScreenCommandsTest, ASecondTransitionStartWaitsForTheFirst) {
  gSceneController.CreateWorkScreens();
  platform::ClearRecordedGraphicsCalls();
  // Command 121 is a marker: it sets the variable to 1, but only once the event gets past the
  // second 162. While the variable is 0, the event is known to be waiting there.
  RunMain(Program({Command({160, -1, 3}), Command({162}), Command({162}), Command({121, kVar, 1, 0, 0})}), 1, 50);
  EXPECT_EQ(gSceneController.transitionRunning, 1);
  EXPECT_EQ(CallsNamed("CaptureDrawTarget").size(), 1u) << "nothing prepared: the screen is captured at the start";
  EXPECT_EQ(gVariables.GetValue(kVar), 0) << "the second start repeats while the first runs";
  int frames = 0;
  // The limit of 10 ends the loop if the second start never goes on. Each pass counts the
  // transition down before the event runs again, so the event sees the end in that same pass; the
  // expected 3 agrees with the 3 given to command 160.
  while (gVariables.GetValue(kVar) == 0 && frames < 10) {
    gSceneController.CountDownTransition();
    gSceneController.DrawTransition();
    test::RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 3) << "the second start goes on in the frame in which the first has ended";
  EXPECT_EQ(gSceneController.transitionRunning, 1) << "and runs a transition of its own";
  EXPECT_EQ(CallsNamed("CaptureDrawTarget").size(), 2u);
}

TEST_F(ScreenCommandsTest, TheScreenIsCapturedOnceByPreparationOrStart) {
  gSceneController.CreateWorkScreens();
  // The number of captures tells where the picture of the old screen came from: 161 and 162
  // together must make one, not two, and an open window must prevent a new one.
  const struct {
    std::vector<EventCommand> program;
    uint8_t windowOpen;
    size_t captures;
    const char* what;
  } cases[] = {
      {Program({Command({161}), Command({162})}), 0, 1, "prepared: the start takes that screen"},
      {Program({Command({162})}), 0, 1, "not prepared: the start captures"},
      {Program({Command({162})}), 1, 0, "a window open: the earlier capture is used"},
  };
  for (const auto& c : cases) {
    // A transition still running from the previous case would make this one's start wait, so it is
    // ended by hand.
    gSceneController.transitionRunning = 0;
    gSceneController.windowOpen = c.windowOpen;
    platform::ClearRecordedGraphicsCalls();
    RunMain(c.program, 1, 50);
    gMap.events.pop_back();
    EXPECT_EQ(CallsNamed("CaptureDrawTarget").size(), c.captures) << c.what;
    EXPECT_EQ(gSceneController.transitionRunning, 1) << c.what;
    // The start uses the preparation up. Without that, the next case would begin as prepared and
    // would not capture.
    EXPECT_EQ(gSceneController.transitionPrepared, 0) << c.what;
  }
  gSceneController.windowOpen = 1;
  gSceneController.transitionRunning = 0;
  RunMain(Program({Command({161})}), 1, 50);
  EXPECT_EQ(gSceneController.transitionPrepared, 0) << "the preparation waits while a window is open";
  gSceneController.windowOpen = 0;
}

TEST_F(ScreenCommandsTest, ScrollTargetsStayInTheIntRange) {
  // The map is smaller than the screen and the player is placed outside it, at tile 18 of 10. The
  // target would lie beyond the map's edge if it were not limited, yet the scroll only goes back
  // the 40 units to origin 0.
  gMap.mapData.info.width = 10, gMap.mapData.info.height = 8;
  gPlayer.MoveTo(18, 14, 1);
  gMap.displayX = 40, gMap.displayY = 0;
  Run(Command({281, 0x81}));
  EXPECT_EQ(gMap.scrollRestX, 40) << "a map under 20 x 15 tiles keeps the origin at 0";
  EXPECT_EQ(gMap.scrollDirX, 4);
  EXPECT_EQ(gMap.scrollRestY, 0);

  // The rest is a distance without sign, and the direction holds the sign: 4 left, 6 right, 8 up.
  // The distance for INT_MIN has no int of its own, since its negation does not fit, so it becomes
  // INT_MAX with direction 8.
  Run(Command({281, 0x80, Var(0, INT_MAX), Var(1, INT_MIN)}));
  EXPECT_EQ(gMap.scrollRestX, INT_MAX) << "tiles x 128 quarter pixels, kept to the int range";
  EXPECT_EQ(gMap.scrollRestY, INT_MAX);
  EXPECT_EQ(gMap.scrollDirY, 8);

  gMap.loopsX = gMap.loopsY = 1;
  gSystem.mapEntryOffsetX = INT_MIN, gSystem.mapEntryOffsetY = INT_MAX;
  // With the origin at either end of the int range, the difference between target and origin can
  // exceed an int. The expected rests stop at INT_MAX, and the directions still point the right
  // way.
  gMap.displayX = INT_MIN, gMap.displayY = INT_MAX;
  Run(Command({281, 0x81}));
  EXPECT_EQ(gMap.scrollRestX, INT_MAX) << "far right of an origin at the lowest int";
  EXPECT_EQ(gMap.scrollDirX, 6);
  EXPECT_EQ(gMap.scrollRestY, INT_MAX);
  EXPECT_EQ(gMap.scrollDirY, 8);
  // Looping belongs to the global map, so it is switched off again for later tests.
  gMap.loopsX = gMap.loopsY = 0;
}

class PictureEffectTest : public ScreenCommandsTest {
 protected:
  static void SetPictures(std::vector<int32_t> numbers) {
    // Starts from a new list, so neither pictures nor effects of an earlier call remain.
    gPictures = PictureList();
    for (int32_t n : numbers) {
      Zere_Picture p;
      p.number = n;
      p.framesLeft = -1;
      gPictures.pictures.push_back(p);
    }
    // The pictures were pushed straight into the vector; the list's own index is rebuilt once all
    // of them are in place.
    gPictures.Reindex();
  }
  // Takes the position in the list, not the picture's number: after SetPictures({5, 12, 25}),
  // Pic(1) is picture 12.
  static Zere_Picture& Pic(size_t i) { return gPictures.pictures[i]; }
  ~PictureEffectTest() override { gPictures = PictureList(); }
};

TEST_F(PictureEffectTest, AReversedRangeReachesThePicturesBetweenWithItsTrace) {
  SetPictures({5, 12, 25});
  gDebugWindowOpen = 1;
  // The trace goes by watched numbers, not by existing pictures: 15 lies in the range and is
  // logged although no such picture exists, while 30 lies outside and is not.
  gPictureWatchList = {12, 15, 30};
  // In the first argument of 290 the low four bits choose the target (0 pictures, 1 characters, 2
  // zoom, 3 mask) and the bits from 4 up the effect. Then come the time, the first and the last
  // id, and the effect's own values. Here the range runs from 20 down to 10.
  RunMain(Program({Command({290, 0 | (0 << 4), 30, 20, 10, 10, 20, 30})}), 1, 7);
  EXPECT_EQ(Pic(1).flashFrames, 30) << "12 lies between 20 and 10";
  EXPECT_EQ(Pic(0).flashFrames, 0);
  EXPECT_EQ(Pic(2).flashFrames, 0);
  const std::string line = "\r\n     -->[MapEv7/0行]\r\n";
  // The log is kept in the locale's code page, so the expected UTF-8 text is converted the same
  // way before it is compared.
  EXPECT_EQ(gDebugLog, Utf8ToCodePage(("# PictureWatch=> 12 <Effect>" + line + "# PictureWatch=> 15 <Effect>" + line).c_str(),
                                      CurrentLocaleName()));
  gDebugWindowOpen = 0;
  gDebugLog.clear();
  gPictureWatchList.clear();
}

TEST_F(PictureEffectTest, MaskUseOfPicturesAndTheMaskScreen) {
  SetPictures({1, 2, 3, 4});
  // Effect 1 switches the mask on and effect 2 off for the pictures of the range; pictures outside
  // it keep their setting.
  Run(Command({290, 3 | (1 << 4), 0, 1, 3}));
  EXPECT_EQ(std::vector<int32_t>({Pic(0).useMask, Pic(1).useMask, Pic(2).useMask, Pic(3).useMask}),
            std::vector<int32_t>({1, 1, 1, 0}));
  Run(Command({290, 3 | (2 << 4), 0, 2, 2}));
  EXPECT_EQ(Pic(1).useMask, 0);
  EXPECT_EQ(Pic(0).useMask, 1);

  Run(Command({290, 3 | (4 << 4)}));
  EXPECT_EQ(gMaskScreen.created, 1) << "a fill makes the mask screen";
  // A history entry has three numbers. A fill stores its mark, -1 and the kind of fill (1 for
  // effect 4, 0 for effect 3); a drawn image stores x, y and 0 for effect 5 or 1 for effect 6.
  EXPECT_EQ(gMaskScreen.history, (std::vector<MaskOperation>{{kMaskFillMark, -1, 1}}));
  Run(Command({290, 3 | (5 << 4), 0, 0, 0, 10, 20, 0}, 0, {"mask.png"}));
  // The x of -20000 is stored as -9998, while the y of 4 goes in unchanged.
  Run(Command({290, 3 | (6 << 4), 0, 0, 0, Var(0, -20000), 4, 0}, 0, {"mask.png"}));
  EXPECT_EQ(gMaskScreen.history, (std::vector<MaskOperation>{{kMaskFillMark, -1, 1}, {10, 20, 0}, {-9998, 4, 1}}));
  EXPECT_EQ(gMaskScreen.historyNames.back(), "mask.png");
  EXPECT_EQ(TakeReports().size(), 1u) << "the missing mask file is reported once";
  Run(Command({290, 3 | (3 << 4)}));
  EXPECT_EQ(gMaskScreen.history, (std::vector<MaskOperation>{{kMaskFillMark, -1, 0}})) << "a fill starts it again";

  // Effect 0 clears the pictures' mask use and the loaded mask images but leaves the history as it
  // was.
  Run(Command({290, 3 | (0 << 4)}));
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Pic(i).useMask, 0) << "effect 0: no picture uses the mask";
  EXPECT_TRUE(gMaskScreen.maskImages.empty());
  EXPECT_EQ(gMaskScreen.history, (std::vector<MaskOperation>{{kMaskFillMark, -1, 0}}));

  Run(Command({290, 3 | (9 << 4)}));
  EXPECT_EQ(gSystem.tileRenderValue, 1) << "the tiles use the mask";
  Run(Command({290, 3 | (10 << 4)}));
  EXPECT_EQ(gSystem.tileRenderValue, 0);
  Run(Command({290, 3 | (11 << 4), 0, 1, 4}));
  // With target 3 this same effect would put the mask on all four pictures, so Pic(0) staying at 0
  // shows that target 4 is ignored.
  Run(Command({290, 4 | (1 << 4), 0, 1, 4}));
  EXPECT_EQ(Pic(0).useMask, 0) << "other effects and targets do nothing";
}

TEST_F(ScreenCommandsTest, MaskUseOfCharactersByIdRange) {
  for (int32_t id : {0, 10, 11}) test::AddMapEvent(id, {});
  // Reads the mask flags in a fixed order: five followers, the player, then the map's events in
  // list order. The expected rows of the table below follow the same order.
  auto masked = [] {
    std::vector<int32_t> m;
    for (size_t k = 0; k < 5; ++k) m.push_back(gPlayer.followers[k].maskMode);
    m.push_back(gPlayer.maskMode);
    for (const Zere_Event& e : gMap.events) m.push_back(e.maskMode);  // events 0, 10, 11, then this one (20)
    return m;
  };
  // Special ids are negative: -1 is the event running the command, -2 the player, -3 the first
  // follower and so on downwards. Event 20 is thus reached through -1 in the range -3 to 10,
  // although its own id lies outside. Unlike the pictures' range, a reversed range is not turned
  // round.
  const struct {
    int32_t first, last;
    std::vector<int32_t> masked;
    const char* what;
  } cases[] = {
      {-5, -2, {1, 1, 1, 0, 0, 1, 0, 0, 0, 0}, "followers 1-3 and the player, not this event"},
      {-3, 10, {1, 0, 0, 0, 0, 1, 1, 1, 0, 1}, "also this event and the events 0 to 10"},
      {10, -3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "a reversed range holds no id"},
      {INT_MIN, INT_MAX, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "every character"},
  };
  for (const auto& c : cases) {
    // Effect 8 first takes the mask off every character, so the result of a case depends on its
    // own range alone.
    RunMain(Program({Command({290, 3 | (8 << 4), 0, Var(0, INT_MIN), Var(1, INT_MAX)}),
                     Command({290, 3 | (7 << 4), 0, Var(2, c.first), Var(3, c.last)})}),
            1, 20);
    EXPECT_EQ(masked(), c.masked) << c.what;
    gMap.events.pop_back();
  }
}

TEST_F(ScreenCommandsTest, CharacterEffectsWithTheirStartValues) {
  Zere_Event& e = test::AddMapEvent(3, {});
  CharacterSprite sprite;
  sprite.owner = &e;
  // The sprite is a local object, so the event's pointer to it is set back to null before the test
  // ends.
  e.sprite = &sprite;
  // The four numbers are target, start, ticks left and length. With 4 of 10 ticks left the offset
  // shown is 0 + 100 * 6 / 10 = 60, which becomes the start of the new change.
  e.opacityChange = {100, 0, 5, 10};  // from 0 to 100, 4 ticks left once the frame's update has run
  Run(Command({290, 1 | (4 << 4), 20, 3, 0, 200}));
  EXPECT_EQ(e.opacityChange, (std::array<int32_t, 4>{200, 60, 20, 20})) << "starts from the offset shown";
  e.opacityChange = {INT_MIN, INT_MAX, INT_MIN, 1};
  Run(Command({290, 1 | (4 << 4), 0, 3, 0, 7}));
  EXPECT_EQ(e.opacityChange, (std::array<int32_t, 4>{7, INT_MIN, 0, 0})) << "kept to the int range";
  Run(Command({290, 1 | (1 << 4), Var(0, INT_MAX), 3, 0, 1, 2, 3}));
  EXPECT_EQ(e.vibration, (std::array<int32_t, 7>{1, 2, 3, INT_MAX, INT_MAX, 0, 0})) << "twice the longest period";
  Run(Command({290, 1 | (1 << 4), 1, 3, 0, Var(1, INT_MIN), Var(2, INT_MAX), 100001}));
  std::vector<int32_t> offsets;
  // The offset swings between the amplitude and its opposite, with 0 between them. The opposite of
  // INT_MIN does not fit an int and becomes INT_MAX; the other axis starts from INT_MAX, whose
  // opposite, INT_MIN + 1, does fit.
  for (int frame = 0; frame < 4; ++frame) {
    test::RunFrames(1);
    offsets.push_back(e.vibration[5]);
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, INT_MIN, 0, INT_MAX})) << "an endless shake of the lowest amplitude";
  EXPECT_EQ(e.vibration[6], INT_MIN + 1);
  Run(Command({290, 1 | (2 << 4), 8, 3, 0, 100, -100, 0}));
  // Each component is stored with 100 added, so 100, -100, 0 become 200, 0, 100. The first one
  // goes into the high byte here, whereas command 151 has red in the lowest byte.
  EXPECT_EQ(e.flash, (std::array<int32_t, 4>{200 * 65536 + 0 * 256 + 100, 8, 0, 0})) << "blink, rising and falling";
  Run(Command({290, 1 | (5 << 4), 0, 3, 0, 4}));
  EXPECT_EQ(e.forcedCell, 4);
  Run(Command({290, 1 | (8 << 4), 0, 3, 0, -3}));
  EXPECT_EQ(e.walkingInPlace, 0);
  Run(Command({290, 1 | (50 << 4), 0, 3}, 0, {"hero.png"}));
  EXPECT_EQ(e.graphic, "hero.png");
  EXPECT_EQ(sprite.loadedFile, "hero.png") << "the sprite loads the new graphic";
  Run(Command({290, 1 | (51 << 4), 0, 3, 0, 2}, 0, {"hat.png"}));
  // Layers count from 1: writing layer 2 fills index 1 and leaves an empty name for layer 1 in
  // front of it.
  EXPECT_EQ(e.layeredGraphics, (std::vector<std::string>{"", "hat.png"}));
  Run(Command({290, 1 | (50 << 4), 0, -2}, 0, {"player.png"}));
  EXPECT_EQ(gPlayer.graphic, "player.png");
  e.sprite = nullptr;
  TakeReports();  // the image files do not exist
}

TEST_F(ScreenCommandsTest, ZoomStartsFromTheZoomShown) {
  // The command's frame first counts 5 down to 4, so 6 of 10 steps are done: the zoom stands at
  // 100 + 100 * 6 / 10 = 160 and the pan at 60. The new movement has to start there, or the
  // picture would jump.
  gMap.zoomTarget = 200, gMap.zoomStart = 100, gMap.panFrames = 10, gMap.panFramesLeft = 5;
  gMap.panTargetX = 100, gMap.panStartX = 0;
  Run(Command({290, 2, 4, 0, 0, 320, 240, 50}));  // the frame's update leaves 4 of 10 frames
  EXPECT_EQ(gMap.zoomStart, 160) << "from 100 to 200 with 4 of 10 frames left";
  EXPECT_EQ(gMap.panStartX, 60);
  EXPECT_EQ(gMap.zoomTarget, 50);
  EXPECT_EQ(gMap.panFramesLeft, 4);
  // The two commands use opposite ends of the int range, so the second has to interpolate from the
  // extreme values the first one left.
  Run(Command({290, 2, Var(0, INT_MIN), 0, 0, Var(1, INT_MAX), Var(2, INT_MIN), Var(3, INT_MIN)}));
  Run(Command({290, 2, Var(0, INT_MAX), 0, 0, Var(1, INT_MIN), Var(2, INT_MAX), Var(3, INT_MAX)}));
  EXPECT_EQ(gMap.zoomTarget, INT_MAX);
  Run(Command({290, 2 | (1 << 4), 9, 0, 0, 1, 2, 3}));
  EXPECT_EQ(gMap.zoomTarget, INT_MAX) << "only effect 0 zooms";
}

// Reads real pixels, so it opens a hidden window and does not use the recording of the other
// fixtures.
class FrozenMapDisplayTest : public test::InterpreterTest {
 protected:
  static constexpr int kW = 32, kH = 24;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(64, 48));
    platform::SetScreenSize(kW, kH);
    savedWidth_ = gScreenWidth, savedHeight_ = gScreenHeight;
    gScreenWidth = kW, gScreenHeight = kH;
    // Made after the screen size has been set, because the test also looks at the far corner of
    // the frozen copy.
    gSceneController.CreateWorkScreens();
  }
  void TearDown() override {
    gScreenWidth = savedWidth_, gScreenHeight = savedHeight_;
    platform::PlatformQuit();
  }
  static test::Pixel FrozenPixel(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // A failed read leaves w and h at 0, so the check below returns before the empty buffer is
    // indexed.
    EXPECT_EQ(platform::ReadImagePixels(gSceneController.frozenMapScreen, &rgba, &w, &h), 1);
    if (w <= x || h <= y) return {-1, -1, -1};
    // Rows follow each other without gaps, four bytes to a pixel: in a copy 32 wide, (12, 12)
    // starts at byte (12 * 32 + 12) * 4 = 1584.
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  int32_t savedWidth_ = 0, savedHeight_ = 0;
};

TEST_F(FrozenMapDisplayTest, FreezingCopiesTheWholeScreenAndReleasingKeepsTheCopy) {
  platform::ClearBackBuffer(200, 100, 50);
  platform::DrawBox(10, 10, 20, 16, platform::MakeColor(0, 0, 255), true);
  RunMain(Program({Command({177})}), 1, 50);
  EXPECT_EQ(gSystem.mapScreenLive, 0);
  EXPECT_TRUE(test::PixelNear(FrozenPixel(0, 0), {200, 100, 50}));
  EXPECT_TRUE(test::PixelNear(FrozenPixel(kW - 1, kH - 1), {200, 100, 50})) << "the whole screen";
  EXPECT_TRUE(test::PixelNear(FrozenPixel(12, 12), {0, 0, 255}));
  // The screen turns black before the release. Had 178 copied it again, the frozen pixel at (0, 0)
  // would be black as well.
  platform::ClearBackBuffer(0, 0, 0);
  RunMain(Program({Command({178})}), 1, 51);
  EXPECT_EQ(gSystem.mapScreenLive, 1);
  EXPECT_TRUE(test::PixelNear(FrozenPixel(0, 0), {200, 100, 50})) << "178 copies nothing";
}

}  // namespace
