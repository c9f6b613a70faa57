// Heavy frames that end by themselves end without a report; loops of costly commands, whatever they are, end
// their frame with the endless-loop report once the frame has run for the guard's time (set low here), as a
// loop of plain commands does at the step limit, and the game goes on; time in which the frame waits for the
// player does not count; and the delayed picture commands that a loop queues are bounded in all queues
// together.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "authoring/database_writers.h"
#include "authoring/sound_writers.h"
#include "data/basic_data.h"
#include "data/database.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "files/web_encoding.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/game_folder_scope.h"
#include "interpreter/interpreter_frame.h"
#include "interpreter/interpreter_harness.h"
#include "map/zere_map.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_queue.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/frame_time_guard.h"
#include "platform/graphics/recording.h"
#include "platform/hooks.h"
#include "platform/quit_signal.h"
#include "sound/sound_manager.h"
#include "state/frame_limits.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"
#include "text/compile_message_text.h"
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
  for (size_t i = 1; i < body.size(); ++i) body[i].indent = int8_t(body[i].indent + 1);
  body.push_back(Command({498}));
  body.push_back(Command({COMMAND_END}));
  return body;
}
std::vector<EventCommand> CountedLoop(int32_t count, EventCommand body) {
  return CountedLoop(count, std::vector<EventCommand>{body});
}

EventCommand Indented(EventCommand c, int8_t indent) {
  c.indent = indent;
  return c;
}

// An endless loop: the body, then the pass counted.
std::vector<EventCommand> EndlessLoop(std::vector<EventCommand> body) {
  std::vector<EventCommand> program = CountedLoop(1, std::move(body));
  program[0] = Command({170});
  return program;
}

// An endless loop that breaks once the text variable is empty: the test, the body, the pass counted.
std::vector<EventCommand> UntilEmpty(int32_t text, std::vector<EventCommand> body) {
  body.insert(body.begin(), {Command({112, 1, text}, 0, {""}), Command({401, 1}), Command({171}, 1),
                             Command({499})});
  return EndlessLoop(std::move(body));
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
    platform::SetFrameTimeLimitForTests(0);
    StartFrameCounts();  // a flag that a low guard raised meanwhile falls
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    platform::UseGlGraphics();
  }
};

