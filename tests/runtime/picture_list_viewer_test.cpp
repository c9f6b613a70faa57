// The test-play picture viewer: pages, footers, the rows of one picture, the keys that turn pages and close,
// the page kept for the next opening, the under-cursor mode and the window closing.

#include <gtest/gtest.h>

#include <string>

#include "map/zere_map.h"
#include "messages/format_text.h"
#include "picture/picture_list.h"
#include "picture/zere_picture.h"
#include "platform/font/font.h"
#include "runtime/picture_list_viewer.h"
#include "state/scene_controller.h"
#include "test_play_fixture.h"

namespace {

using test::KEY_CTRL;
using test::KEY_DOWN;
using test::KEY_ENTER;
using test::KEY_SHIFT;
using test::KEY_UP;
using Frame = test::TestPlayToolTest::Frame;

// Runs ShowPictureList against a scripted run of input frames and judges it by the texts and boxes
// the recording platform kept. A test fills gPictures, queues the frames with Script, then calls
// the viewer, which polls them until a key or the window's closing ends it, so the script must be
// complete before the call. Afterwards the test reads the footers, the rows, the wait count and
// gPictureListPage. That page number is a global that outlives an opening, so the fixture zeroes
// it on both sides of each test.
class PictureListViewerTest : public test::TestPlayToolTest {
 protected:
  void SetUp() override {
    TestPlayToolTest::SetUp();
    gPictureListPage = 0;
  }
  void TearDown() override {
    gPictureListPage = 0;
    TestPlayToolTest::TearDown();
  }

  // The picture is copied into the list and the result refers to that element, so a later
  // AddPicture may move the vector's storage and leave the reference dangling: finish with one
  // picture before adding the next. Both opacities are 255 because the viewer shows a value
  // between start and target.
  static Zere_Picture& AddPicture(int number) {
    Zere_Picture p;
    p.number = number;
    p.fileName = "Picture/p" + std::to_string(number) + ".png";
    p.opacity = p.startOpacity = 255;
    gPictures.pictures.push_back(p);
    gPictures.Reindex();
    return gPictures.pictures.back();
  }
  static void AddPictures(int count) {
    for (int i = 1; i <= count; ++i) AddPicture(i);
  }
  // The footers drawn, in order.
  static std::vector<std::string> Footers() {
    // Only the footers of the default language begin with these squares; the English one begins
    // with asterisks and has to be read from Texts() instead.
    std::vector<std::string> footers;
    for (const auto& s : TextsStartingWith("■■■■")) footers.push_back(s.text);
    return footers;
  }
  // The first number counts the pictures up to the end of the page, not those on it: the second
  // page of eleven out of 25 gives 22 / 25.
  static std::string Footer(int shown, int listed) { return FormatText("■■■■  %d / %d ■■■■", shown, listed); }
  // The first row of the one picture on the page.
  static std::string Row(int row) {
    const std::vector<std::string> texts = Texts();
    return texts.size() > size_t(row) ? texts[size_t(row)] : std::string();
  }
  // Opens the viewer over one picture and closes it with Ctrl; the texts of its block.
  std::vector<std::string> BlockOf(const Zere_Picture& p) {
    // The list is replaced and the recorded strings are cleared, so calls in a loop don't see each
    // other's rows. Ctrl in the first frame closes the viewer after a single page.
    gPictures.pictures.clear();
    gPictures.pictures.push_back(p);
    gPictures.Reindex();
    platform::ClearRecordedStringDraws();
    Script({{{KEY_CTRL}}});
    ShowPictureList();
    const std::vector<std::string> texts = Texts();
    // Text 0 is the header, which must have been drawn; texts 1 to 3 are the picture's rows. The
    // upper bound of 4 leaves the footer out, and the min keeps the range inside the vector when
    // fewer texts were drawn.
    return std::vector<std::string>(texts.begin() + 1, texts.begin() + std::min<size_t>(texts.size(), 4));
  }
};

TEST_F(PictureListViewerTest, TwentyFivePicturesAt480ShowPagesOfElevenElevenAndThree) {
  AddPictures(25);
  SetDevices({{KEY_ENTER}});  // confirm goes down at the first poll
  // The empty frames release confirm, so each later Enter is a new press. With the one already
  // down there are three presses: to page two, to page three, and out.
  Script({{}, {{KEY_ENTER}}, {}, {{KEY_ENTER}}});
  ShowPictureList();
  EXPECT_EQ(Footers(), (std::vector<std::string>{Footer(11, 25), Footer(22, 25), Footer(25, 25)}));
  EXPECT_EQ(TextsStartingWith("■ID: ").size(), 25u) << "every picture once, 11 + 11 + 3";
  const auto lastRows = TextsStartingWith("■ID: 25 ");
  ASSERT_EQ(lastRows.size(), 1u);
  // Blocks start at y 20 and are 40 high. Picture 25 follows the 22 of the first two pages as the
  // third block, index 2, so its y is 100.
  EXPECT_EQ(lastRows[0].y, 20 + 2 * 40) << "the third block of the last page";
  EXPECT_EQ(gPictureListPage, 0) << "confirm on the last page closes with the first page";
  EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY);
}

