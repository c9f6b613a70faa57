// A save file that holds an input record, written with the tests' save and replay writers from the road's
// input script, restarts the game and replays the road to the same variables as the scripted play.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "authoring/byte_writer.h"
#include "authoring/replay_writer.h"
#include "authoring/save_file_writer.h"
#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"
#include "e2e/save_load_game.h"

namespace {

using namespace e2e::saveplay;

constexpr int32_t kSeed = 4242;
constexpr uint8_t kSeedRecord = 250;
constexpr int kLongestRun = 240;

// The record's bit of each key the road uses.
uint8_t InputBit(const std::string& key) {
  if (key == "Up") return 0x01;
  if (key == "Down") return 0x02;
  if (key == "Left") return 0x04;
  if (key == "Right") return 0x08;
  if (key == "Return") return 0x10;
  return 0;
}

// The input byte of every frame 0..frames-1 as the road's script holds its keys ("tap": that frame only),
// then `spare` idle frames so that the record outlasts the play.
std::vector<uint8_t> RoadInput(int frames, int spare) {
  std::vector<uint8_t> held(size_t(frames + spare), 0);
  for (const e2e::ScriptLine& line : e2e::RoadLines()) {
    const std::string& action = line.action;
    const size_t space = action.find(' ');
    const std::string verb = action.substr(0, space);
    const uint8_t bit = InputBit(action.substr(space + 1));
    const size_t until = verb == "tap" ? size_t(line.frame) + 1 : held.size();
    for (size_t f = size_t(line.frame); f < until; ++f)
      held[f] = verb == "up" ? held[f] & ~bit : held[f] | bit;
  }
  return held;
}

// Runs of equal bytes, at most 240 long, after the seed record.
std::vector<test::ReplayEntry> RecordOf(const std::vector<uint8_t>& input) {
  std::vector<test::ReplayEntry> entries{{kSeedRecord, kSeed}};
  for (size_t i = 0; i < input.size();) {
    size_t run = 1;
    while (i + run < input.size() && input[i + run] == input[i] && run < kLongestRun) ++run;
    entries.push_back({uint8_t(run), input[i]});
    i += run;
  }
  return entries;
}

// The runtime's own save with its empty record (the flag 0 before the closing byte) replaced by `entries`.
std::vector<uint8_t> WithRecord(const std::string& save, const std::vector<test::ReplayEntry>& entries) {
  std::vector<uint8_t> body = test::PlainSaveBody(std::vector<uint8_t>(save.begin(), save.end()));
  if (body.size() < 2 || body[body.size() - 2] != 0 || body.back() != 0x19) return {};
  body.resize(body.size() - 2);
  test::ByteWriter w;
  w.Bytes(body);
  test::WriteReplayRecord(w, entries);
  w.U8(0x19);
  return test::FrameSaveFile(w.Take());
}

TEST(ReplayPlayTest, ASaveWithTheRoadsInputRecordReplaysTheRoad) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  ASSERT_TRUE(e2e::WriteSaveLoadGame(game));
  folder.WriteFile("keys.txt", e2e::RoadScript());
  const std::string seed = " --seed " + std::to_string(kSeed);
  const e2e::ToolRun played = e2e::RunTool(
      "zere-driver", game + seed + " --frames " + std::to_string(e2e::kRoadFrames) + " --keys " +
                         folder.PathOf("keys.txt") + e2e::SaveLoadVarsArgument() + " --save 1:1");
  ASSERT_EQ(played.exitCode, 0) << played.err;

  const std::vector<uint8_t> file =
      WithRecord(folder.ReadFile("game/save/savedata01.sav"), RecordOf(RoadInput(e2e::kRoadFrames, 60)));
  ASSERT_FALSE(file.empty()) << "the runtime's save does not end with an empty record";
  folder.WriteFile("game/Replay.sav", file);
  // The replay restarts the game after the first frame; without a seed of its own the record's sets it.
  const e2e::ToolRun replayed =
      e2e::RunTool("zere-driver", game + " --frames " + std::to_string(e2e::kRoadFrames + 1) +
                                      " --replay Replay.sav" + e2e::SaveLoadVarsArgument());
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  const std::map<int32_t, int32_t> vars = e2e::ParseVariables(replayed.out);
  EXPECT_EQ(vars, e2e::ParseVariables(played.out)) << "the replay played another game";
  EXPECT_EQ(vars.at(sample::kVariable + sample::kChoice), 2) << "the elder was answered \"No\"";
  EXPECT_EQ(vars.at(sample::kVariable + sample::kInHouse), 1) << "the replay walked into the house";
}

}  // namespace
