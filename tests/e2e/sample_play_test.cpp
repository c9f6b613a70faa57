// The sample game played whole through the headless driver: walking, an event started by the confirm key
// with a message and a choice, the transfer through the door, the automatic, parallel and called common
// events, and the same play from the archived copy.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "authoring/sample_game.h"
#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"

namespace {

namespace sample = test::sample;

std::string VarsArgument() {
  return " --vars " + std::to_string(sample::kVariable) + "-" + std::to_string(sample::kVariable + 9);
}

struct Play {
  std::map<int32_t, int32_t> vars;
  int exitCode = -1;
  std::string err;
  int frames = 0;
};

Play PlayTheRoad(bool archived) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  Play play;
  if (!e2e::WriteSampleGame(game, archived)) return play;
  play.frames = sample::kRoadFrames;
  folder.WriteFile("keys.txt", sample::kRoadKeys);
  const e2e::ToolRun run = e2e::RunTool(
      "zere-driver", game + " --frames " + std::to_string(play.frames) + " --keys " + folder.PathOf("keys.txt") +
                         VarsArgument());
  play.vars = e2e::ParseVariables(run.out);
  play.exitCode = run.exitCode;
  play.err = run.err;
  return play;
}

int32_t Var(const Play& play, int32_t n) {
  auto it = play.vars.find(sample::kVariable + n);
  return it == play.vars.end() ? -12345 : it->second;
}

void ExpectTheRoadPlayed(const Play& play, const char* copy) {
  SCOPED_TRACE(copy);
  ASSERT_EQ(play.exitCode, 0) << play.err;
  EXPECT_EQ(Var(play, sample::kWelcomed), 1) << "the automatic common event ran once";
  EXPECT_EQ(Var(play, sample::kSum), 11) << "the called common event summed its two arguments";
  EXPECT_EQ(Var(play, sample::kChoice), 2) << "the elder's question was answered with its second choice";
  EXPECT_EQ(Var(play, sample::kTalks), 10) << "and only once: he erased himself";
  EXPECT_EQ(Var(play, sample::kInHouse), 1) << "the transfer reached the house";
  EXPECT_EQ(Var(play, sample::kArrivedX), sample::kHouseX);
  EXPECT_EQ(Var(play, sample::kArrivedY), sample::kHouseY);
  // Every frame but the first runs it once: it starts with the map.
  EXPECT_EQ(Var(play, sample::kCounter), play.frames - 1) << "the parallel common event counted on both maps";
}

TEST(SamplePlayTest, TheMainRoadFromStartThroughTheDoor) { ExpectTheRoadPlayed(PlayTheRoad(false), "plain folder"); }

TEST(SamplePlayTest, TheArchivedCopyPlaysTheSameRoad) { ExpectTheRoadPlayed(PlayTheRoad(true), "archive"); }

}  // namespace