TEST_F(PictureListViewerTest, PerPageFollowsTheScreenHeightAndLineHeight) {
  struct Case {
    int width, height, scale, tileSize;
    int perPage, footerY;
  };
  // A page takes as many blocks as leave the footer above the screen's bottom. At height 480,
  // eleven blocks put it at 460 and a twelfth would put it at 500; at 540, twelve give 500 and
  // thirteen would give 540, just outside. With line height 9 the top is two lines (18) and a
  // block four (36), so twelve end at 450.
  const Case cases[] = {
      {640, 480, 1, 32, 11, 20 + 11 * 40},
      {960, 540, 1, 32, 12, 20 + 12 * 40},  // the footer at 500 is still on the screen
      {640, 480, 1, 16, 12, 18 + 12 * 36},  // line height 9
  };
  for (const Case& c : cases) {
    StartScreen(c.width, c.height, c.scale, c.tileSize);
    gPictures.pictures.clear();
    // More pictures than any case's page holds, so the footer's first number is the page's
    // capacity.
    AddPictures(30);
    Script({{{KEY_CTRL}}});
    ShowPictureList();
    const auto footers = TextsStartingWith("■■■■");
    ASSERT_EQ(footers.size(), 1u) << c.height;
    EXPECT_EQ(footers[0].text, Footer(c.perPage, 30)) << c.height << " tile " << c.tileSize;
    EXPECT_EQ(footers[0].y, c.footerY) << c.height << " tile " << c.tileSize;
    EXPECT_LT(footers[0].y, c.height);
  }
}

TEST_F(PictureListViewerTest, NoPicturesShowAnEmptyPageAndAZeroLengthBar) {
  Script({{{KEY_ENTER}}});
  ShowPictureList();
  const auto footers = TextsStartingWith("■■■■");
  ASSERT_EQ(footers.size(), 1u);
  EXPECT_EQ(footers[0].text, Footer(0, 0));
  EXPECT_EQ(footers[0].y, 20) << "right under the header";
  bool zeroBar = false;
  for (const platform::RecordedCall& c : test::CallsNamed("DrawBox")) {
    // Other boxes may be drawn too, so the loop looks for one with this left edge and equal top
    // and bottom. The size check comes first because a recorded call may have fewer arguments.
    if (c.args.size() >= 4 && c.args[0] == 620 && c.args[1] == 5 && c.args[3] == 5) zeroBar = true;
  }
  EXPECT_TRUE(zeroBar) << "the filled part from y 5 to y 5";
  EXPECT_EQ(gPictureListPage, 0);
}