// Pictures 1 to 5,000 shown with a delay of 100, 105 times in a frame: 525,000 entries, below the bound of
// all queues (1,000,000), so every picture keeps all 105 of its commands.
TEST_F(FrameWorkTest, ARangeShownWithADelayInALoopKeepsEveryCommand) {
  RunMain(CountedLoop(105, ShowBoxes(1, 5000, 100)), 1);
  EXPECT_EQ(TakeReports(), std::vector<std::string>());
  EXPECT_EQ(gVariables.GetValue(kPasses), 105);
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

// Heavy frames that end by themselves, modelled on what games do in one frame, end without a report, with
// their results stored. The first five got the endless-loop report from a count that priced their work.
// The guard of the frame's time stands at ten minutes here, so that a loaded test machine (or a sanitizer
// build) cannot stretch a frame past it; bench/string_loop.cpp gives their times beside the game's 60 s.
TEST_F(FrameWorkTest, HeavyFramesThatEndByThemselvesEndWithoutTheReport) {
  platform::SetFrameTimeLimitForTests(600000);
  constexpr int32_t kText = 3000003, kLine = 3000004, kHits = 2000001;
  std::string lines;  // 5,000 lines of 40 bytes: 200,000 bytes
  for (int i = 0; i < 5000; ++i) lines += std::string(34, 'a') + std::to_string(10000 + i) + "\n";
  std::string lines12000;  // 12,000 lines of 40 bytes
  for (int i = 0; i < 12000; ++i) lines12000 += std::string(34, 'a') + std::to_string(10000 + i) + "\n";
  std::string lines40000;  // 40,000 lines of 5 bytes: 200,000 bytes
  for (int i = 0; i < 40000; ++i) lines40000 += "abcd\n";
  std::string numbers;  // "123," 20,000 times
  for (int i = 0; i < 20000; ++i) numbers += "123,";
  std::string pairs;  // 100,000 bytes
  for (int i = 0; i < 50000; ++i) pairs += "ab";
  const std::string startsWithX = "X" + std::string(99999, 'a');
  test::GameFolderScope folder;
  const struct {
    const char* what;
    std::vector<EventCommand> program;
    std::string text, longText;
    int32_t entries;
    std::function<void()> check;
  } cases[] = {
      {"12,000 lines of 40 bytes cut one by one until the text is empty",
       UntilEmpty(kLongText, {StringOp(kLine, 3, 1, kLongText)}), "", lines12000, 10,
       [&] {
         EXPECT_EQ(gVariables.GetValue(kPasses), 12000);
         EXPECT_EQ(gVariables.GetString(kLine), std::string(34, 'a') + "21999");
       }},
      {"40,000 lines of 5 bytes cut one by one until the text is empty",
       UntilEmpty(kLongText, {StringOp(kLine, 3, 1, kLongText)}), "", lines40000, 10,
       [&] {
         EXPECT_EQ(gVariables.GetValue(kPasses), 40000);
         EXPECT_EQ(gVariables.GetString(kLine), "abcd");
       }},
      {"25,000 tests whether a 100,000-byte text contains what it starts with",
       CountedLoop(25000, {Command({112, 1, kText | 2 << 28}, 0, {"X"}), Command({401, 1}),
                           Indented(test::VariableOperation(kHits, 1, 0, 1, 0, 1 << 2), 1), Command({499})}),
       startsWithX, "", 10, [&] { EXPECT_EQ(gVariables.GetValue(kHits), 25000); }},
      {"\"123,\" 20,000 times taken apart at its commas by copy, part before and part after",
       UntilEmpty(kLongText, {StringOp(kLine, 0, 1, kLongText), StringOp(kLine, 10, 0, 0, {","}),
                              StringOp(kLongText, 11, 0, 0, {","})}),
       "", numbers, 10,
       [&] {
         EXPECT_EQ(gVariables.GetValue(kPasses), 20000);
         EXPECT_EQ(gVariables.GetString(kLine), "123");
       }},
      {"1,100 small files written", CountedLoop(1100, StringOp(kText, 6, 0, 0, {"out.txt"})), "x", "", 10,
       [&] {
         EXPECT_EQ(gVariables.GetValue(kPasses), 1100);
         EXPECT_EQ(folder.Folder().ReadFile("out.txt"), "x");
       }},
      {"a 50,000-byte text built by 1-byte appends", CountedLoop(50000, StringOp(kText, 1, 0, 0, {"x"})), "",
       "", 10, [&] { EXPECT_EQ(gVariables.GetString(kText), std::string(50000, 'x')); }},
      {"a 200,000-byte text cut line by line", CountedLoop(5000, StringOp(kLine, 3, 1, kLongText)), "", lines,
       10,
       [&] {
         EXPECT_EQ(gVariables.GetString(kLongText), "");
         EXPECT_EQ(gVariables.GetString(kLine), std::string(34, 'a') + "14999");
       }},
      {"700 replaces in a 100,000-byte text",
       CountedLoop(350, {StringOp(kText, 9, 0, 0, {"ab", "ba"}), StringOp(kText, 9, 0, 0, {"ba", "ab"})}),
       pairs, "", 10, [&] { EXPECT_EQ(gVariables.GetString(kText), pairs); }},
      {"5,000 one-by-one inserts", CountedLoop(5000, Manage(252, 0, 1, 0)), "", "", 10,
       [&] {
         EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 5010);
         EXPECT_EQ(gChangeableDatabase.ReadInt(0, 5009, 0), 9);
       }},
      // A full type takes no entry: nothing moves.
      {"2,000 inserts on a full 10,000-entry type", CountedLoop(2000, Manage(252, 0, 1, 0)), "", "", 10000,
       [&] { EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 10000); }},
      // 10,000 rows written, then read back twice.
      {"a 10,000-row CSV export and two imports of it",
       Program({Manage(251, 0, 10000, 1, {"rows.csv"}), Manage(251, 0, 10000, 0, {"rows.csv"}),
                Manage(251, 0, 10000, 0, {"rows.csv"})}),
       "", "", 10000,
       [&] {
         EXPECT_EQ(gChangeableDatabase.GetEntryCount(0), 10000);
         EXPECT_EQ(gChangeableDatabase.ReadInt(0, 9999, 0), 9999);
       }},
      {"10,000 pictures shown and moved", Program({ShowBoxes(1, 10000, 0), MoveBoxes(1, 10000, 300)}), "", "",
       10,
       [&] {
         ASSERT_EQ(gPictures.pictures.size(), 10000u);
         EXPECT_EQ(gPictures.pictures.back().number, 10000);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gVariables.SetString(kText, c.text);
    gVariables.SetString(kLongText, c.longText);
    gVariables.SetString(kLine, "");
    gVariables.SetValue(kPasses, 0);
    gVariables.SetValue(kHits, 0);
    MakeChangeableType(c.entries);
    gPictures = PictureList();
    RunMain(c.program, 1);
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
    EXPECT_EQ(gVariables.GetString(kLongText), "");
    c.check();
    Main().Clear();
    gMap.events.clear();
  }
}

// The first line of the report of a frame that ran for the guard's time.
bool IsTimeReport(const std::string& report) { return report.find("秒続いています") != std::string::npos; }

// The system database's three sound lists, one entry each beside the 10 spare entries that sounds played by
// file name take, a 2 s Ogg Vorbis music file "loop.ogg" in the data folder, and a loopback device in place
// of the sound card (opened here: a first opening may take longer than a low guard's time).
class MusicFileScope {
 public:
  explicit MusicFileScope(const test::TempGameFolder& folder) {
    gSystemDatabase.types.assign(4, test::MakeDatabaseType({2000, 1000, 1001, 1002}, 11));
    gSceneController.SetSoundListSizes();
    gSoundManager.SizeHandleTables();
    folder.WriteFile("Data/loop.ogg", test::EncodeOggVorbis(test::MakeMusicLikeClip(2, 44100, 2)));
    opened = platform::OpenLoopbackAudioDevice(44100);
  }
  ~MusicFileScope() {
    gSoundManager = SoundManager();
    platform::CloseAudioDevice();
  }
  bool opened = false;
};

// Loops of costly commands, each pass far slower than the step limit's pace, reach the report when the frame
// has run for the guard's time (set low here), with the location as the third line; the interpreter then
// waits 3 frames and the game goes on: the loop runs again in the fourth frame and reaches the report
// again. Before, names, folders, string pictures and sounds loaded again were priced far below their cost
// (or not at all) and such loops ran for minutes to days.
TEST_F(FrameWorkTest, RunawayLoopsOfCostlyCommandsReachTheTimeReport) {
  constexpr int32_t kText = 3000003;
  constexpr size_t kMiB = size_t{1} << 20;
  test::GameFolderScope folder;
  gBasicData.bytes.resize(64);  // the text layout reads the game's settings
  const MusicFileScope music(folder.Folder());
  ASSERT_TRUE(music.opened) << "no loopback sound device";
  std::string deepPath = "Inner", deepFolder = "Inner";  // made before the loop makes it again
  for (int level = 1; level < 32; ++level) deepPath += "\\Inner", deepFolder += "/Inner";
  std::filesystem::create_directories(folder.Folder().Path() + "/" + deepFolder);
  std::vector<int32_t> strings(26, 0);  // a string picture on pictures 1..1,000
  strings[0] = 150, strings[1] = 2 << 4 | 1 << 24, strings[2] = 1, strings[4] = 30, strings[5] = 20;
  strings[6] = 1, strings[7] = 255, strings[8] = 40, strings[9] = 50, strings[10] = 100, strings[15] = 1000;
  const struct {
    const char* what;
    EventCommand body;
  } cases[] = {
      {"a 32-level folder path made again", Command({10001, 16}, 0, {deepPath})},
      {"string pictures 1 to 1,000 of a 4 KiB text shown", Command(strings, 0, {std::string(4096, 's')})},
      {"a 1 MiB text copied", StringOp(kText, 0, 1, kLongText)},
      // BGM by file name (source 2) from 1,000 ms in: the start position reads and loads the file again.
      {"a music file played by name from a start position",
       Command({140, 2 << 24, 0, 0, 1000, 0, 0, 0}, 0, {"loop.ogg"})},
  };
  platform::SetFrameTimeLimitForTests(100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gVariables.SetString(kLongText, std::string(kMiB, 't'));
    gVariables.SetValue(kPasses, 0);
    gPictures = PictureList();
    gSceneController.frameTime = platform::GetNowUs();  // the frame's start, which the game's loop sets
    RunMain(EndlessLoop({c.body}), 1);
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(IsTimeReport(reports[0])) << reports[0];
    EXPECT_NE(reports[0].find(" | 1フレームの処理時間が "), std::string::npos)
        << "the second line: the frame's time";
    EXPECT_NE(reports[0].find("処理地点:【マップEv 0 行"), std::string::npos) << "the third line is the location";
    EXPECT_EQ(Main().waitFrames, 2) << "3, counted down in the same pass";
    const int32_t passes = gVariables.GetValue(kPasses);
    test::RunFrames(2);
    EXPECT_EQ(TakeReports(), std::vector<std::string>()) << "two frames of the wait";
    EXPECT_EQ(gVariables.GetValue(kPasses), passes);
    gSceneController.frameTime = platform::GetNowUs();
    test::RunFrames(1);
    const std::vector<std::string> again = TakeReports();
    ASSERT_EQ(again.size(), 1u) << "the loop ran again";
    EXPECT_TRUE(IsTimeReport(again[0])) << again[0];
    EXPECT_GT(gVariables.GetValue(kPasses), passes);
    Main().Clear();
    gMap.events.clear();
  }
  EXPECT_EQ(gSystem.bgmFileName, "loop.ogg");
  EXPECT_EQ(platform::IsSoundPlaying(gSoundManager.bgmHandle), 1) << "the music plays on";
}

// Waits, up to a minute, until the watchdog finds the frame's time up.
bool WaitForTimeUp() {
  const auto cap = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!platform::FrameTimeUp()) {
    if (std::chrono::steady_clock::now() > cap) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A loop of plain commands stops at its next command once the frame's time is up, long before the step
// limit, with the time report; under the game's guard it runs to the step limit and gets that report.
TEST_F(FrameWorkTest, APlainLoopStopsAtTheStepLimitOrWhenTheFramesTimeIsUp) {
  platform::SetFrameTimeLimitForTests(1);
  test::AddMapEvent(0, EndlessLoop({})).startRequest = 1;
  gMap.Update();
  ASSERT_TRUE(WaitForTimeUp());
  UpdateEventInterpreters();
  std::vector<std::string> reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(IsTimeReport(reports[0])) << reports[0];
  EXPECT_EQ(gVariables.GetValue(kPasses), 0);
  Main().Clear();
  gMap.events.clear();

  platform::SetFrameTimeLimitForTests(0);
  RunMain(EndlessLoop({}), 1);
  reports = TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("500万回を越えました"), std::string::npos) << reports[0];
  EXPECT_GT(gVariables.GetValue(kPasses), 1000000);
}

// Time in which the frame waits for the player (a message box here, three times the guard's time) does not
// count toward the frame's time: the frame goes on after the box and ends without a report.
TEST_F(FrameWorkTest, TimeInWhichTheFrameWaitsForThePlayerDoesNotCount) {
  platform::SetFrameTimeLimitForTests(1000);
  platform::GetHooks().messageBox = [](const std::string&, const std::string&, int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    return int(platform::MB_ANSWER_OK);
  };
  RunMain(Program({Command({106}, 0, {"MessageBox:wait"}), test::VariableOperation(kPasses, 1, 0, 1, 0, 1 << 2)}),
          1);
  platform::GetHooks().messageBox = nullptr;
  EXPECT_EQ(TakeReports(), std::vector<std::string>());
  EXPECT_EQ(gVariables.GetValue(kPasses), 1);
}

// A quit signal ends a long search within its first stride: the search says it was stopped (not that
// nothing was found), the removal keeps the text. Without the signal both find the match at the end.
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
    EXPECT_EQ(found, signalled ? SEARCH_STOPPED : 8 << 20);
    EXPECT_EQ(foundShort, signalled ? SEARCH_STOPPED : 8 << 20);
    EXPECT_EQ(removed.size(), signalled ? text.size() : text.size() - 9);
    EXPECT_EQ(removedShort.size(), signalled ? text.size() : text.size() - 2);
  }
}

// A quit signal ends each long single command within its first stride instead of after all its work: the
// compile of a text that substitutes 8 MiB (left as it was), a replace with a match at every byte of 8 MiB
// (the text kept), Base64 of 8 MiB (nothing encoded). Without the signal each does all its work.
TEST_F(FrameWorkTest, AQuitSignalEndsALongCommandAtOnce) {
  constexpr size_t kLong = size_t{8} << 20;
  const std::string text(kLong, 'a');
  gVariables.SetString(kLongText, text);  // "\s[1]"
  for (const bool signalled : {false, true}) {
    SCOPED_TRACE(signalled);
    platform::internal::gQuitSignal = signalled ? SIGTERM : 0;
    const std::string compiled = CompileMessageText("\\s[1]", 0, -1, -1);
    const std::string replaced = ReplaceInCompiledText(text, "a", "b");
    const std::string base64 = EncodeBase64(text.data(), text.size());
    platform::internal::gQuitSignal = 0;
    EXPECT_EQ(compiled, signalled ? "\\s[1]" : text);
    EXPECT_EQ(replaced, signalled ? text : std::string(kLong, 'b'));
    EXPECT_EQ(base64.size(), signalled ? 0 : kLong / 3 * 4 + 4);
  }
}

}  // namespace
