/*
 * Builds the game that the save, load and replay tests play, and hands out its input script.
 * WriteSaveLoadGame writes the plain sample game, then puts its own common events and a star
 * picture over it. The events count frames, add up random draws, move the picture and, if asked,
 * run command 220 in parallel. RoadLines parses the sample road's keys, and RoadScript turns them
 * back into text, optionally from a later frame.
 */
#include "e2e/save_load_game.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/png_writer.h"
#include "authoring/write_file.h"
#include "data/common_event.h"
#include "e2e/driver_run.h"

namespace e2e {
namespace {

using namespace saveplay;

constexpr int32_t kRandomBelow100 = 8000100;
constexpr int32_t kKeep = -1000000;

// Differs from Set only in the last argument: 1 << 8 adds to the variable, 0 assigns.
EventCommand Add(int32_t variable, int32_t value) {
  return test::MakeCommand({121, sample::kVariable + variable, value, 0, 1 << 8});
}
EventCommand Set(int32_t variable, int32_t value) {
  return test::MakeCommand({121, sample::kVariable + variable, value, 0, 0});
}

// Arguments of command 150 up to 25: number, frames, pattern, opacity, X, Y, zoom, angle, colour.
EventCommand Picture(int32_t option, int32_t frames, int32_t opacity, int32_t x, int32_t y,
                     const std::string& file = "") {
  std::vector<int32_t> a(26, 0);
  a[0] = 150, a[1] = option, a[2] = kPicture, a[3] = frames, a[4] = a[5] = 1;
  // Option 0 shows the picture with pattern 1 and angle 0; another option passes kKeep for both,
  // so a move changes only opacity and position.
  a[6] = option == 0 ? 1 : kKeep, a[7] = opacity, a[8] = x, a[9] = y, a[10] = 100;
  a[11] = option == 0 ? 0 : kKeep, a[13] = 0x646464, a[15] = kPicture, a[19] = 100;
  return test::MakeCommand(a, file.empty() ? std::vector<std::string>{} : std::vector<std::string>{file});
}

std::vector<CommonEvent> CommonEvents(const SaveLoadGame& game) {
  std::vector<CommonEvent> events(3);
  events[0].name = "Counter";
  events[0].start = 0x12;  // parallel while the condition variable >= 0
  events[0].conditionVariable = sample::kVariable + 9;
  events[0].commands = {Add(sample::kCounter, 1), Add(kDraws, kRandomBelow100), test::MakeCommand({0})};
  events[1].name = "Start";
  events[1].start = 0x21;  // automatic while kWelcomed = 0
  events[1].conditionVariable = sample::kVariable + sample::kWelcomed;
  // Setting kWelcomed first ends the event's own condition, so the picture is shown and sent on
  // its way once.
  events[1].commands = {Set(sample::kWelcomed, 1), Picture(0, 0, 255, 40, 40, "Picture/Star.png"),
                        Picture(1, kPictureFrames, 160, 520, 360), test::MakeCommand({0})};
  events[2].name = "Saver";
  // Without either flag the event stays in the list but does not run in parallel.
  events[2].start = game.savesEveryFrame || game.loadsInParallel ? 0x12 : 0x20;
  events[2].conditionVariable = sample::kVariable + 9;
  // The count goes up before command 220, so a save already includes itself. With both flags set,
  // loadsInParallel decides the argument.
  events[2].commands = {Add(kSaves, 1), test::MakeCommand({220, game.loadsInParallel ? 1 : 0, 1}),
                        test::MakeCommand({0})};
  for (size_t i = 0; i < events.size(); ++i) events[i].id = int32_t(i);
  return events;
}

// A yellow star-like diamond on a clear square.
std::vector<uint8_t> Star() {
  constexpr int kSize = 48;
  std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int d = std::abs(x - kSize / 2) + std::abs(y - kSize / 2);
      if (d > kSize / 2) continue;
      // Green falls from 224 at the centre to 128 at the edge (d = 24), so it stays within a byte.
      uint8_t* p = &rgba[size_t(y * kSize + x) * 4];
      p[0] = 0xFF, p[1] = uint8_t(0xE0 - d * 4), p[2] = 0x30, p[3] = 0xFF;
    }
  }
  return test::EncodePng(rgba, kSize, kSize, test::PngLayout::kRgba);
}

}  // namespace

bool WriteSaveLoadGame(const std::string& folder, const SaveLoadGame& game) {
  // Must come first, and unarchived, because the files below replace or join those in its Data
  // folder.
  if (!WriteSampleGame(folder, false)) return false;
  test::WriteWholeFile(folder + "/Data/BasicData/CommonEvent.dat",
                       test::WriteCommonEventFile(CommonEvents(game), test::PlainUtf8File()));
  test::WriteWholeFile(folder + "/Data/Picture/Star.png", Star());
  return true;
}

std::vector<ScriptLine> RoadLines() {
  std::vector<ScriptLine> lines;
  std::istringstream script(test::sample::kRoadKeys);
  ScriptLine line;
  while (script >> line.frame && std::getline(script >> std::ws, line.action)) lines.push_back(line);
  return lines;
}

// Keeps the lines after frame `from` and counts from there: with 100, a line at 130 moves to 30
// and one at 100 is dropped.
std::string RoadScript(int from) {
  std::ostringstream script;
  for (const ScriptLine& line : RoadLines())
    if (line.frame > from) script << line.frame - from << ' ' << line.action << '\n';
  return script.str();
}

std::string SaveLoadVarsArgument() {
  return " --vars " + std::to_string(saveplay::sample::kVariable) + "-" +
         std::to_string(saveplay::sample::kVariable + 19);
}

}  // namespace e2e
