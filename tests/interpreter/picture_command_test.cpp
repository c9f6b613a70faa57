// Command 150's moves, erases and queue clears over picture ranges, with the watch trace.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "interpreter/interpreter_harness.h"
#include "files/text_conversion.h"
#include "map/zere_map.h"
#include "messages/locale_names.h"
#include "picture/picture_list.h"
#include "picture/picture_watch.h"
#include "state/debug_log_text.h"

namespace {

using test::Command;
using test::Program;

// Turns a single number into a range. Where its other end stands depends on the operation:
// argument 15 for a move, 6 for an erase and 3 for a queue clear.
constexpr int32_t kRange = 1 << 24;
constexpr int32_t K = -1000000;

class PictureCommandTest : public test::InterpreterTest {
 protected:
  // Replaces the whole list. Every picture starts at 10, 10, so a move to the 40 of MoveArgs is
  // easy to tell from a picture left alone.
  static void SetPictures(std::vector<int32_t> numbers) {
    gPictures = PictureList();
    for (int32_t n : numbers) {
      Zere_Picture p;
      p.number = n;
      p.x = p.startX = p.y = p.startY = 10;
      p.framesLeft = -1;
      gPictures.pictures.push_back(p);
    }
    // The pictures were pushed straight into the vector, so the list has to bring its index up to
    // date before a command looks for their numbers.
    gPictures.Reindex();
  }
  // Takes the position in the list, not the picture number: after SetPictures({1, 3, 5, 9}),
  // Pic(3) is number 9.
  static Zere_Picture& Pic(size_t i) { return gPictures.pictures[i]; }
  // Arguments 0..25 of a move: option, number, frames, pattern, opacity, X, Y, zoom, angle, colour, delay, end.
  static std::vector<int32_t> MoveArgs(int32_t option, int32_t number, int32_t end) {
    std::vector<int32_t> a(26, 0);
    a[0] = 150, a[1] = option, a[2] = number, a[3] = 0, a[6] = K, a[7] = K, a[8] = 40, a[9] = 50;
    // Each colour byte 0x64 is 100, the neutral value that gives a tint of 0. With 0 frames and no
    // delay the new position can be checked right after the run.
    a[10] = 100, a[11] = K, a[13] = 0x646464, a[14] = 0, a[15] = end;
    return a;
  }
};

TEST_F(PictureCommandTest, AMoveOverARangeMovesOnlyTheExistingPictures) {
  SetPictures({1, 3, 5, 9});
  gMap.mapId = 4;
  // The range is given as 5 to 1 and still covers 1, 3 and 5. The final 7 is the map event
  // recorded as the source of the move.
  RunMain(Program({Command(MoveArgs(1 | kRange, 5, 1))}), 1, 7);
  for (size_t i : {0u, 1u, 2u}) {
    EXPECT_EQ(Pic(i).x, 40) << Pic(i).number;
    EXPECT_EQ(std::vector<int32_t>({Pic(i).moveMap, Pic(i).moveMapEvent, Pic(i).moveCommonEvent, Pic(i).moveLine}),
              std::vector<int32_t>({4, 7, -1, 0}));
  }
  EXPECT_EQ(Pic(3).x, 10) << "9 lies outside 1..5";
  EXPECT_EQ(gPictures.pictures.size(), 4u) << "no picture is created";
}

TEST_F(PictureCommandTest, MoveArgumentsZoomModesAndColours) {
  struct Case {
    const char* what;
    int32_t option;
    // Argument index and value pairs laid over the defaults of MoveArgs, so a case names only what
    // it changes.
    std::vector<std::pair<size_t, int32_t>> args;
    double zoomX, zoomY;
    int32_t tintR, tintG, tintB;
  } cases[] = {
      {"zoom mode 1 sets the vertical zoom", 1 | (1 << 20), {{10, 200}}, 100, 200, 0, 0, 0},
      {"zoom mode 3 takes argument 19", 1 | (3 << 20), {{10, 50}, {19, 70}}, 50, 70, 0, 0, 0},
      {"zoom mode 4 keeps both", 1 | (4 << 20), {{10, 50}}, 100, 100, 0, 0, 0},
      {"colour from variables, clamped", 1, {{13, 0x2000000}, {16, 2000000}, {17, 2000001}, {18, 100}}, 100, 100,
       254, -254, 0},
  };
  // Both lie outside the colour range on purpose: 300 ends as 254 and -5 as -254, while the
  // literal 100 in argument 18 stays neutral at 0.
  gVariables.SetValue(2000000, 300);
  gVariables.SetValue(2000001, -5);
  for (const Case& c : cases) {
    // A new picture for each case brings the zoom back to 100, the value expected where a mode
    // leaves an axis alone.
    SetPictures({1});
    std::vector<int32_t> a = MoveArgs(c.option, 1, 0);
    for (auto [n, v] : c.args) a[n] = v;
    RunMain(Program({Command(a)}));
    EXPECT_EQ(Pic(0).zoomX, c.zoomX) << c.what;
    EXPECT_EQ(Pic(0).zoomY, c.zoomY) << c.what;
    EXPECT_EQ(std::vector<int32_t>({Pic(0).tintR, Pic(0).tintG, Pic(0).tintB}),
              std::vector<int32_t>({c.tintR, c.tintG, c.tintB}))
        << c.what;
  }
}

TEST_F(PictureCommandTest, EraseAndQueueClearOverRanges) {
  SetPictures({2, 4, 6});
  // Argument 3 is the 10 and argument 4 the delay of 30; both return in the queued entry, which
  // ends with the option word less its operation number 2.
  RunMain(Program({Command({150, 2 | kRange, 6, 10, 30, 0, 4})}));
  EXPECT_TRUE(Pic(0).queuedInts.empty()) << "6 and 4 give the range 4..6";
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(Pic(i).queuedInts, (std::vector<std::vector<int32_t>>{{30, 3, 10, 0x1000000}})) << i;
  }
  RunMain(Program({Command({150, 3 | kRange, 2, 4})}));
  for (size_t i : {0u, 1u}) EXPECT_TRUE(Pic(i).queuedInts.empty() && Pic(i).queuedStrings.empty()) << i;
  EXPECT_EQ(Pic(2).queuedInts.size(), 1u) << "6 lies outside 2..4";
  RunMain(Program({Command({150, 2, 6, 0})}));
  EXPECT_EQ(Pic(2).erased, 1) << "without a delay argument the erase is immediate";
}

