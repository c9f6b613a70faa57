// A game that asks for MIDI, played where the MIDI player cannot start (no soundfont, as on a machine
// without FluidSynth's): start-up says so once and the game plays on without it.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"
#include "e2e/save_load_game.h"
#include "messages/translate.h"

namespace {

using namespace e2e::saveplay;

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(MidiPlayTest, WithoutTheMidiPlayerStartUpSaysSoOnceAndTheRoadPlays) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  ASSERT_TRUE(e2e::WriteSaveLoadGame(game));  // the sample game's "Zere.dat" asks for MIDI
  folder.WriteFile("keys.txt", e2e::RoadScript());
  const e2e::ToolRun run =
      e2e::RunTool("zere-driver", game + " --midi-soundfont " + folder.PathOf("none.sf2") + " --frames " +
                                      std::to_string(e2e::kRoadFrames) + " --keys " +
                                      folder.PathOf("keys.txt") + e2e::SaveLoadVarsArgument());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Without a display the message box is written to standard error; the game's language may be either.
  int told = 0;
  for (int32_t language : {0, 1}) {
    const int32_t saved = gLanguage;
    gLanguage = language;
    told += Occurrences(run.err, TranslateText(u"実行ファイルの場所に「 GuruGuruSMF4.dll "
                                               u"」が見つかりませんでした。\r\nMIDI再生なしで起動します。"));
    gLanguage = saved;
  }
  EXPECT_EQ(told, 1) << run.err;
  const std::map<int32_t, int32_t> vars = e2e::ParseVariables(run.out);
  EXPECT_EQ(vars.at(sample::kVariable + sample::kChoice), 2) << "the elder was answered";
  EXPECT_EQ(vars.at(sample::kVariable + sample::kInHouse), 1) << "the road reached the house";
  EXPECT_EQ(vars.at(sample::kVariable + sample::kCounter), e2e::kRoadFrames - 1) << "every frame ran";
}

}  // namespace
