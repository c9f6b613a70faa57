// A game that asks for MIDI, played where the MIDI player cannot start: without a soundfont start-up names
// it once in a box; without a sound device it says so in one line and shows no box. Both play on without
// MIDI.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"
#include "e2e/save_load_game.h"

namespace {

using namespace e2e::saveplay;

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Runs the road with the sound driver `audioDrivers` (OpenAL's driver list) and only `soundFont`.
e2e::ToolRun RunRoad(const test::TempGameFolder& folder, const std::string& game, const char* audioDrivers,
                     const std::string& soundFont) {
  const char* saved = std::getenv("ALSOFT_DRIVERS");
  const std::string savedValue = saved ? saved : "";
  setenv("ALSOFT_DRIVERS", audioDrivers, 1);
  const e2e::ToolRun run =
      e2e::RunTool("zere-driver", game + " --midi-soundfont " + soundFont + " --frames " +
                                      std::to_string(e2e::kRoadFrames) + " --keys " +
                                      folder.PathOf("keys.txt") + e2e::SaveLoadVarsArgument());
  if (saved)
    setenv("ALSOFT_DRIVERS", savedValue.c_str(), 1);
  else
    unsetenv("ALSOFT_DRIVERS");
  return run;
}

TEST(MidiPlayTest, AMissingSoundfontIsNamedOnceAndNoSoundDeviceIsOneLineAndTheRoadPlays) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  ASSERT_TRUE(e2e::WriteSaveLoadGame(game));  // the sample game's "Zere.dat" asks for MIDI; it is Japanese
  folder.WriteFile("keys.txt", e2e::RoadScript());
  const std::string noFont = folder.PathOf("none.sf2");
  // Without a display the message box goes to standard error as "[title]" and its text.
  const std::string fontBox =
      "[初期化失敗]\nMIDI再生に使う General MIDI のサウンドフォントが見つかりませんでした。\r\n"
      "探した場所： " +
      noFont + "\r\nMIDI再生なしで起動します。";
  const std::string noDevice = "midi: no sound output device; starting without MIDI playback\n";
  const struct {
    const char* what;
    const char* audioDrivers;
    int fontBoxes, noDeviceLines;
  } cases[] = {
      {"a sound device without the soundfont", "null", 1, 0},
      {"no sound device", "zere-no-such-driver", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const e2e::ToolRun run = RunRoad(folder, game, c.audioDrivers, noFont);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Occurrences(run.err, fontBox), c.fontBoxes) << run.err;
    EXPECT_EQ(Occurrences(run.err, "[初期化失敗]"), c.fontBoxes) << "no other MIDI box: " << run.err;
    EXPECT_EQ(Occurrences(run.err, noDevice), c.noDeviceLines) << run.err;
    const std::map<int32_t, int32_t> vars = e2e::ParseVariables(run.out);
    EXPECT_EQ(vars.at(sample::kVariable + sample::kChoice), 2) << "the elder was answered";
    EXPECT_EQ(vars.at(sample::kVariable + sample::kInHouse), 1) << "the road reached the house";
    EXPECT_EQ(vars.at(sample::kVariable + sample::kCounter), e2e::kRoadFrames - 1) << "every frame ran";
  }
}

}  // namespace