TEST_F(PictureCommandTest, WatchedNumbersGetATraceLine) {
  SetPictures({1, 2});
  gDebugWindowOpen = 1;
  // The range is 1 to 3, so 2 and 3 are traced, although no picture 3 exists; 1 is not watched and
  // 40 lies outside.
  gPictureWatchList = {2, 3, 40};
  std::vector<int32_t> args(16, 0);
  args[0] = 150, args[1] = 5 | kRange, args[2] = 1, args[15] = 3;
  RunMain(Program({Command(args)}), 1, 7);
  const std::string line = "\r\n     -->[MapEv7/0行]\r\n";
  EXPECT_EQ(gDebugLog, Utf8ToCodePage(("# PictureWatch=> 2 <>" + line + "# PictureWatch=> 3 <>" + line).c_str(),
                                      CurrentLocaleName()))
      << "operation 5 still traces, with an empty text";
  EXPECT_EQ(Pic(1).x, 10) << "and changes nothing";
  gDebugLog.clear();
  RunMain(Program({Command({150, 2, 2, 0, 30})}), 1, 7);
  EXPECT_NE(gDebugLog.find("<Delete(D30)>"), std::string::npos) << gDebugLog;
  EXPECT_EQ(Pic(1).queuedInts.size(), 1u);
  gDebugLog.clear();
  RunMain(Program({Command({150, 3, 2, 0})}), 1, 7);
  EXPECT_NE(gDebugLog.find("<Delay Reset>"), std::string::npos) << gDebugLog;
  // The watch list still holds 2, so the closed window alone keeps the log empty.
  gDebugWindowOpen = 0;
  gDebugLog.clear();
  RunMain(Program({Command({150, 3, 2, 0})}), 1, 7);
  EXPECT_TRUE(gDebugLog.empty()) << "only while the debug window is open";
}

TEST_F(PictureCommandTest, ExtremeArgumentsRunClean) {
  SetPictures({INT_MIN, -1, 0, INT_MAX});
  for (int32_t v : {INT_MIN, -1, 0, INT_MAX}) {
    for (int32_t op = 0; op < 5; ++op) {
      std::vector<int32_t> a(26, v);
      // The mask keeps bits 4 to 27 of the value, which varies kinds, modes and flags while the
      // low four bits stay the chosen operation.
      a[0] = 150, a[1] = op | kRange | (v & 0x0FFFFFF0);
      RunMain(Program({Command(a)}));
      // Now only the code, option and number are left, so the range end and everything after it is
      // missing.
      a.resize(3);
      RunMain(Program({Command(a)}));
    }
  }
  SUCCEED();
}

}  // namespace
