// The window title during play and the F8 overlay: the first titles, the magnification notice, the
// frame-rate titles with their bar and counts, the replay clock and the rows of the debug overlay.

#include <gtest/gtest.h>

#include <string>

#include "data/basic_data.h"
#include "messages/format_text.h"
#include "picture/picture_list.h"
#include "picture/zere_picture.h"
#include "platform/clock.h"
#include "platform/display/display.h"
#include "runtime/replay_record.h"
#include "runtime/window_info.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/zere_ini_settings.h"
#include "test_play_fixture.h"

namespace {

// Fake time in microseconds, while the helpers below take milliseconds; it moves only when a test
// or a wait in the tested code adds to it.
int64_t gNowUs = 0;

class WindowInfoTest : public test::TestPlayToolTest {
 protected:
  void SetUp() override {
    TestPlayToolTest::SetUp();
    Clock(1'000'000);
    // The first function tells the time and the second stands in for sleeping: it adds the wait to
    // the fake clock and returns at once, so no test really waits.
    platform::SetClockSource({[] { return gNowUs; }, [](int64_t us) { gNowUs += us; }});
    ResetWindowInfo();
    platform::SetWindowMagnification(1.0);
    gBasicData.strings.assign(10, "");
    gBasicData.strings[0] = "Game";
    gBasicData.strings[8] = "+";
  }
  void TearDown() override {
    platform::SetClockSource({});
    platform::SetWindowMagnification(1.0);
    // The window info keeps counts and a running notice between calls, so it is reset on both
    // sides of a test, as is the magnification that would start a notice.
    ResetWindowInfo();
    gReplayMode = 0;
    TestPlayToolTest::TearDown();
  }
  static void Clock(int64_t ms) { gNowUs = ms * 1000; }
  static void Advance(int64_t ms) { gNowUs += ms * 1000; }
  // The title after `calls` drawn frames `stepMs` apart.
  static std::string TitleAfter(int calls, int64_t stepMs = 16) {
    // The update comes before the step, so the title returned belongs to the time before the last
    // advance: TitleAfter(1, 1000) shows the title of now and leaves the clock a second later.
    for (int i = 0; i < calls; ++i) {
      UpdateWindowInfo();
      Advance(stepMs);
    }
    return platform::GetWindowTitle();
  }
  static const std::string& NormalTitle() {
    static const std::string title = "Game+ 　　 F4:画面変更 / F8:情報変更";
    return title;
  }
  static std::string Notice(int seconds) {
    return FormatText(
        "画面が停止した場合は「F4:元サイズ」か「F11：全画面化」を押してプレイを続けてください。[消去まで %d 秒]",
        seconds);
  }
};

TEST_F(WindowInfoTest, FrameTimeBarsGrowByMillisecondsUpToTwentyOneSymbols) {
  // The symbols change with length: ten bars, then five squares, then up to six stars. 30 ms gives
  // 10 + 5, 100 ms stops at 10 + 5 + 6 = 21, and a negative time counts as zero.
  const struct {
    int64_t u;
    const char* bar;
  } cases[] = {
      {0, "0.0ms"},
      {12'345, "12.3ms||||||||||"},
      {30'000, "30.0ms||||||||||■■■■■"},
      {100'000, "100.0ms||||||||||■■■■■★★★★★★"},
      {-5, "0.0ms"},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameTimeBar(c.u), c.bar) << c.u;
  gLanguage = 1;
  EXPECT_EQ(FrameTimeBar(100'000), "100.0ms||||||||||@@@@@******");
}

TEST_F(WindowInfoTest, TheFirstTitleIsTheNormalOneOutsideTestPlayAndTheLineInTestPlay) {
  gTestPlay = 0;
  // Mode -10 asks for the first title: one update writes it and sets the mode to 0. The word
  // "untouched" then shows whether a later update wrote the title again.
  gSceneController.overlayMode = -10;
  EXPECT_EQ(TitleAfter(1), NormalTitle());
  EXPECT_EQ(gSceneController.overlayMode, 0);
  platform::SetWindowTitle("untouched");
  EXPECT_EQ(TitleAfter(3), "untouched") << "mode 0 writes nothing again";

  // The reset restarts the frame count, so that the four silent updates and the writing fifth are
  // counted from here.
  ResetWindowInfo();
  gTestPlay = 1;
  gSceneController.overlayMode = 1;
  platform::SetWindowTitle("untouched");
  EXPECT_EQ(TitleAfter(4), "untouched") << "frames 1 to 4";
  EXPECT_EQ(TitleAfter(1).rfind("FPS[描画", 0), 0u) << "the fifth counted frame writes the test-play line";
}

TEST_F(WindowInfoTest, OutsideTestPlayTheRateTitleIsWrittenOnlyWhenAValueChanged) {
  gTestPlay = 0;
  gSceneController.overlayMode = 1;
  gBasicData.bytes.assign(30, 0);
  const std::string first = TitleAfter(1);
  EXPECT_EQ(first.rfind("[描画FPS0/内部FPS", 0), 0u) << first;
  EXPECT_NE(first.find("[高スペック用/なめらか]　 F8:情報変更"), std::string::npos) << first;
  platform::SetWindowTitle("untouched");
  EXPECT_EQ(TitleAfter(1), "untouched");
  // Changing the skip mode alters the quality words and the byte adds the F5 hint, so the text
  // differs from the last one written and is set again.
  gSystem.frameSkipMode = 1;
  gBasicData.bytes[BYTE_ENABLE_F5] = 1;
  EXPECT_NE(TitleAfter(1).find("[中スペック用/ノーマル(F5で変更)]"), std::string::npos);
}

TEST_F(WindowInfoTest, AMagnificationChangeCountsDownThreeTwoOneThenShowsTheModesTitle) {
  gTestPlay = 0;
  gSceneController.overlayMode = -10;
  TitleAfter(1);
  // The updates run at 0, 1, 2 and 3 seconds after the start. In the second round the 32-bit
  // millisecond count is 500 below its maximum at the second update and has wrapped to 499 at the
  // third, so the elapsed time must come from a wrapping subtraction.
  for (int64_t start : {int64_t{1'000'000}, int64_t{0xFFFFFFFF} - 1500}) {  // the second across the clock's wrap
    Clock(start);
    platform::SetWindowMagnification(2.0);
    std::vector<std::string> titles;
    for (int i = 0; i < 4; ++i) titles.push_back(TitleAfter(1, 1000));
    EXPECT_EQ(titles, (std::vector<std::string>{Notice(3), Notice(2), Notice(1), NormalTitle()})) << start;
    platform::SetWindowMagnification(1.0);
    platform::SetWindowTitle("untouched");
    // This update also lets the module see 1.0, so that the next round's 2.0 is a change again.
    EXPECT_EQ(TitleAfter(1), "untouched") << "back to 1.0 shows no notice";
  }
}

TEST_F(WindowInfoTest, F8DuringTheNoticeCancelsIt) {
  gTestPlay = 0;
  gSceneController.overlayMode = -10;
  TitleAfter(1);
  platform::SetWindowMagnification(2.0);
  EXPECT_EQ(TitleAfter(1, 1000), Notice(3));
  // Without the mode change the next two updates would show 2 and 1 seconds left; both must show
  // the rate title instead.
  gSceneController.overlayMode = 1;  // F8
  EXPECT_EQ(TitleAfter(1, 1000).rfind("[描画FPS", 0), 0u);
  EXPECT_EQ(TitleAfter(1, 1000).rfind("[描画FPS", 0), 0u) << "the notice does not come back";
}

TEST_F(WindowInfoTest, TheTestPlayLineShowsTheBarTheStepsAndTheCursorInGamePixels) {
  StartScreen(640, 480, 2, 16);
  // The line is written at the fifth update after a reset, which is why TitleAfter gets 5 below.
  ResetWindowInfo();
  gSceneController.overlayMode = 1;
  gSceneController.frameTime = 100;
  gSceneController.frameTimeHistory = {12'345, 3, 0, 7};
  // Times are cut to one decimal, not rounded: 4'567 shows as 4.5ms. The 2 given to StartScreen
  // halves the mouse position from 200, 100 to 100, 50.
  gSceneController.drawTime = 4'567;
  devices.mouseX = 200, devices.mouseY = 100;
  gCommandSteps = 12'345;
  const std::string line = TitleAfter(5);
  EXPECT_NE(line.find("=4.5ms<NoSkip>"), std::string::npos) << line;
  EXPECT_NE(line.find("ﾏｳｽX100 Y50/"), std::string::npos) << line;
  EXPECT_NE(line.find("[(12.3k)Ev処理]=12.3ms||||||||||"), std::string::npos) << line;
}

TEST_F(WindowInfoTest, ReplayModeDrawsThePlayedTime) {
  gReplayMode = 1;
  // At 60 frames a second, 3600 frames make one minute.
  gReplay.playedFrames = 3600;
  UpdateWindowInfo();
  const auto clock = TextsStartingWith("00:");
  ASSERT_EQ(clock.size(), 1u);
  EXPECT_EQ(clock[0].text, "00:01:00");
  EXPECT_EQ(clock[0].x, 530);
  EXPECT_EQ(clock[0].y, 460);
}

TEST_F(WindowInfoTest, TheOverlayListsThirtyPictureNumbersElevenThenTenPerRow) {
  for (int i = 0; i < 30; ++i) {
    Zere_Picture p;
    p.number = i;
    gPictures.pictures.push_back(p);
  }
  gInput.f8Held = 1;
  UpdateWindowInfo();
  gInput.f8Held = 0;
  for (int i = 0; i < 30; ++i) {
    // The comma keeps picture 1 from matching 10 to 19.
    const auto drawn = TextsStartingWith(std::to_string(i) + ",");
    ASSERT_FALSE(drawn.empty()) << i;
    const platform::RecordedString& s = drawn.back();
    // Row 0 holds 0 to 10, so later numbers are shifted by one before dividing: 11 gives row 1,
    // column 0, and 29 gives row 2, column 8, at x 480, y 346.
    const int row = i <= 10 ? 0 : (i - 1) / 10;
    const int column = i <= 10 ? i : (i - 1) % 10;
    EXPECT_EQ(s.y, 322 + 12 * row) << i;
    EXPECT_EQ(s.x, 60 * column) << i;
  }
  const std::string counts = Texts()[0];
  EXPECT_EQ(counts.rfind("[デバッグデータ]　　[ピクチャ 30(画像数0)] ｽﾌﾟﾗｲﾄ数 ", 0), 0u) << counts;
  EXPECT_NE(counts.find(" / [音声数 0]/ 現在マップ -1"), std::string::npos) << counts;
}

TEST_F(WindowInfoTest, SoundsBeyondTheDatabaseCountAsNoHandleAndNoName) {
  gSoundManager.handleById[0][3] = 77;  // a handle left for an entry the reloaded database no longer has
  gSceneController.soundListSpareStart = {5, 1'000'000, 0};
  gInput.f8Held = 1;
  UpdateWindowInfo();
  gInput.f8Held = 0;
  // The key and the handle are cleared before the checks, because a failing ASSERT returns at once
  // and would leave them set for later tests.
  gSoundManager.handleById[0].clear();
  const std::vector<std::string> texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts[0].find("[音声数 0]"), std::string::npos) << texts[0];
  const auto heading = TextsStartingWith("[読込サウンド]");
  ASSERT_EQ(heading.size(), 1u);
}

}  // namespace