TEST_F(PictureListViewerTest, CtrlKeepsThePageForTheNextOpeningClampedToTheLastPage) {
  AddPictures(25);
  // Enter is already down at the first poll and turns to page index 1; the scripted Ctrl then
  // closes there.
  SetDevices({{KEY_ENTER}});
  Script({{{KEY_CTRL}}});
  ShowPictureList();
  EXPECT_EQ(gPictureListPage, 1) << "closed with Ctrl on the second page";
  platform::ClearRecordedStringDraws();
  // A pass with no keys lets Ctrl go, so the next script presses it afresh.
  Pass({});
  Script({{{KEY_CTRL}}});
  ShowPictureList();
  EXPECT_EQ(Footers(), std::vector<std::string>{Footer(22, 25)}) << "reopens on the second page";
  // Five pictures fill only one page, so the kept index 1 now lies past the end and has to come
  // back as 0.
  gPictures.pictures.resize(5);
  gPictures.Reindex();
  platform::ClearRecordedStringDraws();
  Pass({});
  Script({{{KEY_CTRL}}});
  ShowPictureList();
  EXPECT_EQ(Footers(), std::vector<std::string>{Footer(5, 5)}) << "the new last page";
  EXPECT_EQ(gPictureListPage, 0);
}

TEST_F(PictureListViewerTest, DownAndWheelOnTheLastPageNeverCloseAndUpOnTheFirstRedraws) {
  AddPictures(25);
  gPictureListPage = 2;
  // The empty frames separate the key press from the wheel step. The twenty held frames outlast
  // the twelve waits after which a held key repeats, so the repeat is tried on the last page as
  // well.
  std::vector<Frame> script = {{{KEY_DOWN}}, {}, {{}, 0, -1}, {}};
  for (int i = 0; i < 20; ++i) script.push_back({{KEY_DOWN}});  // held down
  script.push_back({{KEY_CTRL}});
  Script(script);
  ShowPictureList();
  EXPECT_EQ(Footers(), std::vector<std::string>{Footer(25, 25)}) << "no page drawn again";
  EXPECT_EQ(gPictureListPage, 2);

  gPictureListPage = 0;
  platform::ClearRecordedStringDraws();
  Pass({});
  Script({{{KEY_UP}}, {}, {{}, 0, 1}, {}, {{KEY_CTRL}}});
  ShowPictureList();
  // One footer from the opening, one from the Up key and one from the wheel: unlike Down on the
  // last page, Up on the first draws the same page again.
  EXPECT_EQ(Footers(), (std::vector<std::string>{Footer(11, 25), Footer(11, 25), Footer(11, 25)}));
}

TEST_F(PictureListViewerTest, HeldConfirmTurnsAPageEveryThirteenPollsAndClosesOnTheLast) {
  AddPictures(25);
  SetDevices({{KEY_ENTER}});
  // Confirm turns to page two at once, to page three after 12 waits, and closes after 24. Forty
  // frames keep it held beyond that, so the script can't run out first.
  Script(std::vector<Frame>(40, Frame{{KEY_ENTER}}));
  ShowPictureList();
  EXPECT_EQ(Footers(), (std::vector<std::string>{Footer(11, 25), Footer(22, 25), Footer(25, 25)}));
  EXPECT_EQ(Waits(), 24) << "twelve waits before each of the two later turns of the hold";
  EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY);
  EXPECT_EQ(gPictureListPage, 0);
}

