// Loops of commands whose work grows with their operands end their frame with the endless-loop report after
// a bounded amount of work, as a loop of plain commands does at the step limit; and the delayed picture
// commands that such a loop queues are bounded in all queues together.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/game_folder_scope.h"
#include "interpreter/interpreter_frame.h"
#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_queue.h"
#include "platform/graphics/recording.h"
#include "platform/quit_signal.h"
#include "state/command_work.h"
#include "text/edit_compiled_text.h"
#include "text/find_in_compiled_text.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kPasses = 2000000;  // normal variable 0 counts the loop's passes
constexpr int32_t kLongText = 3000001, kCopy = 3000002;

// A counted loop of `count` passes: the body, then the pass counted.
std::vector<EventCommand> CountedLoop(int32_t count, std::vector<EventCommand> body) {
  body.insert(body.begin(), Command({179, count}));
  body.push_back(test::VariableOperation(kPasses, 1, 0, 1, 0, 1 << 2));
  for (size_t i = 1; i < body.size(); ++i) body[i].indent = 1;
  body.push_back(Command({498}));
  body.push_back(Command({COMMAND_END}));
  return body;
}
std::vector<EventCommand> CountedLoop(int32_t count, EventCommand body) {
  return CountedLoop(count, std::vector<EventCommand>{body});
}

// Command 150: the box shape as a window picture on pictures first..last, with a delay.
EventCommand ShowBoxes(int32_t first, int32_t last, int32_t delay) {
  std::vector<int32_t> a(26, 0);
  a[0] = 150, a[1] = 3 << 4 | 1 << 24, a[2] = first, a[4] = 30, a[5] = 20, a[6] = 1, a[7] = 255;
  a[8] = 40, a[9] = 50, a[10] = 100, a[13] = 0x646464, a[14] = delay, a[15] = last;
  return Command(a, 0, {"<SQUARE>"});
}

// Command 150 moving pictures first..last to (x, y) over `frames`.
EventCommand MoveBoxes(int32_t first, int32_t last, int32_t x) {
  std::vector<int32_t> a(26, 0);
  a[0] = 150, a[1] = 1 | 1 << 24, a[2] = first, a[4] = x, a[5] = 20, a[6] = 1, a[7] = 255;
  a[8] = 40, a[9] = 50, a[10] = 100, a[13] = 0x646464, a[15] = last;
  return Command(a);
}

// Command 122: operation `op` on the target with a literal (form 0) or a variable's text (form 1).
EventCommand StringOp(int32_t target, int32_t op, int32_t form, int32_t source,
                      std::vector<std::string> texts = {}) {
  return Command({122, target, op << 8 | form, source}, 0, std::move(texts));
}

// Command 252 (insert 0, remove 1) or 251 (import 0, export 1) on changeable type 0.
EventCommand Manage(int32_t code, int32_t position, int32_t count, int32_t direction,
                    std::vector<std::string> texts = {}) {
  return Command({code, 0, position, count, direction << 12}, 0, std::move(texts));
}

// Changeable type 0 with `entries` entries of an integer and a text item.
void MakeChangeableType(int32_t entries) {
  gChangeableDatabase.types = {test::MakeDatabaseType({1000, 2000}, entries)};
  gChangeableDatabase.definitions = {test::MakeDatabaseTypeDef("Items", {"Price", "Note"}, {})};
  for (int32_t e = 0; e < entries; ++e) gChangeableDatabase.WriteInt(0, e, 0, e);
  gChangeableDbEntryCounts = {entries};
  BuildDatabaseNameMaps();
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
  // One frame of the program on the main interpreter, whose commands find the frame's work `left` units
  // below the limit.
  static void RunFromWork(std::vector<EventCommand> program, int64_t left) {
    test::AddMapEvent(0, std::move(program)).startRequest = 1;
    gEventsHalted = 0;
    gMap.Update();
    gCommandWork = COMMAND_WORK_LIMIT - left;
    UpdateEventInterpreters();
  }
};

// Pictures 1 to 5,000 shown with a delay of 100 in a loop: 5,000 entries a pass. The frame starts 104
// passes' work and a unit below the work limit: it ends with the report at the 105th pass, after that pass's
// show: 525,000 entries, below the bound of all queues (1,000,000), so every picture keeps all 105 of its
// commands.
TEST_F(FrameWorkTest, ARangeShownWithADelayInALoopKeepsEveryCommand) {
  RunFromWork(CountedLoop(300, ShowBoxes(1, 5000, 100)), 104 * 5000 * COMMAND_WORK_PER_RECORD + 1);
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
  EXPECT_EQ(QueuedPictureCommands(), 525000);
}

