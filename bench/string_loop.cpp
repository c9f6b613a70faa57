// One frame of a game's event program, side by side: the heaviest frames that end by themselves (a text built
// by 1-byte appends, a text cut line by line, inserts one by one into a database type, pictures shown and
// moved) and the endless loops of costly commands, each run to its endless-loop report (a long text copied,
// a long pattern removed from a long text, a text tested for containing a long pattern, a call by a long
// name, pictures shown over a range, an entry removed and inserted at the front of a full type). Each gives
// its CPU and wall-clock time ("frame_ms", "wall_ms") and whether it ended with the report ("reports"),
// beside a plain endless loop, which the step limit ends. The endless loops run with the guard of the
// frame's time set to kBenchGuardMs (the game's is 60 s, platform/frame_time_guard.h): each reaches its
// report at that time plus its last command's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "authoring/database_writers.h"
#include "authoring/temp_game_folder.h"
#include "data/basic_data.h"
#include "data/database.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "files/file_layer.h"
#include "loop_frame.h"
#include "picture/picture_list.h"
#include "platform/frame_time_guard.h"
#include "platform/graphics/recording.h"
#include "platform/quit_signal.h"
#include "platform/system/freed_memory.h"
#include "state/frame_limits.h"
#include "thread_cpu_time.h"