TEST_F(PictureListViewerTest, RowsShowTheValuesOfOnePicture) {
  Zere_Picture base;
  base.number = 7;
  base.fileName = "Picture/a.png";
  base.cellWidth = 64, base.cellHeight = 32;
  base.opacity = base.startOpacity = 255;

  struct Case {
    const char* name;
    void (*change)(Zere_Picture&);
    int row;  // 0, 1 or 2
    std::string expected;
  };
  // A moving value lies between target and start by the share of frames left: 100 + (0 - 100) * 15
  // / 30 = 50, while -1 frames left shows the target itself. A window's size is its split size
  // times the zoom, 200 at 150% being 300. The scroll link's displayX of 400 takes 100 off X, and
  // positions beyond int stop at its limits.
  const Case cases[] = {
      {"plain", [](Zere_Picture&) {}, 0, "■ID: 7 / X:0 Y:0 [左上] サイズ=X:64 Y:32 / ファイル:Picture/a.png"},
      {"ended move", [](Zere_Picture& p) { p.x = 100, p.startX = 0, p.framesLeft = -1, p.totalFrames = 30; }, 0,
       "■ID: 7 / X:100 Y:0 [左上] サイズ=X:64 Y:32 / ファイル:Picture/a.png"},
      {"half way", [](Zere_Picture& p) { p.x = 100, p.startX = 0, p.framesLeft = 15, p.totalFrames = 30; }, 0,
       "■ID: 7 / X:50 Y:0 [左上] サイズ=X:64 Y:32 / ファイル:Picture/a.png"},
      {"window size", [](Zere_Picture& p) { p.windowKind = 1, p.splitX = 200, p.splitY = 100, p.zoomX = 150, p.zoomY = 50; },
       0, "■ID: 7 / X:0 Y:0 [左上] サイズ=X:300 Y:50 / ウィンドウ:Picture/a.png"},
      {"scroll link", [](Zere_Picture& p) { p.x = p.startX = 100, p.scrollLinked = 1, gMap.displayX = 400; }, 0,
       "■ID: 7 / X:0 Y:0 [左上] サイズ=X:64 Y:32 / ファイル:Picture/a.png"},
      {"anchor out of range", [](Zere_Picture& p) { p.anchor = 9; }, 0,
       "■ID: 7 / X:0 Y:0 [] サイズ=X:64 Y:32 / ファイル:Picture/a.png"},
      {"position beyond int", [](Zere_Picture& p) { p.x = p.startX = 1e12, p.y = p.startY = -1e12; }, 0,
       "■ID: 7 / X:2147483647 Y:-2147483648 [左上] サイズ=X:64 Y:32 / ファイル:Picture/a.png"},
      {"delay 30", [](Zere_Picture& p) { p.queuedInts = {{30, 1, 0}}; }, 1,
       "　不透明度:255 / 角度:0 / 拡大率 横100％ 縦100％ /動作フレーム:残0(ディレイ:30)"},
      {"opacity from the far ends of int",
       [](Zere_Picture& p) {
         // The difference between these two doesn't fit in 32 bits. Half way between them is -0.5,
         // which is shown as 0.
         p.opacity = INT32_MAX, p.startOpacity = INT32_MIN, p.framesLeft = 1, p.totalFrames = 2;
       },
       1, "　不透明度:0 / 角度:0 / 拡大率 横100％ 縦100％ /動作フレーム:残1(ディレイ:0)"},
      {"four corners",
       [](Zere_Picture& p) {
         // The arrays run upper left, upper right, lower left, lower right. Equal start corners
         // keep a move from shifting the numbers.
         p.fourCorner = 1;
         p.cornerX = {10, 110, 10, 110}, p.cornerY = {20, 20, 120, 120};
         p.startCornerX = p.cornerX, p.startCornerY = p.cornerY;
       },
       0, "■ID: 7 / 左上[10,20] 右上[110,20] 左下[10,120] 右下[110,120] / 自由変形:Picture/a.png"},
      {"origins",
       [](Zere_Picture& p) {
         // An id of -1 is left out of the text: the show origin names map, event and line but no
         // common event, and the move origin names only the common event.
         p.showMap = 3, p.showMapEvent = 5, p.showCommonEvent = -1, p.showLine = 12;
         p.moveMap = -1, p.moveMapEvent = -1, p.moveCommonEvent = 7, p.moveLine = -1;
       },
       2, "　最後に[表示]したEv 【 Map3 Ev5 / 12行 】 /  最後に[移動]したEv 【 コモン7】"},
  };
  for (const Case& c : cases) {
    // The scroll link case changes this global, which would otherwise carry over into the cases
    // after it.
    gMap.displayX = 0;
    Zere_Picture p = base;
    c.change(p);
    const std::vector<std::string> block = BlockOf(p);
    ASSERT_EQ(block.size(), 3u) << c.name;
    EXPECT_EQ(block[size_t(c.row)], c.expected) << c.name;
  }
}

