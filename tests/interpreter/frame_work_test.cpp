// Loops of commands whose work grows with their operands end their frame with the endless-loop report after
// a bounded amount of work, as a loop of plain commands does at the step limit; and the delayed picture
// commands that such a loop queues are bounded in all queues together.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "platform/graphics/recording.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kPasses = 2000000;  // normal variable 0 counts the loop's passes
constexpr int32_t kLongText = 3000001, kCopy = 3000002;

// A counted loop of `count` passes: the body, then the pass counted.
std::vector<EventCommand> CountedLoop(int32_t count, EventCommand body) {
  EventCommand counted = test::VariableOperation(kPasses, 1, 0, 1, 0, 1 << 2);
  body.indent = counted.indent = 1;
  return Program({Command({179, count}), body, counted, Command({498})});
}

// Command 150: the box shape as a window picture on pictures first..last, with a delay.
EventCommand ShowBoxes(int32_t first, int32_t last, int32_t delay) {
  std::vector<int32_t> a(26, 0);
  a[0] = 150, a[1] = 3 << 4 | 1 << 24, a[2] = first, a[4] = 30, a[5] = 20, a[6] = 1, a[7] = 255;
  a[8] = 40, a[9] = 50, a[10] = 100, a[13] = 0x646464, a[14] = delay, a[15] = last;
  return Command(a, 0, {"<SQUARE>"});
}

class FrameWorkTest : public test::InterpreterTest {
 protected:
  FrameWorkTest() {
    platform::UseRecordingGraphics(640, 480);
    gPictures = PictureList();
  }
  ~FrameWorkTest() override {
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    platform::UseGlGraphics();
  }
};

// Each loop would end far below the step limit (a few thousand commands), but its work reaches the frame's
// work limit of 2^27 units (134,217,728) first: the frame ends with the endless-loop report within the loop's
// first frame, at the pass that reaches the limit (the pass count is written after each pass's command).
TEST_F(FrameWorkTest, ALoopOfCostlyCommandsEndsItsFrameWithTheReport) {
  const struct {
    const char* what;
    EventCommand body;
    int32_t passesAtReport;
  } cases[] = {
      // Copying 200,000 bytes reads them, compiles them and stores them: 600,000 units a pass; the 224th
      // pass reaches 134,400,000.
      {"a 200,000-byte text copied", Command({122, kCopy, 1, kLongText}), 223},
      // 256 units a picture shown, 1,280,000 a pass; the 105th pass reaches 134,400,000.
      {"pictures 1 to 5,000 shown without a delay", ShowBoxes(1, 5000, 0), 104},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gVariables.SetString(kLongText, std::string(200000, 'a'));
    gVariables.SetValue(kPasses, 0);
    RunMain(CountedLoop(2000, c.body), 1);
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u) << "the loop's frame ended without the report";
    EXPECT_NE(reports[0].find("500万回を越えました"), std::string::npos) << reports[0];
    EXPECT_EQ(gVariables.GetValue(kPasses), c.passesAtReport);
    Main().Clear();  // the loop waits after the report: the next case starts afresh
    gMap.events.clear();
  }
}

// Pictures 1 to 5,000 shown with a delay of 100 in a loop: 5,000 entries a pass. The frame ends with the
// report at the 105th pass, as without a delay, after that pass's show: 525,000 entries, below the bound of
// all queues (1,000,000), so every picture keeps all 105 of its commands.
TEST_F(FrameWorkTest, ARangeShownWithADelayInALoopKeepsEveryCommand) {
  RunMain(CountedLoop(300, ShowBoxes(1, 5000, 100)), 1);
  const std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u) << "the loop's frame ended without the report";
  EXPECT_EQ(gVariables.GetValue(kPasses), 104);
  ASSERT_EQ(gPictures.pictures.size(), 5000u);
  size_t held = 0, unlike = 0;
  for (const Zere_Picture& p : gPictures.pictures) {
    held += p.queuedInts.size();
    if (p.queuedInts.size() != 105 || p.queuedStrings.size() != 105) ++unlike;
  }
  EXPECT_EQ(held, 525000u);
  EXPECT_EQ(unlike, 0u) << "pictures whose queue does not hold 105 entries";
  EXPECT_EQ(gPictures.queuedCommands, 525000);
}

}  // namespace