// Heavy frames that end by themselves: each counts what it does once, and stays far below the work limit
// (their work in units stands beside each), so the frame ends without a report, with its results stored.
TEST_F(FrameWorkTest, HeavyFramesThatEndByThemselvesEndWithoutTheReport) {
  constexpr int32_t kText = 3000003, kLine = 3000004;
  std::string lines;  // 5,000 lines of 40 bytes: 200,000 bytes
  for (int i = 0; i < 5000; ++i) lines += std::string(34, 'a') + std::to_string(10000 + i) + "\n";
  std::string pairs;  // 100,000 bytes
  for (int i = 0; i < 50000; ++i) pairs += "ab";
  test::GameFolderScope folder;
  const struct {
    const char* what;
    std::vector<EventCommand> program;
    std::string text;
    int32_t entries;
    std::function<void()> check;
  } cases[] = {
      // 50,000 appends of a byte: each moves the text once, 1.25e9 units together.
      {"a 50,000-byte text built by 1-byte appends", CountedLoop(50000, StringOp(kText, 1, 0, 0, {"x"})), "",
       10, [&] { EXPECT_EQ(gVariables.GetString(kText), std::string(50000, 'x')); }},
      // 5,000 lines cut: each moves the rest once, 5e8 units together.
      {"a 200,000-byte text cut line by line", CountedLoop(5000, StringOp(kLine, 3, 1, kLongText)), "", 10,
       [&] {
         EXPECT_EQ(gVariables.GetString(kLongText), "");
         EXPECT_EQ(gVariables.GetString(kLine), std::string(34, 'a') + "14999");
       }},
      // 700 replaces of 100,000 bytes: each searches and moves them once, 3.5e8 units together.
      {"700 replaces in a 100,000-byte text",
       CountedLoop(350, {StringOp(kText, 9, 0, 0, {"ab", "ba"}), StringOp(kText, 9, 0, 0, {"ba", "ab"})}),
       pairs, 10, [&] { EXPECT_EQ(gVariables.GetString(kText), pairs); }},
      // 5,000 inserts at the front of a type that grows to 5,010 entries: 12.5 million entries moved.
      {"5,000 one-by-one inserts", CountedLoop(5000, Manage(252, 0, 1, 0)), "", 10,
       [&] {
         EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 5010);
         EXPECT_EQ(gChangeableDatabase.ReadInt(0, 5009, 0), 9);
       }},
      // A full type takes no entry: nothing moves.
      {"2,000 inserts on a full 10,000-entry type", CountedLoop(2000, Manage(252, 0, 1, 0)), "", 10000,
       [&] { EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 10000); }},
      // 10,000 rows written, then read back twice (each read learns the rows first): 50,000 rows.
      {"a 10,000-row CSV export and two imports of it",
       Program({Manage(251, 0, 10000, 1, {"rows.csv"}), Manage(251, 0, 10000, 0, {"rows.csv"}),
                Manage(251, 0, 10000, 0, {"rows.csv"})}),
       "", 10000,
       [&] {
         EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 10000);
         EXPECT_EQ(gChangeableDatabase.ReadInt(0, 9999, 0), 9999);
       }},
      {"10,000 pictures shown and moved", Program({ShowBoxes(1, 10000, 0), MoveBoxes(1, 10000, 300)}), "", 10,
       [&] {
         ASSERT_EQ(gPictures.pictures.size(), 10000u);
         EXPECT_EQ(gPictures.pictures.back().number, 10000);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gVariables.SetString(kText, c.text);
    gVariables.SetString(kLongText, lines);
    gVariables.SetString(kLine, "");
    MakeChangeableType(c.entries);
    gPictures = PictureList();
    RunMain(c.program, 1);
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
    EXPECT_LT(gCommandWork, COMMAND_WORK_LIMIT / 10);
    c.check();
    Main().Clear();
    gMap.events.clear();
  }
}

