// The test-play variable viewer: columns and pages for the screen size, the rows of each section with their
// cuts, the scroll bar, the page key and its hold, the shifted second run and the window closing.

#include <gtest/gtest.h>

#include <string>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "messages/format_text.h"
#include "platform/font/font.h"
#include "runtime/variable_list_viewer.h"
#include "state/scene_controller.h"
#include "test_play_fixture.h"
#include "variables/zere_variables.h"

namespace {

using test::KEY_ENTER;
using Frame = test::TestPlayToolTest::Frame;

class VariableListViewerTest : public test::TestPlayToolTest {
 protected:
  void TearDown() override {
    // A shifted run leaves this global set, 1152 in the 1280x720 case below, so it goes back to 0
    // here.
    gVariableListOffset = 0;
    TestPlayToolTest::TearDown();
  }

  // A system database whose type `type` has `count` entries named "<prefix><i>".
  static void SetEntries(int32_t type, int32_t count, const std::string& prefix = "name") {
    // Both vectors grow together because a type number indexes the two alike; types already set
    // stay, so a test can call this for several types.
    if (gSystemDatabase.types.size() <= size_t(type)) {
      gSystemDatabase.types.resize(size_t(type) + 1, test::MakeDatabaseType({2000, 1000}, 0));
      gSystemDatabase.definitions.resize(size_t(type) + 1, test::MakeDatabaseTypeDef("", {"a", "b"}, {}));
    }
    gSystemDatabase.types[size_t(type)] = test::MakeDatabaseType({2000, 1000}, count);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    gSystemDatabase.definitions[size_t(type)] = test::MakeDatabaseTypeDef("", {"a", "b"}, names);
  }
  // The normal variables with `count` rows and nine empty spare sets.
  static void NormalVariables(int32_t count) {
    // Types 14 to 23 pair with the ten variable sets: 14 names the rows of set 0, the other nine
    // stay empty like their sets.
    SetEntries(14, count);
    for (int32_t t = 15; t <= 23; ++t) SetEntries(t, 0);
    gVariables.variableSets.assign(10, {});
    gVariables.variableSets[0].assign(size_t(count), 0);
  }
  // Index 0 is the first match, which for a list drawn twice is the unshifted run; with too few
  // matches an empty record comes back instead of a read past the end.
  static platform::RecordedString Drawn(const std::string& prefix, size_t index = 0) {
    const auto found = TextsStartingWith(prefix);
    return found.size() > index ? found[index] : platform::RecordedString{};
  }
  static bool HasBox(int x1, int y1, int x2, int y2) {
    for (const platform::RecordedCall& c : test::CallsNamed("DrawBox")) {
      if (c.args.size() >= 4 && c.args[0] == x1 && c.args[1] == y1 && c.args[2] == x2 && c.args[3] == y2) return true;
    }
    return false;
  }
};

TEST_F(VariableListViewerTest, HundredRowsAt640x480FillTwoColumnsThenTurnToASecondPage) {
  NormalVariables(100);
  gVariables.variableSets[0][44] = -12;
  // The empty middle frame releases the key, so the second Enter counts as a new press and not as
  // a hold.
  Script({{{KEY_ENTER}}, {}, {{KEY_ENTER}}});
  ShowVariableList(true);
  EXPECT_EQ(TextsStartingWith("■V").size(), 100u) << "V0-00 .. V0-99; the empty sets add no rows";
  EXPECT_EQ(TextsStartingWith("■V1-").size(), 0u);
  const platform::RecordedString title = Drawn("Ev");
  EXPECT_EQ(title.text, "Ev-1 CommonEv-1 0行");
  struct Where {
    const char* prefix;
    int x, y;
  };
  // Lines are 10 pixels apart and a column takes 46 of them, y 0 to 450. The title and first
  // header use two, so V0-43 lands at 20 + 43 * 10 = 450 and V0-44 opens the column at x 320.
  // V0-90 then starts the second page.
  const Where rows[] = {{"■通常変数-----", 0, 10}, {"■V0-00:    0(name0)", 0, 20}, {"■V0-43:", 0, 450},
                        {"■V0-44:  -12(name44)", 320, 0}, {"■V0-89:", 320, 450}, {"■V0-90:", 0, 0},
                        {"■文字列変数---", 0, 100},       {"■ｼｽﾃﾑ変数-----", 0, 110}};
  for (const Where& w : rows) {
    const platform::RecordedString s = Drawn(w.prefix);
    EXPECT_EQ(s.x, w.x) << w.prefix;
    EXPECT_EQ(s.y, w.y) << w.prefix;
  }
  EXPECT_TRUE(HasBox(5, 470, 635, 480)) << "the bar's outline from x 5 to 635";
  // 630 * 90 / 100 is 567, so the two parts of the bar meet at x 572.
  EXPECT_TRUE(HasBox(5, 470, 5 + 630 * 90 / 100, 480)) << "90 of 100 rows on the first page";
  EXPECT_TRUE(HasBox(5 + 630 * 90 / 100, 470, 635, 480)) << "the other ten on the second";
  EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY);
}