namespace {

constexpr int32_t kSource = 3000001, kTarget = 3000002, kPattern = 3000003;
constexpr int32_t kFromVariable = 1;  // source form 1, operation 0: the target becomes the source's text
constexpr size_t kMiB = size_t{1} << 20;

EventCommand StringOp(int32_t target, int32_t op, int32_t form, int32_t source,
                      std::vector<std::string> texts = {}) {
  // Operations 16-31 are 0-15 of the second block (bit 18).
  return test::MakeCommand({122, target, (op & 0xF) << 8 | (op >= 16 ? 1 << 18 : 0) | form, source},
                           std::move(texts));
}

// A counted loop of `count` passes of the body (the pass counted after it).
std::vector<EventCommand> CountedLoop(int32_t count, std::vector<EventCommand> body) {
  std::vector<EventCommand> program = bench::EndlessLoop(std::move(body));
  program[0] = test::MakeCommand({179, count});
  return program;
}

// Command 150 on pictures first..last: a box window shown (operation 0) or moved (1).
EventCommand Boxes(int32_t operation, int32_t first, int32_t last) {
  std::vector<int32_t> a(26, 0);
  a[0] = 150, a[1] = operation | (operation == 0 ? 3 << 4 : 0) | 1 << 24, a[2] = first, a[4] = 30, a[5] = 20;
  a[6] = 1, a[7] = 255, a[8] = 40, a[9] = 50, a[10] = 100, a[13] = 0x646464, a[15] = last;
  return test::MakeCommand(a, {"<SQUARE>"});
}

EventCommand Manage(int32_t position, int32_t direction) {
  return test::MakeCommand({252, 0, position, 1, direction << 12});
}

void MakeChangeableType(int32_t entries) {
  gChangeableDatabase.types = {test::MakeDatabaseType({1000, 2000}, entries)};
  gChangeableDatabase.definitions = {test::MakeDatabaseTypeDef("Items", {"Price", "Note"}, {})};
  gChangeableDbEntryCounts = {entries};
  BuildDatabaseNameMaps();
}

// The guard of the frame's time in these benchmarks.
constexpr int64_t kBenchGuardMs = 2000;

// A frame that ends by itself, under the game's guard.
void Run(benchmark::State& state, const std::vector<EventCommand>& program) {
  bench::RunLoopFrames(state, program);
}

// An endless loop, to its report at the step limit or at the guard's time.
void RunToReport(benchmark::State& state, const std::vector<EventCommand>& program) {
  platform::SetFrameTimeLimitForTests(kBenchGuardMs);
  bench::RunLoopFrames(state, program);
  platform::SetFrameTimeLimitForTests(0);
}

// Frames that end by themselves.
void BM_Build50000ByteTextByAppends(benchmark::State& state) {
  bench::SetUpLoopGame();
  gVariables.SetString(kTarget, "");
  std::vector<EventCommand> program = CountedLoop(50000, {StringOp(kTarget, 1, 0, 0, {"x"})});
  program.insert(program.begin(), StringOp(kTarget, 0, 0, 0, {""}));
  Run(state, program);
}
BENCHMARK(BM_Build50000ByteTextByAppends)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Cut200000ByteTextByLines(benchmark::State& state) {
  bench::SetUpLoopGame();
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += std::string(39, 'a') + "\n";
  std::vector<EventCommand> program = CountedLoop(5000, {StringOp(kTarget, 3, kFromVariable, kSource)});
  program.insert(program.begin(), StringOp(kSource, 0, 0, 0, {lines}));
  Run(state, program);
}
BENCHMARK(BM_Cut200000ByteTextByLines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Insert5000Entries(benchmark::State& state) {
  bench::SetUpLoopGame();
  MakeChangeableType(0);
  std::vector<EventCommand> program = CountedLoop(5000, {Manage(0, 0)});
  program.insert(program.begin(), Manage(0, 1));  // nothing to remove: the frames start alike
  Run(state, program);
}
BENCHMARK(BM_Insert5000Entries)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Show10000PicturesAndMoveThem(benchmark::State& state) {
  bench::SetUpLoopGame();
  platform::UseRecordingGraphics(640, 480);
  gPictures = PictureList();
  Run(state, CountedLoop(1, {Boxes(0, 1, 10000), Boxes(1, 1, 10000)}));
}
BENCHMARK(BM_Show10000PicturesAndMoveThem)->Unit(benchmark::kMillisecond)->Iterations(1);

// Endless loops, to their report.
void BM_LongTextCopyLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  gVariables.SetString(kSource, std::string(size_t(state.range(0)), 'a'));
  RunToReport(state, bench::EndlessLoop({test::MakeCommand({122, kTarget, kFromVariable, kSource})}));
}
BENCHMARK(BM_LongTextCopyLoop)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongPatternRemoveLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  gVariables.SetString(kTarget, std::string(kMiB, 'a'));
  gVariables.SetString(kPattern, std::string(kMiB / 2 - 1, 'a') + "b");
  RunToReport(state, bench::EndlessLoop({StringOp(kTarget, 8, kFromVariable, kPattern)}));
}
BENCHMARK(BM_LongPatternRemoveLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ContainsLongPatternLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  gVariables.SetString(kTarget, std::string(kMiB, 'a'));
  gVariables.SetString(kPattern, std::string(kMiB / 2 - 1, 'a') + "b");
  RunToReport(state,
              bench::EndlessLoop({test::MakeCommand({112, 1, kTarget | 1 << 24 | 2 << 28, kPattern})}));
}
BENCHMARK(BM_ContainsLongPatternLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CallByLongNameLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  RunToReport(state, bench::EndlessLoop({test::MakeCommand({300, 1 << 8, 0}, {std::string(kMiB, 'n')})}));
}
BENCHMARK(BM_CallByLongNameLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ShowPictureRangeLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  platform::UseRecordingGraphics(640, 480);
  gPictures = PictureList();
  RunToReport(state, bench::EndlessLoop({Boxes(0, 1, 10000)}));
}
BENCHMARK(BM_ShowPictureRangeLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RemoveAndInsertAtFrontLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  MakeChangeableType(10000);
  RunToReport(state, bench::EndlessLoop({Manage(0, 1), Manage(0, 0)}));
}
BENCHMARK(BM_RemoveAndInsertAtFrontLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(bench::BM_PlainEndlessLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

// Endless loops of commands whose cost no count priced, to their report at the guard's time: a 32-level
// folder path that exists made again, and string pictures 1 to 1,000 of a 64 KiB text shown.
void BM_DeepFolderMadeAgainLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  test::TempGameFolder folder;
  test::DatabaseFolderScope globals(folder);
  SetFileLayerGameFolder(folder.Path());
  std::string path = "Inner", made = "Inner";
  for (int level = 1; level < 32; ++level) path += "\\Inner", made += "/Inner";
  std::filesystem::create_directories(folder.Path() + "/" + made);
  RunToReport(state, bench::EndlessLoop({test::MakeCommand({10001, 16}, {path})}));
  SetFileLayerGameFolder("");
}
BENCHMARK(BM_DeepFolderMadeAgainLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StringPictureRangeLoop(benchmark::State& state) {
  bench::SetUpLoopGame();
  platform::UseRecordingGraphics(640, 480);
  gPictures = PictureList();
  gBasicData.bytes.resize(64);  // the text layout reads the game's settings
  std::vector<int32_t> a(26, 0);
  a[0] = 150, a[1] = 2 << 4 | 1 << 24, a[2] = 1, a[4] = 30, a[5] = 20, a[6] = 1, a[7] = 255, a[8] = 40;
  a[9] = 50, a[10] = 100, a[15] = 1000;
  RunToReport(state, bench::EndlessLoop({test::MakeCommand(a, {std::string(64 << 10, 's')})}));
  gPictures = PictureList();
}
BENCHMARK(BM_StringPictureRangeLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heaviest frames that games play and that end by themselves, beside the runaway loops: 12,000 lines of
// 40 bytes and 40,000 of 5 cut one by one until the text is empty, 25,000 tests whether a 100 KB text
// contains what it starts with, "123," 20,000 times taken apart at its commas, 1,100 small files written.
std::vector<EventCommand> UntilEmpty(int32_t text, std::vector<EventCommand> body) {
  std::vector<EventCommand> program = bench::EndlessLoop(std::move(body));
  program.insert(program.begin() + 1,
                 {test::MakeCommand({112, 1, text}, {""}, 1), test::MakeCommand({401, 1}, {}, 1),
                  test::MakeCommand({171}, {}, 2), test::MakeCommand({499}, {}, 1)});
  return program;
}

void BM_HeavyFrameThatEndsByItself(benchmark::State& state) {
  bench::SetUpLoopGame();
  test::TempGameFolder folder;
  test::DatabaseFolderScope globals(folder);
  SetFileLayerGameFolder(folder.Path());
  std::string text;
  std::vector<EventCommand> program;
  switch (state.range(0)) {
    case 0:
    case 1:
      for (int i = 0; i < (state.range(0) == 0 ? 12000 : 40000); ++i)
        text += state.range(0) == 0 ? std::string(39, 'a') + "\n" : std::string("abcd\n");
      program = UntilEmpty(kSource, {StringOp(kTarget, 3, kFromVariable, kSource)});
      break;
    case 2:
      text = "X" + std::string(99999, 'a');
      program = CountedLoop(25000, {test::MakeCommand({112, 1, kSource | 2 << 28}, {"X"})});
      break;
    case 3:
      for (int i = 0; i < 20000; ++i) text += "123,";
      program = UntilEmpty(kSource, {StringOp(kTarget, 0, kFromVariable, kSource),
                                     StringOp(kTarget, 10, 0, 0, {","}), StringOp(kSource, 11, 0, 0, {","})});
      break;
    default:
      text = "x";
      program = CountedLoop(1100, {StringOp(kSource, 6, 0, 0, {"out.txt"})});
  }
  gVariables.SetString(kSource, text);
  Run(state, program);
  SetFileLayerGameFolder("");
}
BENCHMARK(BM_HeavyFrameThatEndsByItself)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// One long command, with SIGTERM's flag raised 100 ms into it: "ms_after_signal" is the time from the
// signal to the command's end (the run then ends), beside "ms_whole", the command's time without a signal.
// Arguments: 0 the compile of "\s[1]" with a 64 MiB S1, 1 a replace over 32 MiB with a match at every
// byte, 2 Base64 of a 64 MiB file, 3 the last character cut off a 32 MiB text.
void BM_SignalDuringLongCommand(benchmark::State& state) {
  bench::SetUpLoopGame();
  test::TempGameFolder folder;
  test::DatabaseFolderScope globals(folder);
  SetFileLayerGameFolder(folder.Path());
  constexpr size_t kBig = size_t{64} << 20;
  const std::vector<std::vector<EventCommand>> programs = {
      {StringOp(kTarget, 0, 0, 0, {"\\s[1]"}), test::MakeCommand({COMMAND_END})},
      {StringOp(kTarget, 9, 0, 0, {"a", "b"}), test::MakeCommand({COMMAND_END})},
      {StringOp(kTarget, 14, 0, 0, {"big.bin"}), test::MakeCommand({COMMAND_END})},
      {test::MakeCommand({122, kTarget, 1 << 8 | kFromVariable | 1 << 18, kSource}),
       test::MakeCommand({COMMAND_END})},
  };
  const std::vector<EventCommand>& program = programs[size_t(state.range(0))];
  if (state.range(0) == 2) folder.WriteFile("big.bin", std::string(kBig, 'z'));
  double whole = 0, afterSignal = 0;
  for (auto _ : state) {
    for (const bool signalled : {false, true}) {
      gSceneController.sceneState = SCENE_PLAY;
      gVariables.SetString(kSource, std::string(state.range(0) == 0 ? kBig : kBig / 2, 'a'));
      gVariables.SetString(kTarget, state.range(0) == 1 ? std::string(kBig / 2, 'a') : std::string());
      Zere_Interpreter in;
      in.Start(&program, -1, -1);
      StartFrameCounts();
      std::chrono::steady_clock::time_point raised{};
      std::thread signal;
      if (signalled) {
        signal = std::thread([&raised] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          raised = std::chrono::steady_clock::now();
          platform::internal::gQuitSignal = SIGTERM;
        });
      }
      const auto start = std::chrono::steady_clock::now();
      in.Update();
      const auto end = std::chrono::steady_clock::now();
      if (signal.joinable()) signal.join();
      platform::internal::gQuitSignal = 0;
      const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
      (signalled ? afterSignal : whole) = signalled ? ms(end - raised) : ms(end - start);
    }
  }
  gSceneController.sceneState = SCENE_PLAY;
  SetFileLayerGameFolder("");
  state.counters["ms_whole"] = whole;
  state.counters["ms_after_signal"] = afterSignal;
}
BENCHMARK(BM_SignalDuringLongCommand)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// A string command's cost per byte of its text, beside memcpy and memmem of as many bytes, at 1 KiB to
// 64 MiB ("ns_per_byte"). A counted loop of the command runs in one frame over about 256 MiB of text; the
// same loop run empty is taken off. Commands that cut their source put the piece back with an append of a
// few bytes, "before" puts its "=" back and a byte replaced by two is replaced back, so every pass sees the
// same text. "assign_empty_text" assigns an empty literal: its time spread over as many bytes is what any
// string command costs beside its text; "loop_ns_per_pass" is the empty loop's time a pass (two commands:
// the pass counted and the loop's end), what commands with nothing to do cost.
// With the memory settings of the game program (platform::KeepFreedMemory), after two untimed passes: the
// first commands at a new length take the memory that the next ones reuse.
constexpr size_t kBytesPerFrame = size_t{256} << 20;
const std::vector<int64_t> kTextSizes = {int64_t{1} << 10, int64_t{64} << 10, int64_t{1} << 20,
                                         int64_t{64} << 20};

struct StringCommandCase {
  const char* name;
  std::string source, target, pattern;
  std::vector<EventCommand> body;
};

std::string Lines(size_t n) {
  std::string text;
  while (text.size() < n) text += std::string(63, 'a') + "\n";
  text.resize(n - 1);
  return text + "\n";
}

std::string Dashes(size_t n) {
  std::string text;
  while (text.size() < n) text += "aaaaaaa-";
  text.resize(n);
  return text;
}

// Operands in the source, target and pattern variables, and the body of the loop.
StringCommandCase MakeStringCommandCase(int64_t which, size_t n) {
  const std::string a(n, 'a');
  const EventCommand putBack = StringOp(kSource, 1, kFromVariable, kTarget);  // the piece cut goes back
  switch (which) {
    case 0:
      return {"assign", a, "", "", {StringOp(kTarget, 0, kFromVariable, kSource)}};
    case 1:
      return {"append",
              a,
              "",
              "",
              {StringOp(kTarget, 0, 0, 0, {""}), StringOp(kTarget, 1, kFromVariable, kSource)}};
    case 2:
      return {"first_line", a, "", "", {StringOp(kTarget, 2, kFromVariable, kSource)}};
    case 3:
      return {"cut_first_line",
              Lines(n),
              "",
              "",
              {StringOp(kTarget, 3, kFromVariable, kSource), putBack, StringOp(kSource, 1, 0, 0, {"\n"})}};
    case 4:
      return {"cut_first_char", a, "", "", {StringOp(kTarget, 4, kFromVariable, kSource), putBack}};
    case 5:
      return {"cut_last_char", a, "", "", {StringOp(kTarget, 17, kFromVariable, kSource), putBack}};
    case 6:
      return {"remove_absent_7_bytes", "", a, "needle-", {StringOp(kTarget, 8, kFromVariable, kPattern)}};
    case 7:
      return {"remove_absent_2_bytes", "", a, "xy", {StringOp(kTarget, 8, kFromVariable, kPattern)}};
    case 8:
      return {"replace_every_8th_byte", "", Dashes(n), "", {StringOp(kTarget, 9, 0, 0, {"-", "-"})}};
    case 9:
      return {"before_last_byte",
              "",
              std::string(n - 1, 'a') + "=",
              "",
              {StringOp(kTarget, 10, 0, 0, {"="}), StringOp(kTarget, 1, 0, 0, {"="})}};
    case 10:
      return {"replace_every_8th_4_bytes", "", Dashes(n), "", {StringOp(kTarget, 9, 0, 0, {"aaa-", "aaa-"})}};
    case 11:
      return {"assign_empty_text", "", "", "", {StringOp(kTarget, 0, 0, 0, {""})}};
    case 12:
      return {"replace_every_8th_2_bytes", "", Dashes(n), "", {StringOp(kTarget, 9, 0, 0, {"a-", "a-"})}};
    case 13:
      return {"remove_absent_2_bytes_first_everywhere",
              "",
              a,
              "ay",
              {StringOp(kTarget, 8, kFromVariable, kPattern)}};
    default:
      return {"replace_every_8th_byte_by_2_and_back",
              "",
              Dashes(n),
              "",
              {StringOp(kTarget, 9, 0, 0, {"-", "--"}), StringOp(kTarget, 9, 0, 0, {"--", "-"})}};
  }
}
constexpr int64_t kStringCommandCases = 15;

// One frame of `passes` passes of the body: its CPU time and the passes it made.
std::pair<int64_t, int32_t> TimeCountedLoop(int32_t passes, std::vector<EventCommand> body) {
  const std::vector<EventCommand> program = CountedLoop(passes, std::move(body));
  gVariables.SetValue(bench::kPassCounter, 0);
  Zere_Interpreter in;
  in.Start(&program, -1, -1);
  StartFrameCounts();
  const int64_t start = ThreadCpuNanoseconds();
  in.Update();
  return {ThreadCpuNanoseconds() - start, gVariables.GetValue(bench::kPassCounter)};
}

void BM_StringCommandPerByte(benchmark::State& state) {
  platform::KeepFreedMemory();
  bench::SetUpLoopGame();
  const size_t n = size_t(state.range(1));
  const StringCommandCase c = MakeStringCommandCase(state.range(0), n);
  const int32_t passes = int32_t(std::max<size_t>(kBytesPerFrame / n, 4));
  double nsPerByte = 0, loopNsPerPass = 0;
  for (auto _ : state) {
    gVariables.SetString(kSource, c.source), gVariables.SetString(kTarget, c.target);
    gVariables.SetString(kPattern, c.pattern);
    TimeCountedLoop(2, c.body);  // the first commands at this length make the buffers the next ones reuse
    const auto [loopNs, loopPasses] = TimeCountedLoop(passes, {});
    const auto [ns, made] = TimeCountedLoop(passes, c.body);
    if (made != passes || loopPasses != passes) state.SkipWithError("the frame ended before its passes");
    nsPerByte += (double(ns) - double(loopNs)) / double(passes) / double(n);
    loopNsPerPass += double(loopNs) / double(passes);
  }
  state.SetLabel(c.name);
  state.counters["ns_per_byte"] = nsPerByte / double(state.iterations());
  state.counters["loop_ns_per_pass"] = loopNsPerPass / double(state.iterations());
}
BENCHMARK(BM_StringCommandPerByte)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kStringCommandCases - 1, 1), kTextSizes})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// memcpy of the text into a buffer already in use, as often.
void BM_MemcpyPerByte(benchmark::State& state) {
  const size_t n = size_t(state.range(0)), passes = std::max<size_t>(kBytesPerFrame / n, 4);
  const std::string from(n, 'a');
  std::string to(n, 'b');
  double nsPerByte = 0;
  for (auto _ : state) {
    const int64_t start = ThreadCpuNanoseconds();
    for (size_t i = 0; i < passes; ++i) {
      std::memcpy(to.data(), from.data(), n);
      benchmark::ClobberMemory();
    }
    nsPerByte += double(ThreadCpuNanoseconds() - start) / double(passes) / double(n);
  }
  state.counters["ns_per_byte"] = nsPerByte / double(state.iterations());
}
BENCHMARK(BM_MemcpyPerByte)->ArgsProduct({kTextSizes})->Unit(benchmark::kMillisecond)->Iterations(2);