// Loops of costly commands reach the report: the frame starts ten passes' work below the limit, and the
// tenth pass reaches it (the pass count is written after each pass's command, so it stands at 9). Before,
// names, file operations and searches counted nothing, and every loop here ran its 20 passes.
TEST_F(FrameWorkTest, RunawayLoopsReachTheReportAfterTheirWork) {
  constexpr int32_t kText = 3000003, kPattern = 3000004;
  constexpr int64_t kMiB = 1 << 20;
  test::GameFolderScope folder;
  const struct {
    const char* what;
    std::vector<EventCommand> body;
    int64_t textBytes;
    int64_t unitsPerPass;
  } cases[] = {
      // 200,000 bytes read and stored (once) and compiled.
      {"a 200,000-byte text copied",
       {StringOp(kText, 0, 1, kLongText)},
       200000,
       200000 * COMMAND_WORK_PER_BYTE + CompileWork(200000)},
      // 1.5 MiB read, 1 MiB stored, 1 MiB searched.
      {"a 512 KiB pattern removed from a 1 MiB text",
       {StringOp(kLongText, 8, 1, kPattern)},
       kMiB,
       3 * kMiB / 2 * COMMAND_WORK_PER_BYTE + kMiB * COMMAND_WORK_PER_SEARCHED_BYTE},
      // 1.5 MiB read, the pattern compiled, 1 MiB searched.
      {"a 1 MiB text tested for a 512 KiB pattern",
       {Command({112, 1, kLongText | 1 << 24 | 2 << 28, kPattern})},
       kMiB,
       3 * kMiB / 2 * COMMAND_WORK_PER_BYTE + CompileWork(kMiB / 2) + kMiB * COMMAND_WORK_PER_SEARCHED_BYTE},
      // The name compiled.
      {"a call by a 1 MiB name",
       {Command({300, 1 << 8, 0}, 0, {std::string(kMiB, 'n')})},
       0,
       CompileWork(kMiB)},
      // The target's byte read, the name compiled, its folder made and the file written.
      {"a 1-byte file written",
       {StringOp(kText, 6, 0, 0, {"out.txt"})},
       0,
       1 + CompileWork(7) + COMMAND_WORK_PER_FILE + COMMAND_WORK_PER_FILE_WRITE + 1},
      // 10,000 entries moved by the removal, 10,000 moved or made by the insert.
      {"an entry removed and inserted at the front of a 10,000-entry type",
       {Manage(252, 0, 1, 1), Manage(252, 0, 1, 0)},
       0,
       20000 * COMMAND_WORK_PER_ENTRY},
      {"pictures 1 to 10,000 shown", {ShowBoxes(1, 10000, 0)}, 0, 10000 * COMMAND_WORK_PER_RECORD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gVariables.SetString(kLongText, std::string(size_t(c.textBytes), 't'));
    gVariables.SetString(kPattern, std::string(kMiB / 2, 'p'));
    gVariables.SetString(kText, "x");
    gVariables.SetValue(kPasses, 0);
    MakeChangeableType(10000);
    gPictures = PictureList();
    RunFromWork(CountedLoop(20, c.body), 10 * c.unitsPerPass);
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u) << "the loop ran its passes without the report";
    EXPECT_NE(reports[0].find("500万回を越えました"), std::string::npos) << reports[0];
    EXPECT_EQ(gVariables.GetValue(kPasses), 9);
    Main().Clear();
    gMap.events.clear();
  }
}

// A quit signal ends a long search within a few MiB of searching: the match beyond them is not found, the
// removal keeps what lies beyond. Without the signal both find it.
TEST(LongSearchTest, AQuitSignalEndsALongSearchAtOnce) {
  const std::string text = std::string(8 << 20, 'a') + "needle-at-the-end";
  for (const bool signalled : {false, true}) {
    SCOPED_TRACE(signalled);
    platform::internal::gQuitSignal = signalled ? SIGTERM : 0;
    const int32_t found = FindInCompiledText(text, "needle", 0);
    const int32_t foundShort = FindInCompiledText(text, "ne", 0);
    const std::string removed = RemoveFromCompiledText(text, "needle-at");
    const std::string removedShort = RemoveFromCompiledText(text, "ne");
    platform::internal::gQuitSignal = 0;
    EXPECT_EQ(found, signalled ? -1 : 8 << 20);
    EXPECT_EQ(foundShort, signalled ? -1 : 8 << 20);
    EXPECT_EQ(removed.size(), signalled ? text.size() : text.size() - 9);
    EXPECT_EQ(removedShort.size(), signalled ? text.size() : text.size() - 2);
  }
}

}  // namespace