TEST_F(VariableListViewerTest, At800x600TheStripRightOf640HoldsOnlyAMovedHeader) {
  StartScreen(800, 600);
  // The last row is at y 570 in the second column, followed by the string header at 580 and the
  // system header at 590. Headers can thus stand lower than the rows do, and the next one moves on
  // to x 640.
  NormalVariables(114);  // 56 rows in the first column, 58 in the second
  Script(Presses(KEY_ENTER, 4));
  ShowVariableList(true);
  for (const platform::RecordedString& s : TextsStartingWith("■V")) {
    ASSERT_LT(s.x, 640) << s.text << " run at offset 0";
    if (s.x < 0) break;  // the second run
  }
  EXPECT_EQ(Drawn("■ｼｽﾃﾑ変数-----").x, 320);
  EXPECT_EQ(Drawn("■ｼｽﾃﾑ変数-----").y, 590);
  EXPECT_EQ(Drawn("■ｼｽﾃﾑ文字列(読み取り専用)---").x, 640) << "a header moves into the third column";
  EXPECT_EQ(Drawn("■ｼｽﾃﾑ文字列(読み取り専用)---").y, 0);
}

TEST_F(VariableListViewerTest, StringsAndNamesAreCutAtCharactersAndDisplayWidths) {
  NormalVariables(1);
  SetEntries(14, 1, std::string(40, 'n'));
  SetEntries(4, 3, "LongName");
  // The value is cut to 32 columns and the name gets what remains: 32 + 7 letters for S00, but 31
  // + 8 for S01, because the two-column あ would end at 33 and is dropped whole.
  gVariables.stringVariables = {std::string(40, 'a'), std::string(31, 'b') + "あい", "short"};
  Script({{{KEY_ENTER}}});
  ShowVariableList(true);
  EXPECT_EQ(Drawn("■V0-00").text, "■V0-00:    0(" + std::string(36, 'n') + "..)");
  EXPECT_EQ(Drawn("●S00").text, "●S00:" + std::string(32, 'a') + "(LongNam..");
  EXPECT_EQ(Drawn("●S01").text, "●S01:" + std::string(31, 'b') + "(LongName..") << "no half of あ";
  EXPECT_EQ(Drawn("●S02").text, "●S02:short(LongName2)");
}

TEST_F(VariableListViewerTest, AllSectionsEmptyShowOnePageWithTheFourHeaders) {
  gVariables.variableSets.clear();
  Script({{{KEY_ENTER}}});
  ShowVariableList(true);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Ev-1 CommonEv-1 0行", "■通常変数-----", "■文字列変数---",
                                               "■ｼｽﾃﾑ変数-----", "■ｼｽﾃﾑ文字列(読み取り専用)---"}));
  EXPECT_TRUE(HasBox(5, 470, 5, 480)) << "the filled part has zero length";
  EXPECT_EQ(Waits(), 1);
}

TEST_F(VariableListViewerTest, HeldConfirmTurnsTheNextPageAfter31PollsAndLaterOnesAtOnce) {
  NormalVariables(300);  // four pages
  SetDevices({{KEY_ENTER}});
  // The first page takes 90 rows and later ones 92, having no title or header: 90 + 92 + 92 = 274
  // leaves 26 rows for the fourth. Forty frames outlast the 30 expected waits.
  Script(std::vector<Frame>(40, Frame{{KEY_ENTER}}));
  ShowVariableList(true);
  EXPECT_EQ(TextsStartingWith("■V").size(), 300u);
  EXPECT_EQ(Waits(), 30) << "the first page at the press, the second after 31 polls, the rest at once";
  EXPECT_EQ(gSceneController.sceneState, SCENE_PLAY);
}

TEST_F(VariableListViewerTest, AListEndingRightOfTheScreenRunsOnceMoreShiftedLeft) {
  struct Case {
    int width, height, rows;
    int offset;  // of the second run, 0 when there is none
  };
  const Case cases[] = {
      {1280, 720, 68 + 70 + 70 + 1, 1152},  // the last rows and headers in the column at x 960
      {640, 480, 60, 0},                    // the last row in the second column
  };
  for (const Case& c : cases) {
    StartScreen(c.width, c.height);
    NormalVariables(c.rows);
    Script(Presses(KEY_ENTER, 3));
    ShowVariableList(true);
    const auto titles = TextsStartingWith("Ev-1 CommonEv-1");
    // The title is drawn once per run, so counting titles counts runs. The second case expects
    // one, which needs the first case's recorded texts to be gone.
    ASSERT_EQ(titles.size(), c.offset ? 2u : 1u) << c.width;
    EXPECT_EQ(titles.back().x, -c.offset) << c.width;
    EXPECT_EQ(gVariableListOffset, c.offset) << c.width;
  }
}

TEST_F(VariableListViewerTest, EnglishTextsAndTheClosingWindow) {
  gLanguage = 1;
  NormalVariables(2);
  // This frame presses nothing; its last field closes the window, so the viewer ends with
  // SCENE_QUIT and not through the page key.
  Script({{{}, 0, 0, true}});
  ShowVariableList(true);
  EXPECT_EQ(platform::GetDefaultFontFace(), "MS Gothic");
  EXPECT_EQ(Texts()[0], "Ev-1 CommonEv-1 index0");
  EXPECT_EQ(Texts()[1], "* Normal Value-----");
  EXPECT_EQ(Texts()[2], "* V0-00:    0(name0)");
  EXPECT_EQ(gSceneController.sceneState, SCENE_QUIT);
}

}  // namespace