TEST_F(PictureListViewerTest, StringPictureTextsAreOneRowCutAtACharacterWithin150Bytes) {
  const std::string ascii(200, 'x');
  const std::string split = std::string(149, 'x') + "あい";  // "あ" spans bytes 149 to 151
  struct Case {
    std::string text, shown;
  };
  // A line break becomes a backslash and an n, keeping the text on one row. In the last case a cut
  // at byte 150 would fall inside the three-byte character that starts after 149 bytes, so the
  // whole character goes and 149 remain.
  const Case cases[] = {
      {"a\nb", "a\\nb"},
      {"a\n\nb\n", "a\\n\\nb\\n"},
      {ascii, std::string(150, 'x')},
      {split, std::string(149, 'x')},
  };
  for (const Case& c : cases) {
    Zere_Picture p;
    p.number = 1;
    p.isString = 1;
    p.textObject->sourceText = c.text;
    const std::vector<std::string> block = BlockOf(p);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[0], "■ID: 1 / X:0 Y:0 [左上] サイズ=X:0 Y:0 / 文字列:" + c.shown) << c.text.size();
  }
}

TEST_F(PictureListViewerTest, ShiftListsOnlyPicturesUnderTheCursorAsItStoodAtTheOpening) {
  Zere_Picture& p = AddPicture(1);
  p.cellWidth = 100, p.cellHeight = 100;
  // Only this picture gets a drawn rectangle to hit; picture 2 has none set, so even the cursor at
  // 50, 50 lists one picture.
  p.drawnLeft = p.drawnTop = 0, p.drawnRight = p.drawnBottom = 100;
  p.notShown = 0;
  AddPicture(2);
  struct Case {
    int openX, openY;
    const char* footer;
  };
  const Case cases[] = {{300, 300, "■■■■  0 / 0 ■■■■"}, {50, 50, "■■■■  1 / 1 ■■■■"}};
  for (const Case& c : cases) {
    platform::ClearRecordedStringDraws();
    devices.mouseX = c.openX, devices.mouseY = c.openY;
    Pass({{KEY_SHIFT}});
    Frame moved;  // the cursor moves to the other place while the viewer is open
    // 350 minus the opening position swaps the two places, 300 becoming 50 and 50 becoming 300. A
    // viewer that followed the live cursor would therefore give each case the other's count.
    moved.mouseX = 350 - c.openX, moved.mouseY = 350 - c.openY;
    Frame ctrl{{KEY_CTRL}};
    Script({moved, moved, ctrl});
    ShowPictureList();
    EXPECT_EQ(Footers(), std::vector<std::string>{c.footer}) << c.openX;
    Pass({});
  }
}

TEST_F(PictureListViewerTest, EnglishUsesTheEnglishFaceAndTexts) {
  gLanguage = 1;
  Zere_Picture& p = AddPicture(4);
  p.showMap = 1, p.showMapEvent = 2, p.showCommonEvent = 3, p.showLine = 4;
  Script({{{KEY_CTRL}}});
  ShowPictureList();
  EXPECT_EQ(platform::GetDefaultFontFace(), "MS Gothic");
  const std::vector<std::string> texts = Texts();
  // The order is the header, three rows and the footer, so five texts must exist before 0, 3 and 4
  // are read.
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts[0], "*Picture [Up down key, wheel: switch pages / Cancel,Ctrl: Exit]");
  EXPECT_EQ(texts[3], "  Final [Show] Ev [ Map1 Ev2 Common3 / 4index ] / Final [Move] Ev []");
  EXPECT_EQ(texts[4], "****  1 / 1 ****");
}

TEST_F(PictureListViewerTest, ClosingTheWindowQuitsAndOutsideTestPlayNothingOpens) {
  AddPictures(3);
  Script({{{}, 0, 0, true}});
  ShowPictureList();
  EXPECT_EQ(gSceneController.sceneState, SCENE_QUIT);

  // The first opening left the scene at quit. Setting it back to play makes the cleared gTestPlay
  // the one reason for the second call to draw nothing.
  gSceneController.sceneState = SCENE_PLAY;
  gTestPlay = 0;
  platform::ClearRecordedStringDraws();
  ShowPictureList();
  EXPECT_TRUE(Texts().empty());
  // The count still includes the wait of the first opening, since clearing the string draws
  // doesn't reset it; the second call adds none.
  EXPECT_EQ(Waits(), 1) << "no poll ran";
}

}  // namespace
