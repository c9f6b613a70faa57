// Damaged game data met by start-up and the title restart after it: each case is told once, with its
// loader's text, and ends as its loader says (play goes on, or the program exits).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/sample_game.h"
#include "authoring/temp_game_folder.h"
#include "files/file_layer.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/platform.h"
#include "runtime/play_scene.h"
#include "runtime/startup.h"
#include "runtime/title_restart.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"

namespace {

namespace fs = std::filesystem;

// True when `text` is the catalogue text of `key` in Japanese or English, `arg` formatted into it: the
// damaged file itself may switch the interface language.
bool IsCatalogueText(const std::string& text, std::u16string_view key, const std::string& arg = "") {
  const int32_t language = gLanguage;
  bool found = false;
  for (int32_t l : {0, 1}) {
    gLanguage = l;
    found = found || text == FormatText(TranslateText(key), arg.c_str());
  }
  gLanguage = language;
  return found;
}

struct Outcome {
  std::vector<test::MessageBoxRecorder::Box> boxes;
  int reportWaits = 0;   // passes of the runtime report's wait: a report the player was shown
  bool playing = false;  // start-up and the title restart ran through to play
  int exitCode = -100;   // -100: the program did not end
};

// Start-up, then the first title restart, as the program runs them.
Outcome StartAndRestart(const test::TempGameFolder& game, bool testPlay) {
  test::FreshGame fresh;  // the game state is reset again when the outcome is taken
  Outcome o;
  test::MessageBoxRecorder boxes;
  test::ScriptedModalWait wait;
  test::ExitTrap exitTrap;
  RunState state;
  state.tokens = {game.Path()};
  if (testPlay) state.tokens.push_back("Test_Of_Main");
  state.hiddenWindow = true;
  try {
    if (RunStartUp(state)) {
      PlayScene scene;
      state.scene = &scene;
      RunTitleRestart(state);
      o.playing = gSceneController.sceneState == SCENE_PLAY;
    }
  } catch (const test::ProcessExit& exit) {
    o.exitCode = exit.code;
  }
  o.boxes = boxes.Boxes();
  o.reportWaits = wait.Passes();
  EndFileLayer();
  platform::PlatformQuit();
  test::ResetGlobalDatabases();
  return o;
}

void Truncate(const test::TempGameFolder& game, const std::string& file, size_t size) {
  game.WriteFile(file, game.ReadFile(file).substr(0, size));
}

TEST(DamagedDataStartUpTest, EachCaseIsToldOnceWithItsTextAndOutcome) {
  const std::u16string kDamagedBasicData =
      u"基本情報データ Zere.dat が破損しているか、この実行ファイルが古くて読み込めません";
  const std::u16string kMissingBasicData =
      u"基本情報データ %s が見つかりません。\r\n\r\n以下のどちらかの理由が考えられます。\r\n\r\n"
      u"・ファイルが存在しない。\r\n・暗号化ファイルとzereのバージョンが異なる。";
  const std::u16string kDamagedDatabase =
      u"データベースファイル\n%sが\n破損しているか、バージョンが古い可能性があります。";
  const std::u16string kBrokenFile =
      u"ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。";
  struct Case {
    const char* what;
    std::function<void(const test::TempGameFolder&)> damage;
    bool archive = false;
    bool testPlay = false;
    std::u16string text;  // the one message
    std::string arg;      // formatted into it; "*" stands for the game folder
    bool plays = true;    // else the program exits with code 1
  };
  const std::string zereDat = "Data/BasicData/Zere.dat";
  const auto cut = [&](size_t size) {
    return [=](const test::TempGameFolder& g) { Truncate(g, zereDat, size); };
  };
  const auto empty = [](const std::string& file) {
    return [=](const test::TempGameFolder& g) { g.WriteFile(file, ""); };
  };
  const auto wrongChecksum = [](const test::TempGameFolder& g) {
    std::string dat = g.ReadFile("Data/BasicData/DataBase.dat");
    dat[2] = char(dat[2] ^ 0xFF);
    g.WriteFile("Data/BasicData/DataBase.dat", dat);
  };
  const Case cases[] = {
      {"Zere.dat cut short, in the data folder", cut(30), false, false, kDamagedBasicData},
      {"Zere.dat cut short, in an archive", cut(30), true, false, kDamagedBasicData},
      {"Zere.dat of zero bytes", empty(zereDat), false, false, kDamagedBasicData},
      {"Zere.dat missing", [&](const test::TempGameFolder& g) { fs::remove(g.PathOf(zereDat)); }, false,
       false, kMissingBasicData, "*Data/BasicData/Zere.dat"},
      {"changeable database definitions of zero bytes", empty("Data/BasicData/CDataBase.project"), false,
       false, kDamagedDatabase, "BasicData/CDataBase"},
      {"user database definitions of zero bytes in test play", empty("Data/BasicData/DataBase.project"),
       false, true, kDamagedDatabase, "BasicData/DataBase"},
      {"user database with a wrong checksum", wrongChecksum, false, false, kBrokenFile,
       "*Data/BasicData/DataBase.dat", false},
      {"user database with a wrong checksum, in an archive", wrongChecksum, true, false, kBrokenFile,
       "*Data/BasicData/DataBase.dat", false},
  };
  for (const Case& c : cases) {
    test::TempGameFolder game;
    test::DatabaseFolderScope folders(game);
    test::WriteSmallGame(game);
    c.damage(game);
    if (c.archive) test::PackDataFolder(game.Path());
    const Outcome o = StartAndRestart(game, c.testPlay);
    const std::string arg = c.arg.empty() || c.arg[0] != '*' ? c.arg : game.Path() + c.arg.substr(1);
    ASSERT_EQ(o.boxes.size(), 1u) << c.what;
    EXPECT_TRUE(IsCatalogueText(o.boxes[0].text, c.text, arg)) << c.what << ": " << o.boxes[0].text;
    EXPECT_EQ(o.reportWaits, 0) << c.what << ": nothing else was shown";
    EXPECT_EQ(o.playing, c.plays) << c.what;
    EXPECT_EQ(o.exitCode, c.plays ? -100 : 1) << c.what;
  }
}

}  // namespace