// memmem of a 7-byte pattern that the text does not hold, as often.
void BM_MemmemPerByte(benchmark::State& state) {
  const size_t n = size_t(state.range(0)), passes = std::max<size_t>(kBytesPerFrame / n, 4);
  const std::string text(n, 'a'), pattern("needle-");
  double nsPerByte = 0;
  for (auto _ : state) {
    const int64_t start = ThreadCpuNanoseconds();
    for (size_t i = 0; i < passes; ++i) {
      benchmark::DoNotOptimize(memmem(text.data(), n, pattern.data(), pattern.size()));
      benchmark::ClobberMemory();
    }
    nsPerByte += double(ThreadCpuNanoseconds() - start) / double(passes) / double(n);
  }
  state.counters["ns_per_byte"] = nsPerByte / double(state.iterations());
}
BENCHMARK(BM_MemmemPerByte)->ArgsProduct({kTextSizes})->Unit(benchmark::kMillisecond)->Iterations(2);

// The replace of every "aaa-" in the text of "replace_every_8th_4_bytes" by memmem and memcpy: each match
// found by a memmem from the end of the last, the bytes before it and the replacement copied into a buffer
// already in use. What searching and copying the bytes of a text full of matches costs with the C library.
void BM_MemmemReplacePerByte(benchmark::State& state) {
  const size_t n = size_t(state.range(0)), passes = std::max<size_t>(kBytesPerFrame / n, 4);
  const std::string text = Dashes(n), pattern("aaa-"), with("aaa-");
  std::string out(n, 'b');
  double nsPerByte = 0;
  for (auto _ : state) {
    const int64_t start = ThreadCpuNanoseconds();
    for (size_t i = 0; i < passes; ++i) {
      char* to = out.data();
      const char* from = text.data();
      const char* const end = text.data() + n;
      while (const void* found = memmem(from, size_t(end - from), pattern.data(), pattern.size())) {
        const char* at = static_cast<const char*>(found);
        to = static_cast<char*>(mempcpy(to, from, size_t(at - from)));
        to = static_cast<char*>(mempcpy(to, with.data(), with.size()));
        from = at + pattern.size();
      }
      benchmark::DoNotOptimize(mempcpy(to, from, size_t(end - from)));
      benchmark::ClobberMemory();
    }
    nsPerByte += double(ThreadCpuNanoseconds() - start) / double(passes) / double(n);
  }
  state.counters["ns_per_byte"] = nsPerByte / double(state.iterations());
}
BENCHMARK(BM_MemmemReplacePerByte)->ArgsProduct({kTextSizes})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
